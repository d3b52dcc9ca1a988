#include "CFieldTextEdit.h"

#include <QStyle>
#include <QVariant>
#include <QTextCursor>

namespace Lumafold {

CFieldTextEdit::CFieldTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    connect(this, &QTextEdit::textChanged, this, &CFieldTextEdit::enforceLimit);
}

void CFieldTextEdit::setMaxNum(int maxChars)
{
    m_maxChars = maxChars;
    enforceLimit();
}

void CFieldTextEdit::setPlaceholder(const QString &text)
{
    setPlaceholderText(text);
}

void CFieldTextEdit::setTextEditType(int type)
{
    m_type = type;
    setProperty("textEditType", type);
    style()->unpolish(this);
    style()->polish(this);
}

void CFieldTextEdit::enforceLimit()
{
    if (m_enforcing || m_maxChars <= 0)
        return;
    const int length = toPlainText().length();
    if (length <= m_maxChars)
        return;
    m_enforcing = true;
    const int excess = length - m_maxChars;
    QTextCursor cursor = textCursor();
    // Remove what was just typed or pasted, which ends at the cursor; text set
    // by code leaves the cursor elsewhere, so cut from the end instead.
    if (cursor.position() >= excess && !cursor.atStart()) {
        cursor.setPosition(cursor.position() - excess, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess);
    }
    cursor.removeSelectedText();
    setTextCursor(cursor);
    m_enforcing = false;
}

} // namespace Lumafold
