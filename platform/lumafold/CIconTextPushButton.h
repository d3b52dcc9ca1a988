#pragma once

#include "CPushButton.h"

namespace Lumafold {

// A push button that shows a picture and a text.
class CIconTextPushButton : public CPushButton
{
    Q_OBJECT
public:
    explicit CIconTextPushButton(QWidget *parent = nullptr);
    explicit CIconTextPushButton(const QString &text, QWidget *parent = nullptr);
};

} // namespace Lumafold
