#include "hub/widgets/CDrawnLinkRow.h"

#include "CLinkButton.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

CDrawnLinkRow::CDrawnLinkRow(QWidget *parent)
    : CTableOperatorCell(parent)
{
    // The links show the hover look without a button held, as buttons do.
    setMouseTracking(true);
    // The focus stop stands in the focus chain where the links' buttons
    // stood and takes Tab as they did; of no size, it is never drawn. The
    // cell takes no focus itself and is no proxy of it: a table moves the
    // focus to a cell under the moving mouse that takes it, and a click
    // beside the links must go on to the table as it did beside a focused
    // button.
    setFocusPolicy(Qt::NoFocus);
    m_stop = new QWidget(this);
    m_stop->setObjectName(QStringLiteral("linkFocus"));
    m_stop->setFocusPolicy(Qt::TabFocus);
    m_stop->setGeometry(0, 0, 0, 0);
    m_stop->installEventFilter(this);
}

CDrawnLinkRow::~CDrawnLinkRow() = default;

void CDrawnLinkRow::setLinks(Placer placer)
{
    m_placer = std::move(placer);
    m_hovered = -1;
    m_down = -1;
    m_downShown = false;
    unsetCursor();
    placeLinks();
    m_focused = m_links.isEmpty() ? -1 : 0;
}

void CDrawnLinkRow::placeLinks()
{
    m_links = m_placer ? m_placer(size()) : QVector<Link>();
    if (m_focused >= m_links.size())
        m_focused = m_links.isEmpty() ? -1 : 0;
    update();
}

void CDrawnLinkRow::resizeEvent(QResizeEvent *event)
{
    CTableOperatorCell::resizeEvent(event);
    placeLinks();
}

void CDrawnLinkRow::setLinkText(int code, const QString &text)
{
    if (m_texts.value(code) == text && m_texts.contains(code))
        return;
    m_texts.insert(code, text);
    for (int i = 0; i < m_links.size(); ++i) {
        if (m_links[i].code == code)
            updateLink(i);
    }
}

QVector<int> CDrawnLinkRow::codes() const
{
    QVector<int> all;
    for (const Link &link : m_links)
        all.append(link.code);
    return all;
}

QRect CDrawnLinkRow::linkRect(int code) const
{
    for (int i = 0; i < m_links.size(); ++i) {
        if (m_links[i].code == code)
            return rectOf(i);
    }
    return QRect();
}

QString CDrawnLinkRow::linkText(int code) const
{
    for (const Link &link : m_links) {
        if (link.code == code)
            return m_texts.contains(code) || !link.look ? m_texts.value(code) : link.look->text();
    }
    return QString();
}

QRect CDrawnLinkRow::rectOf(int index) const
{
    const QRect &rect = m_links.at(index).rect;
    return rect.isEmpty() ? this->rect() : rect;
}

int CDrawnLinkRow::linkAt(const QPoint &pos) const
{
    for (int i = 0; i < m_links.size(); ++i) {
        if (m_links.at(i).look && rectOf(i).contains(pos))
            return i;
    }
    return -1;
}

int CDrawnLinkRow::focusedCode() const
{
    return m_stop->hasFocus() ? codeAt(m_focused) : -1;
}

int CDrawnLinkRow::codeAt(int index) const
{
    return index >= 0 && index < m_links.size() ? m_links.at(index).code : -1;
}

QStyleOptionButton CDrawnLinkRow::linkOption(int index) const
{
    const Link &link = m_links.at(index);
    QStyleOptionButton option;
    link.look->lookOption(&option);
    option.rect = QRect(QPoint(0, 0), rectOf(index).size());
    if (m_texts.contains(link.code))
        option.text = m_texts.value(link.code);
    // The look is never shown: the states a shown button takes from itself
    // come from this cell and its links.
    const bool down = index == m_down && m_downShown;
    option.state.setFlag(QStyle::State_Enabled, isEnabled());
    option.state.setFlag(QStyle::State_MouseOver, index == m_hovered);
    option.state.setFlag(QStyle::State_Sunken, down);
    option.state.setFlag(QStyle::State_Raised, !link.look->isFlat() && !down);
    option.state.setFlag(QStyle::State_HasFocus, index == m_focused && m_stop->hasFocus());
    option.direction = layoutDirection();
    return option;
}

void CDrawnLinkRow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    for (int i = 0; i < m_links.size(); ++i) {
        const Link &link = m_links.at(i);
        const QRect place = rectOf(i);
        if (!link.look || !event->rect().intersects(place))
            continue;
        // The painter as a button's paint event begins it on the button.
        painter.save();
        painter.translate(place.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), place.size()), Qt::IntersectClip);
        const QPalette &palette = link.look->palette();
        painter.setPen(QPen(palette.brush(link.look->foregroundRole()), 1));
        painter.setBackground(palette.brush(link.look->backgroundRole()));
        painter.setFont(link.look->font());
        painter.setLayoutDirection(layoutDirection());
        link.look->drawLook(&painter, linkOption(i));
        painter.restore();
    }
}

void CDrawnLinkRow::updateLink(int index)
{
    if (index >= 0 && index < m_links.size())
        update(rectOf(index));
}

void CDrawnLinkRow::setHovered(int index)
{
    if (index != m_hovered) {
        const int was = m_hovered;
        m_hovered = index;
        updateLink(was);
        updateLink(index);
    }
    // The pointer's shape of the link under it; each change of it is sent
    // on to the window system, so only a change is made.
    const Lumafold::CLinkButton *look = index >= 0 ? m_links.at(index).look.data() : nullptr;
    const bool own = look && look->testAttribute(Qt::WA_SetCursor);
    if (own && (!testAttribute(Qt::WA_SetCursor) || cursor().shape() != look->cursor().shape()))
        setCursor(look->cursor());
    else if (!own && testAttribute(Qt::WA_SetCursor))
        unsetCursor();
}

