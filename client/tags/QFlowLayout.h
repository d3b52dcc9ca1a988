#pragma once

#include "WrappingFlowLayout.h"

// The client's flow layout for tag chips and thumbnails: the suite's one flow
// layout, counting each side's margin in its minimum size.
class QFlowLayout : public WrappingFlowLayout
{
    Q_OBJECT

public:
    QFlowLayout(QWidget *parent, int margin = -1, int hSpacing = -1, int vSpacing = -1)
        : WrappingFlowLayout(parent, margin, hSpacing, vSpacing, MinimumMargins::EachSide)
    {
    }
    explicit QFlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1)
        : QFlowLayout(nullptr, margin, hSpacing, vSpacing)
    {
    }
};
