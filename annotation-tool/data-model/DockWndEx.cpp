#include "DockWndEx.h"

#include "ui_DockWndEx.h"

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
