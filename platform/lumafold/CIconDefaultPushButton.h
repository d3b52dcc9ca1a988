#pragma once

#include "CPushButton.h"

namespace Lumafold {

// A push button with picture and text, often checkable in an exclusive group.
class CIconDefaultPushButton : public CPushButton
{
    Q_OBJECT
public:
    explicit CIconDefaultPushButton(QWidget *parent = nullptr);
    explicit CIconDefaultPushButton(const QString &text, QWidget *parent = nullptr);
};

} // namespace Lumafold
