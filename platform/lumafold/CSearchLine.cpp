/*
 * Turns a line edit into a search box by placing two buttons inside it and attaching a suggestion
 * list. The list owns the items, and the item methods here pass straight through to it. User
 * actions leave as separate signals: a picked entry, Enter, the clear button and the search button
 * each have their own. A change of text decides whether the clear button shows, and whatever
 * changes the buttons' visibility or the line's size must be followed by relayoutButtons().
 */
#include "CSearchLine.h"

#include "CIconPushButton.h"
#include "CSuggestionList.h"

#include <QIcon>
#include <QKeyEvent>

namespace Lumafold {

namespace {

CIconPushButton *makeInnerButton(QWidget *parent, const QString &name, const QString &iconPath)
{
    auto *button = new CIconPushButton(parent);
    button->setObjectName(name);
    // A click on the button leaves the keyboard focus in the line, so the user can go on typing.
    button->setFocusPolicy(Qt::NoFocus);
    // A child without its own cursor would show the text cursor of the line edit around it.
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setFixedSize(16, 16);
    button->setIconSize(QSize(16, 16));
    button->setIcon(QIcon(iconPath));
    return button;
}

} // namespace

CSearchLine::CSearchLine(QWidget *parent)
    : CLineEdit(parent)
    , m_searchButton(makeInnerButton(this, QStringLiteral("searchButton"),
                                     QStringLiteral(":/GuiPublic/Common/common_search.svg")))
    , m_clearButton(makeInnerButton(this, QStringLiteral("clearButton"),
                                    QStringLiteral(":/GuiPublic/Common/common_clear.svg")))
    , m_suggestions(new CSuggestionList(this))
{
    m_clearButton->hide();
    connect(m_searchButton, &QAbstractButton::clicked, this, &CSearchLine::SignalSearchButtonClicked);
    connect(m_clearButton, &QAbstractButton::clicked, this, [this] {
        // Clearing comes before the signal, so receivers already find the line empty. It also
        // emits textChanged, which hides this button through the handler below.
        clear();
        emit signalClearClicked();
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        const bool show = !text.isEmpty() && !isReadOnly();
        // True only when the button's state differs from the wanted one: typing "a" into an empty
        // line shows it, and going on to "ab" changes nothing and skips the layout. isHidden()
        // also works before the line itself is on screen, where isVisible() would be false.
        if (m_clearButton->isHidden() == show) {
            m_clearButton->setVisible(show);
            relayoutButtons();
        }
    });
    connect(m_suggestions, &CSuggestionList::picked, this, &CSearchLine::signalSearchText);
}

QPushButton *CSearchLine::searchButton() const
{
    return m_searchButton;
}

void CSearchLine::HideSearchBtn(bool hide)
{
    m_searchButton->setHidden(hide);
    relayoutButtons();
}

QLineEdit *CSearchLine::lineEdit()
{
    return this;
}

void CSearchLine::setDropMode(int mode)
{
    // The number is kept as given for dropMode(), but the list is told only whether it is zero.
    m_dropMode = mode;
    m_suggestions->setActive(mode != 0);
}

void CSearchLine::setMaxItemCount(int count)
{
    m_suggestions->setMaxItemCount(count);
}

int CSearchLine::maxItemCount() const
{
    return m_suggestions->maxItemCount();
}

void CSearchLine::addItem(const QString &text)
{
    m_suggestions->addItem(text);
}

void CSearchLine::setItems(const QStringList &texts)
{
    m_suggestions->setItems(texts);
}

void CSearchLine::removeItems(int start, int count)
{
    m_suggestions->removeItems(start, count);
}

int CSearchLine::itemCount() const
{
    return m_suggestions->itemCount();
}

QString CSearchLine::itemText(int index) const
{
    return m_suggestions->itemText(index);
}

void CSearchLine::keyPressEvent(QKeyEvent *event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad; both count.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on an entry of the drop-down picks it (signalSearchText); with
    // the drop-down only offering entries, it searches for the typed text.
    if (enter && !m_suggestions->isEntryHighlighted())
        emit signalSearch(m_suggestions->indexOf(text()));
    // The base class gets every key, Enter included, and only after signalSearch has gone out.
    CLineEdit::keyPressEvent(event);
}

void CSearchLine::resizeEvent(QResizeEvent *event)
{
    CLineEdit::resizeEvent(event);
    relayoutButtons();
}

void CSearchLine::relayoutButtons()
{
    // The first list is empty, and both buttons go in the second, the search button first.
    placeSideWidgets({}, {m_searchButton, m_clearButton});
}

} // namespace Lumafold
