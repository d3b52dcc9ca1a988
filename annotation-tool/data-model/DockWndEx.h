#pragma once

#include <QDockWidget>
#include <QScopedPointer>

namespace Ui {
class DockWndEx;
}

// The dock window of the tool's side panels: it can be moved to another dock
// area or floated, never closed, and holds one content widget.
class DockWndEx : public QDockWidget
{
    Q_OBJECT

public:
    DockWndEx(QWidget *parentWindow, QWidget *content, const QString &title);
    ~DockWndEx() override;

protected:
    // A floating panel is a window of its own: the window manager's close
    // (Alt+F4) would hide it, and nothing in the tool shows it again.
    void closeEvent(QCloseEvent *event) override;

private:
    QScopedPointer<Ui::DockWndEx> m_ui;
    QWidget *m_parentWindow = nullptr;
    QWidget *m_content = nullptr;
};
