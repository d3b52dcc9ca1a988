#pragma once

#include <QMetaType>

// The way of a model check, carried by the check-way cards.
enum CheckWay
{
    CHECK_WAY_LOCAL_UPLOAD = 1,  // local pictures or videos; the comparison page for image comparison
    CHECK_WAY_CHECK_SET = 2      // a check set of the platform
};

Q_DECLARE_METATYPE(CheckWay)
