#pragma once

#include <QString>

// The description of one model-kind card on the home page.
struct TypeCardInfo
{
    QString title;
    int index = -1;           // the kind code the card's signals carry
    QString objectName;       // the card widget's name, also its style-sheet selector
    QString picture;          // resource path of the picture that fills the card
    QString secondPicture;    // carried along; nothing displays it
    QString description;
    bool isTop = false;       // first place: no "置顶" button
};
