#pragma once

#include <QLabel>

namespace Lumafold {

// A label with the library look that reports mouse presses.
class CLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CLabel(QWidget *parent = nullptr);
    explicit CLabel(const QString &text, QWidget *parent = nullptr);

    void SetText(const QString &text);

signals:
    // A mouse button was pressed on the label.
    void SignalMouseClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace Lumafold
