/*
 * Draws waiting animations and text links straight into item view cells, and turns mouse events on
 * the viewport into link clicks. Painting and hit testing both go through linkRectIn, which
 * measures with the hidden button m_stamp, so the drawn link and the clickable area agree. The
 * event filter keeps m_hovered and m_pressed, and paintLink turns them into button states. The
 * movie is started by paint and stopped by onFrameChanged once no cell waits. The view has to use
 * the delegate through setItemDelegateForColumn, because hit testing and frame updates look it up
 * by column.
 */
#include "training/CTrainRecordDelegate.h"

#include "CLinkButton.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// The waiting picture's frame: 24 x 24 on the cell's left, centred in the
// top 30 pixels of the cell (the animation's old 36-pixel holder kept 6 of
// them free below).
constexpr int kWaitingSide = 24;
constexpr int kWaitingHolderHeight = 36;
constexpr int kWaitingHolderBottom = 6;
// A link drawn as a button keeps the button's fixed height.
constexpr int kLinkButtonHeight = 20;

}  // namespace

CTrainRecordDelegate::CTrainRecordDelegate(QAbstractItemView *view)
    : Lumafold::CItemViewDelegate(view)
    , m_view(view)
    , m_stamp(new Lumafold::CLinkButton(view))
    , m_waiting(new QMovie(QStringLiteral(":/picture/Resources/picture/waiting.gif"), QByteArray(), this))
{
    m_stamp->setMode(1);
    m_stamp->hide();
    // A widget is normally polished when it is first shown, and this one stays hidden. Without the
    // call its font and palette could lack the style sheet's settings when links are measured and
    // drawn.
    m_stamp->ensurePolished();
    connect(m_waiting, &QMovie::frameChanged, this, [this] { onFrameChanged(); });
    // Without tracking, MouseMove arrives only while a button is held, and links would get neither
    // the hover look nor the hand cursor.
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

CTrainRecordDelegate::~CTrainRecordDelegate() = default;

void CTrainRecordDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    Lumafold::CItemViewDelegate::paint(painter, option, index);
    if (index.data(WaitingRole).toBool()) {
        // The movie rests while no cell waits, so the first waiting cell painted has to start it.
        if (m_waiting->state() != QMovie::Running)
            m_waiting->start();
        const QRect &cell = option.rect;
        // A cell 50 pixels high gives min(50, 36) - 6 = 30, so the picture starts (30 - 24) / 2 =
        // 3 pixels below the cell's top.
        const int room = std::min(cell.height(), kWaitingHolderHeight) - kWaitingHolderBottom;
        const QRect frame(cell.left(), cell.top() + (room - kWaitingSide) / 2, kWaitingSide, kWaitingSide);
        painter->drawPixmap(frame, m_waiting->currentPixmap());
    }
    if (!index.data(LinkTextRole).toString().isEmpty())
        paintLink(painter, option.rect, index);
}

QSize CTrainRecordDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = Lumafold::CItemViewDelegate::sizeHint(option, index);
    // The heights are minimums: a base height of 28 grows to 36 for a waiting cell but stays 28
    // for a link.
    if (index.data(WaitingRole).toBool())
        size.setHeight(std::max(size.height(), kWaitingHolderHeight));
    else if (!index.data(LinkTextRole).toString().isEmpty())
        size.setHeight(std::max(size.height(), kLinkButtonHeight));
    return size;
}

QRect CTrainRecordDelegate::linkRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.data(LinkTextRole).toString().isEmpty())
        return QRect();
    return linkRectIn(m_view->visualRect(index), index);
}

QRect CTrainRecordDelegate::linkRectIn(const QRect &cell, const QModelIndex &index) const
{
    if (index.data(LinkPlacementRole).toInt() != LinkAsButton)
        return cell;
    m_stamp->setText(index.data(LinkTextRole).toString());
    // In a cell 36 pixels high the button is 20 high and starts 8 pixels down; a cell lower than
    // 20 shrinks the button to its own height.
    const int width = std::min(m_stamp->sizeHint().width(), cell.width());
    const int height = std::min(kLinkButtonHeight, cell.height());
    return QRect(cell.left(), cell.top() + (cell.height() - height) / 2, width, height);
}

