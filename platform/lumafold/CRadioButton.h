#pragma once

#include <QRadioButton>

namespace Lumafold {

// A radio button with the library look.
class CRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit CRadioButton(QWidget *parent = nullptr);
    explicit CRadioButton(const QString &text, QWidget *parent = nullptr);
};

} // namespace Lumafold
