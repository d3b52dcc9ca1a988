#pragma once

#include <QTextEdit>

namespace Lumafold {

// A multi-line text field with a character limit: typing or pasting beyond
// it is cut back to the limit.
class CFieldTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit CFieldTextEdit(QWidget *parent = nullptr);

    // Most characters the field holds; 0 or less: no limit.
    void setMaxNum(int maxChars);
    int maxNum() const { return m_maxChars; }
    void setPlaceholder(const QString &text);
    // Look of the field (1: the form field look).
    void setTextEditType(int type);
    int textEditType() const { return m_type; }

private:
    void enforceLimit();

    int m_maxChars = 0;
    int m_type = 0;
    bool m_enforcing = false;
};

} // namespace Lumafold