void CTrainRecordDelegate::paintLink(QPainter *painter, const QRect &cell, const QModelIndex &index) const
{
    const QString text = index.data(LinkTextRole).toString();
    const QRect link = linkRectIn(cell, index);
    painter->save();
    painter->setClipRect(cell);
    QStyleOptionButton button;
    button.initFrom(m_stamp);
    button.rect = link;
    button.features = QStyleOptionButton::Flat;
    // initFrom copies the stamp's own state, and its hover or focus says nothing about the link
    // being drawn.
    button.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    // Sunken needs the hover as well, so dragging off a pressed link lifts it and coming back
    // sinks it again.
    if (index == m_hovered) {
        button.state |= QStyle::State_MouseOver;
        if (index == m_pressed)
            button.state |= QStyle::State_Sunken;
    }
    if (index.data(LinkPlacementRole).toInt() == LinkAsButton) {
        button.text = text;
        m_stamp->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_stamp);
    } else {
        // As the link button draws left-aligned text: the frame without
        // text, then the text on the left in the button's own text colour.
        m_stamp->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_stamp);
        const QRect contents = m_stamp->style()->subElementRect(QStyle::SE_PushButtonContents, &button, m_stamp);
        painter->setFont(m_stamp->font());
        const QString shown = m_stamp->fontMetrics().elidedText(text, Qt::ElideRight, contents.width());
        m_stamp->style()->drawItemText(painter, contents, int(Qt::AlignLeft | Qt::AlignVCenter), m_stamp->palette(),
                                       true, shown, QPalette::ButtonText);
    }
    painter->restore();
}

QModelIndex CTrainRecordDelegate::linkAt(const QPoint &pos) const
{
    const QModelIndex index = m_view->indexAt(pos);
    // The filter sees the whole viewport, so cells of columns with another delegate have to be
    // ruled out here.
    if (!index.isValid() || m_view->itemDelegateForColumn(index.column()) != this)
        return QModelIndex();
    return linkRect(index).contains(pos) ? index : QModelIndex();
}

bool CTrainRecordDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other objects, such as cell editors, stay with the base class.
    if (watched != m_view->viewport())
        return Lumafold::CItemViewDelegate::eventFilter(watched, event);
    QWidget *viewport = m_view->viewport();
    auto repaint = [this, viewport](const QModelIndex &index) {
        if (index.isValid())
            viewport->update(m_view->visualRect(index));
    };
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Leave: {
        const QModelIndex over =
            event->type() == QEvent::Leave ? QModelIndex() : linkAt(static_cast<QMouseEvent *>(event)->pos());
        // Repaints only when the pointer changes links; the old index is repainted before it is
        // overwritten, or its hover look would stay on screen.
        if (over != QModelIndex(m_hovered)) {
            repaint(m_hovered);
            m_hovered = over;
            repaint(over);
            if (over.isValid())
                viewport->setCursor(Qt::PointingHandCursor);
            else
                viewport->unsetCursor();
        }
        break;
    }
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click. Handled as a press, it leads to
    // a second linkClicked on its release.
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex over = linkAt(mouse->pos());
        if (!over.isValid())
            break;
        // The link takes the press, as its button did: the row is not selected.
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = over;
            m_hovered = over;
            repaint(over);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_pressed.isValid())
            break;
        // The state is cleared before the signal, so a slot that changes the model or opens a
        // dialog finds no click pending. If the pressed row was removed meanwhile, the persistent
        // index is already invalid and the release went on to the view.
        const QModelIndex pressed = m_pressed;
        m_pressed = QPersistentModelIndex();
        repaint(pressed);
        if (linkAt(mouse->pos()) == pressed)
            emit linkClicked(pressed);
        return true;
    }
    default:
        break;
    }
    return false;
}

// Checks every top-level row of this delegate's columns, visible or not, so a waiting row scrolled
// out of view keeps the movie running. Without a model nothing waits and the movie stops.
void CTrainRecordDelegate::onFrameChanged()
{
    const QAbstractItemModel *model = m_view->model();
    QWidget *viewport = m_view->viewport();
    bool anyWaiting = false;
    for (int column = 0; model && column < model->columnCount(); ++column) {
        if (m_view->itemDelegateForColumn(column) != this)
            continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            if (!index.data(WaitingRole).toBool())
                continue;
            anyWaiting = true;
            viewport->update(m_view->visualRect(index));
        }
    }
    // Painting a waiting cell starts the animation again.
    if (!anyWaiting)
        m_waiting->stop();
}