void CDrawnLinkRow::mousePressEvent(QMouseEvent *event)
{
    const int index = event->button() == Qt::LeftButton ? linkAt(event->pos()) : -1;
    if (index < 0) {
        event->ignore();
        return;
    }
    const int focused = m_focused;
    m_focused = index;
    m_down = index;
    m_downShown = true;
    m_downByKey = false;
    m_stop->setFocus(Qt::MouseFocusReason);
    updateLink(focused);
    updateLink(index);
}

void CDrawnLinkRow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_down >= 0 && !m_downByKey) {
        // A pressed link shows as held down while the mouse is over it.
        const bool over = rectOf(m_down).contains(event->pos());
        if (over != m_downShown) {
            m_downShown = over;
            updateLink(m_down);
        }
        return;
    }
    setHovered(linkAt(event->pos()));
    event->ignore();
}

void CDrawnLinkRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_down < 0 || m_downByKey) {
        event->ignore();
        return;
    }
    const int index = letGo();
    const bool clicked = rectOf(index).contains(event->pos());
    setHovered(linkAt(event->pos()));
    // Let go beside the link, the release goes on to the table, as a
    // button's does.
    if (clicked)
        click(index);
    else
        event->ignore();
}

void CDrawnLinkRow::enterEvent(QEvent *event)
{
    // The cell may come under a mouse that does not move (a page drawn
    // anew under it): the link under it shows hovered at once.
    if (event->type() == QEvent::Enter && m_down < 0)
        setHovered(linkAt(static_cast<QEnterEvent *>(event)->pos()));
    CTableOperatorCell::enterEvent(event);
}

void CDrawnLinkRow::leaveEvent(QEvent *event)
{
    if (m_down < 0 || m_downByKey)
        setHovered(-1);
    CTableOperatorCell::leaveEvent(event);
}

int CDrawnLinkRow::letGo()
{
    const int index = m_down;
    m_down = -1;
    m_downShown = false;
    m_downByKey = false;
    updateLink(index);
    return index;
}

void CDrawnLinkRow::click(int index)
{
    // Last: a click may take the cell away (a list read again).
    emit TableIndexButtonClicked(m_links.at(index).code);
}

void CDrawnLinkRow::keyPressEvent(QKeyEvent *event)
{
    const bool reverse = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Select:
    case Qt::Key_Space:
        if (!event->isAutoRepeat() && m_focused >= 0 && m_down < 0) {
            m_down = m_focused;
            m_downShown = true;
            m_downByKey = true;
            updateLink(m_down);
        }
        return;
    case Qt::Key_Escape:
        if (m_down >= 0) {
            letGo();
            return;
        }
        break;
    // As a link button outside a button group, the arrows move the focus.
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        const bool next = (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down) != reverse;
        if (!moveFocus(next))
            CTableOperatorCell::focusNextPrevChild(next);
        return;
    }
    default:
        break;
    }
    event->ignore();
}

void CDrawnLinkRow::keyReleaseEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) && !event->isAutoRepeat()) {
        if (m_down >= 0 && m_downByKey)
            click(letGo());
        return;
    }
    event->ignore();
}

void CDrawnLinkRow::focusInEvent(QFocusEvent *event)
{
    // Tab comes to the first link, Shift+Tab to the last; a click has chosen
    // its link already.
    if (event->reason() == Qt::TabFocusReason)
        m_focused = m_links.isEmpty() ? -1 : 0;
    else if (event->reason() == Qt::BacktabFocusReason)
        m_focused = m_links.size() - 1;
    else if (m_focused < 0 || m_focused >= m_links.size())
        m_focused = m_links.isEmpty() ? -1 : 0;
    updateLink(m_focused);
}

void CDrawnLinkRow::focusOutEvent(QFocusEvent *event)
{
    // A link held down is let go, as a button that loses the focus is.
    if (m_down >= 0 && event->reason() != Qt::PopupFocusReason)
        letGo();
    updateLink(m_focused);
}

bool CDrawnLinkRow::moveFocus(bool next)
{
    if (!m_stop->hasFocus() || m_down >= 0)
        return false;
    const int to = m_focused + (next ? 1 : -1);
    if (to < 0 || to >= m_links.size())
        return false;
    const int was = m_focused;
    m_focused = to;
    updateLink(was);
    updateLink(to);
    return true;
}

bool CDrawnLinkRow::focusNextPrevChild(bool next)
{
    // Each link is a stop of its own before the focus leaves the cell. Tab
    // between buttons marks the window as led by the keyboard, which styles
    // show the focus frame for; a move between links is such a change.
    if (moveFocus(next)) {
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        return true;
    }
    return CTableOperatorCell::focusNextPrevChild(next);
}

bool CDrawnLinkRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_stop)
        return CTableOperatorCell::eventFilter(watched, event);
    // Keys the stop does not take (all but Tab) come on to the cell, its
    // parent; its focus changes are the links'.
    switch (event->type()) {
    case QEvent::FocusIn:
        focusInEvent(static_cast<QFocusEvent *>(event));
        break;
    case QEvent::FocusOut:
        focusOutEvent(static_cast<QFocusEvent *>(event));
        break;
    default:
        break;
    }
    return CTableOperatorCell::eventFilter(watched, event);
}

void CDrawnLinkRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        // The looks take a new style too, maybe after this cell: the links'
        // places are asked for again once they all have it.
        QMetaObject::invokeMethod(this, &CDrawnLinkRow::placeLinks, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled() && m_down >= 0)
            letGo();
        update();
    }
    CTableOperatorCell::changeEvent(event);
}
