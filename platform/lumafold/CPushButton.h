#pragma once

#include <QIcon>
#include <QPushButton>
#include <QSizePolicy>

namespace Lumafold {

// The library's push button: a QPushButton that can show a pointing cursor,
// follow its text's width, and swap its icon with its state (normal, hover,
// pressed, disabled, each checked and unchecked).
class CPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CPushButton(QWidget *parent = nullptr);
    explicit CPushButton(const QString &text, QWidget *parent = nullptr);

    // A pointing-hand cursor while the mouse is over the button. Off by default.
    void showHoverCursor(bool on);

    // On: the width follows the text, clamped to [minWidth, maxWidth], and is
    // recomputed whenever the text changes; the height is left alone.
    // Off: the size given by the form or the caller is kept.
    void setExpand(bool on, int minWidth, int maxWidth);
    // On: in layouts the button takes the width its text needs.
    void setLayoutExpand(bool on);
    // Extra room on each side of the text.
    void SetTextPadding(int px);

    // Hides QAbstractButton::setText so that an expanding button follows its text.
    void setText(const QString &text);
    void SetText(const QString &text);

    // Pictures per state. A state without its own picture shows the normal
    // picture of the same checked state, then the unchecked normal picture.
    void SetNormalIcon(const QString &path);
    void SetHoverIcon(const QString &path);
    void SetPressedIcon(const QString &path);
    void SetDisabledIcon(const QString &path);
    void SetCheckedNormalIcon(const QString &path);
    void SetCheckedHoverIcon(const QString &path);
    void SetCheckedPressedIcon(const QString &path);
    void SetCheckedDisabledIcon(const QString &path);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The mouse left the button.
    void SignalMouseLeave();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum IconState { Normal = 0, Hover, Pressed, Disabled, StateCount };

    void setStateIcon(bool checked, IconState state, const QString &path);
    void updateStateIcon();
    void applyExpand();

    QIcon m_icons[2][StateCount];
    bool m_hasStateIcons = false;
    bool m_expand = false;
    int m_expandMinWidth = 0;
    int m_expandMaxWidth = QWIDGETSIZE_MAX;
    bool m_layoutExpand = false;
    QSizePolicy m_policyBeforeLayoutExpand;
    int m_textPadding = 0;
};

} // namespace Lumafold
