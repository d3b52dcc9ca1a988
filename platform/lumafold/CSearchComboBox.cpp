/*
 * Sets up a combo box for searching and keeps its placeholder and clear button setting across
 * changes of editability. A combo box has a line edit only while it is editable, so both values
 * live in members and applyLineEditSettings() hands them to whatever exists at the time. Each
 * setter ends with that call, so they can be used in any order.
 */
#include "CSearchComboBox.h"

#include <QCompleter>
#include <QLineEdit>

namespace Lumafold {

CSearchComboBox::CSearchComboBox(QWidget *parent)
    : CBaseComboBox(parent)
{
}

void CSearchComboBox::setEditable(bool editable)
{
    // Must come first: making the box editable creates the line edit and the completer that the
    // lines below configure.
    CBaseComboBox::setEditable(editable);
    if (editable) {
        // Keep typed text from becoming new entries.
        setInsertPolicy(QComboBox::NoInsert);
        if (QCompleter *c = completer()) {
            c->setFilterMode(Qt::MatchContains);
            c->setCaseSensitivity(Qt::CaseInsensitive);
            // Inline completion can only extend what was typed from its start, so matches in the
            // middle of an entry need the popup list.
            c->setCompletionMode(QCompleter::PopupCompletion);
        }
    }
    applyLineEditSettings();
}

void CSearchComboBox::setPlaceholder(const QString &text)
{
    m_placeholder = text;
    applyLineEditSettings();
}

void CSearchComboBox::setClearEnable(bool on)
{
    m_clearEnabled = on;
    applyLineEditSettings();
}

void CSearchComboBox::applyLineEditSettings()
{
    // While the box is not editable there is no line edit: the combo box itself takes the
    // placeholder, and the clear button setting waits in its member.
    if (QLineEdit *edit = lineEdit()) {
        edit->setPlaceholderText(m_placeholder);
        edit->setClearButtonEnabled(m_clearEnabled);
    } else {
        setPlaceholderText(m_placeholder);
    }
}

} // namespace Lumafold
