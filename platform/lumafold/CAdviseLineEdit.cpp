/*
 * Forwards its item methods to a CSuggestionList, which it creates as its child and activates in
 * the constructor. This class keeps no copy of the items or of their limit, so the list's answers
 * are the current ones.
 */
#include "CAdviseLineEdit.h"

#include "CSuggestionList.h"

namespace Lumafold {

CAdviseLineEdit::CAdviseLineEdit(QWidget *parent)
    : CLineEdit(parent)
    , m_suggestions(new CSuggestionList(this))
{
    m_suggestions->setActive(true);
}

void CAdviseLineEdit::setMaxItemCount(int count)
{
    m_suggestions->setMaxItemCount(count);
}

int CAdviseLineEdit::maxItemCount() const
{
    return m_suggestions->maxItemCount();
}

void CAdviseLineEdit::addItem(const QString &text)
{
    m_suggestions->addItem(text);
}

void CAdviseLineEdit::setItems(const QStringList &texts)
{
    m_suggestions->setItems(texts);
}

void CAdviseLineEdit::removeItems(int start, int count)
{
    m_suggestions->removeItems(start, count);
}

int CAdviseLineEdit::itemCount() const
{
    return m_suggestions->itemCount();
}

QString CAdviseLineEdit::itemText(int index) const
{
    return m_suggestions->itemText(index);
}

} // namespace Lumafold
