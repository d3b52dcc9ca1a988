/*
 * Builds a frameless dialog around one line edit and runs it modally. The caller sets the text,
 * calls exec, which gives the edit the focus, and then reads the text back with GetText.
 */
#include "IDModifyWidget.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

IDModifyWidget::IDModifyWidget(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("IDModifyWidget"));
    setWindowModality(Qt::WindowModal);
    resize(112, 50);
    setMinimumSize(100, 50);
    setMaximumSize(112, 50);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setMinimumHeight(50);
    m_lineEdit->setStyleSheet(QStringLiteral("font: 75 24pt \"Arial\";\n"
                                             "color: rgb(4, 4, 4);\n"
                                             "background-color: rgba(0, 157, 229, 100);"));
    layout->addWidget(m_lineEdit);

    setWindowTitle(QStringLiteral("修改ID"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::BypassGraphicsProxyWidget);
    setAttribute(Qt::WA_TranslucentBackground);
    // An empty field counts as unfinished input for the validator, not as an error, and closing
    // the box does not ask the validator. GetText can therefore return an empty string.
    m_lineEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), this));
}

void IDModifyWidget::SetText(const QString &text)
{
    m_text = text;
    m_lineEdit->setText(text);
    m_lineEdit->selectAll();
}

// Reads the edit afresh, so it also works after the box has closed.
QString IDModifyWidget::GetText()
{
    m_text = m_lineEdit->text();
    return m_text;
}

int IDModifyWidget::exec()
{
    m_lineEdit->setFocus();
    return QDialog::exec();
}

// QDialog's own handler is not called, so its rejection on Escape never happens.
void IDModifyWidget::keyPressEvent(QKeyEvent *event)
{
    // Escape accepts too: whatever was typed is read by the caller.
    if (event->key() == Qt::Key_Enter && isVisible())
        hide();
    accept();
}
