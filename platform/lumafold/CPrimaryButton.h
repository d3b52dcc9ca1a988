#pragma once

#include "CPushButton.h"

namespace Lumafold {

// The emphasised push button (the main action of a form or dialog).
class CPrimaryButton : public CPushButton
{
    Q_OBJECT
public:
    explicit CPrimaryButton(QWidget *parent = nullptr);
    explicit CPrimaryButton(const QString &text, QWidget *parent = nullptr);
};

} // namespace Lumafold
