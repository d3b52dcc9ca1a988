#pragma once

#include "CPushButton.h"

namespace Lumafold {

// A push button that shows a picture; a text is shown too when one is set.
class CIconPushButton : public CPushButton
{
    Q_OBJECT
public:
    explicit CIconPushButton(QWidget *parent = nullptr);
    explicit CIconPushButton(const QString &text, QWidget *parent = nullptr);
};

} // namespace Lumafold
