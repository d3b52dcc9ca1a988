#include "DockWndEx.h"

#include "ui_DockWndEx.h"

#include <QCloseEvent>

DockWndEx::DockWndEx(QWidget *parentWindow, QWidget *content, const QString &title)
    : QDockWidget(parentWindow, Qt::WindowFlags())
    , m_ui(new Ui::DockWndEx)
    , m_parentWindow(parentWindow)
    , m_content(content)
{
    m_ui->setupUi(this);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    if (m_content) {
        // The form's placeholder gives way to the content.
        QWidget *placeholder = widget();
        setWidget(m_content);
        delete placeholder;
    }
    setWindowTitle(title);
}

DockWndEx::~DockWndEx() = default;

void DockWndEx::closeEvent(QCloseEvent *event)
{
    // The base ends a drag that is under way; the panel itself stays.
    QDockWidget::closeEvent(event);
    event->ignore();
}
