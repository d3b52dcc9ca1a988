#pragma once

#include "CPushButton.h"

namespace Lumafold {

// A push button that opens its menu.
class CDropDownPushButton : public CPushButton
{
    Q_OBJECT
public:
    explicit CDropDownPushButton(QWidget *parent = nullptr);
    explicit CDropDownPushButton(const QString &text, QWidget *parent = nullptr);
};

} // namespace Lumafold
