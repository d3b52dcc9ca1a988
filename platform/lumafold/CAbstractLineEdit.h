#pragma once

#include <QColor>
#include <QLineEdit>
#include <QList>

namespace Lumafold {

class CToolTip;

// What every line edit of the library shares: placeholder, the error look of
// setModelColor, an error hint below the field, and focus signals.
class CAbstractLineEdit : public QLineEdit
{
    Q_OBJECT
    // "error" while the error look is on, else "normal"; the base style and
    // screens may select on it: Lumafold--CLineEdit[modelState="error"].
    Q_PROPERTY(QString modelState READ modelState)
public:
    explicit CAbstractLineEdit(QWidget *parent = nullptr);
    ~CAbstractLineEdit() override;

    void setPlaceholder(const QString &text);

    // Mode 31 shows the field as erroneous with a border in colour; mode 47
    // returns it to its normal look. Other modes change nothing.
    void setModelColor(int mode, const QColor &colour);
    bool isErrorShown() const { return m_errorShown; }
    QColor modelColor() const { return m_modelColour; }
    QString modelState() const;

    // Shows text as a hint just below the field until it is called with an
    // empty text.
    void ShowTooltip(const QString &text);
    QString tooltipText() const { return m_tipText; }

    // Empties the text.
    void clear();

signals:
    // Focus left the line edit; carries its text.
    void SignalFousOut(const QString &text);
    void SignalFocusIn();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

    // Radius of the error border's corners.
    virtual int errorBorderRadius() const { return 4; }

    // Places small widgets (buttons) inside the field at its left and right
    // ends, in order from the outside in, and keeps the text clear of them.
    // Hidden widgets take no room. Subclasses call it whenever one of them is
    // shown or hidden and on every resize.
    void placeSideWidgets(const QList<QWidget *> &leftWidgets, const QList<QWidget *> &rightWidgets);

private:
    void placeTip();

    bool m_errorShown = false;
    QColor m_modelColour;
    QString m_tipText;
    CToolTip *m_tip = nullptr;
};

} // namespace Lumafold
