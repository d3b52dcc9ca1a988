/*
 * Offers completions for a line edit through a QCompleter over a string list model. Both are
 * children of this object, which is itself a child of the line edit. The items can change at any
 * time, but the drop-down appears only after setActive(true) has attached the completer.
 */
#include "CSuggestionList.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

namespace Lumafold {

namespace {
constexpr int kDefaultMaxItemCount = 5;
}

CSuggestionList::CSuggestionList(QLineEdit *lineEdit)
    : QObject(lineEdit)
    , m_lineEdit(lineEdit)
    , m_model(new QStringListModel(this))
    , m_completer(new QCompleter(m_model, this))
{
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setMaxVisibleItems(kDefaultMaxItemCount);
    connect(m_completer, QOverload<const QString &>::of(&QCompleter::activated), this,
            [this](const QString &text) {
                // The line holds the entry's text before anyone hears of the pick.
                if (m_lineEdit && m_lineEdit->text() != text)
                    m_lineEdit->setText(text);
                emit picked(text);
            });
}

void CSuggestionList::setActive(bool active)
{
    if (active == m_active || !m_lineEdit)
        return;
    m_active = active;
    // QLineEdit deletes a completer it is the parent of when another is set; this one belongs to
    // the list object, so it survives being detached and can be attached again.
    m_lineEdit->setCompleter(active ? m_completer : nullptr);
}

void CSuggestionList::setMaxItemCount(int count)
{
    m_completer->setMaxVisibleItems(qMax(1, count));
}

int CSuggestionList::maxItemCount() const
{
    return m_completer->maxVisibleItems();
}

void CSuggestionList::addItem(const QString &text)
{
    const int row = m_model->rowCount();
    m_model->insertRows(row, 1);
    m_model->setData(m_model->index(row), text);
}

void CSuggestionList::setItems(const QStringList &texts)
{
    m_model->setStringList(texts);
}

void CSuggestionList::removeItems(int start, int count)
{
    const int first = qMax(0, start);
    // The sum is taken in 64 bits so that a large count cannot overflow. With 5 items, start 3 and
    // count 10 remove rows 3 and 4; start -2 and count 3 remove row 0 only.
    const int last = int(qMin<qint64>(m_model->rowCount(), qint64(start) + qMax(0, count)));
    if (last > first)
        m_model->removeRows(first, last - first);
}

int CSuggestionList::itemCount() const
{
    return m_model->rowCount();
}

QString CSuggestionList::itemText(int index) const
{
    // An index out of range gives an invalid model index and so an empty string.
    return m_model->index(index).data().toString();
}

int CSuggestionList::indexOf(const QString &text) const
{
    return m_model->stringList().indexOf(text);
}

bool CSuggestionList::isPopupVisible() const
{
    // m_active is tested first because popup() creates the list view when there is none yet.
    return m_active && m_completer->popup() && m_completer->popup()->isVisible();
}

bool CSuggestionList::isEntryHighlighted() const
{
    return isPopupVisible() && m_completer->popup()->currentIndex().isValid();
}

} // namespace Lumafold
