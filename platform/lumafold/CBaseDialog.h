#pragma once

// The frameless dialog of the library: a title bar (title text and close
// button, dragging it moves the dialog) that can be hidden, above a content
// widget that callers fill. The dialog never deletes itself and leaves its
// modality to the caller.

#include <QDialog>
#include <QPoint>
#include <QPointer>

class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;

namespace Lumafold {

class CLabel;
class CPushButton;
class CShadowWidget;

class CBaseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CBaseDialog(QWidget *parent = nullptr);

    // The content widget: it has no layout of its own, so callers may place
    // children at fixed positions or install their own layout.
    QWidget *GetSetUpUiWidget() const { return m_setUpUiWidget; }
    // Makes w fill the content widget from now on, through a layout that
    // this call puts on the content widget: w's size hint and minimum size
    // count for the dialog's. A content window set earlier is hidden, not
    // deleted: it stays a child of the content widget and is freed with the
    // dialog.
    void SetContentWnd(QWidget *w);
    QWidget *contentWnd() const { return m_contentWnd; }

    void HideTitle();
    void SetTitle(const QString &title);
    void SetCloseBtnVisible(bool visible);
    // Clicking it rejects the dialog.
    QPushButton *GetCloseBtn() const;
    void setTitleContentsMargins(int left, int top, int right, int bottom);
    void setTitleHeight(int height);

    // What Escape and a close of the window from outside (the window
    // manager's close, Alt+F4) do: they press the dialog's way out, so that
    // they do all it does. That is the escape button when one is set, else
    // the button defaultEscapeButton() names (the title's close button when
    // it shows). A dialog that shows no way out but its own answers gives
    // them nothing to do. Ignored, they never do anything. Closing by code
    // (close(), reject()) keeps QDialog's meaning.
    void setEscapeButton(QAbstractButton *button);
    void setEscapeIgnored(bool ignored);
    bool isEscapeIgnored() const { return m_escapeIgnored; }
    // The button Escape presses now, or none.
    QAbstractButton *escapeButton() const;
    // With no button to press, reject rather than do nothing: for a dialog
    // whose own way out (in its content) only closes it, and a pop-over that
    // any click outside closes as well.
    void setEscapeRejectsWithoutButton(bool rejects) { m_escapeRejects = rejects; }

    // The dialog's own shadow window, made on first use. It stays detached
    // until the caller attaches it with setWidget, and goes with the dialog.
    CShadowWidget *GetShadowWidget() const;

    // Moves a frameless dialog to the centre of its owner's window, kept on
    // the owner's screen. Qt's own placement moves a dialog up and left by a
    // window frame it guesses, which these dialogs do not have. Nothing for
    // a dialog without owner.
    static void centreOnOwnerWindow(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape or the window manager's close.
    void dismiss();
    // The way out when no escape button is set: the title's close button
    // while it shows.
    virtual QAbstractButton *defaultEscapeButton() const;
    // Draws the background the style gives the dialog: with a translucent
    // window the system draws none, and the content would stand on nothing.
    void paintEvent(QPaintEvent *event) override;
    // A dialog that nobody placed opens centred on its owner's window.
    void showEvent(QShowEvent *event) override;
    QVBoxLayout *mainLayout() const { return m_mainLayout; }
    QWidget *titleBar() const { return m_titleBar; }

private:
    QVBoxLayout *m_mainLayout = nullptr;
    QWidget *m_titleBar = nullptr;
    QHBoxLayout *m_titleLayout = nullptr;
    CLabel *m_titleLabel = nullptr;
    CPushButton *m_closeBtn = nullptr;
    QWidget *m_setUpUiWidget = nullptr;
    QPointer<QWidget> m_contentWnd;
    mutable CShadowWidget *m_shadowWidget = nullptr;
    QPointer<QAbstractButton> m_escapeButton;
    bool m_escapeIgnored = false;
    bool m_escapeRejects = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace Lumafold
