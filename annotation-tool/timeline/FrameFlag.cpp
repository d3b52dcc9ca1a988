/*
 * Draws a frame marker on the track and turns mouse input on it into signals or a seek. Hover and
 * selection state decide its colour and size, and the hover handlers its stacking. A left press
 * and the menu's delete action just emit signals; the scene changes the selection and collects the
 * frames to delete, while a double click goes straight to the container through m_scene. Frame -1
 * marks a flag the scene keeps hidden for reuse.
 */
#include "FrameFlag.h"

#include "EditWndContainer.h"
#include "SliceScene.h"

#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

// parentObject is kept as a plain pointer, not as a Qt parent; addItem gives the scene ownership.
// Another type yields null, which the double click checks.
FrameFlag::FrameFlag(const SliceInfo &info, QObject *parentObject, int type)
    : SliceItemBase(info)
    , m_type(type)
    , m_scene(qobject_cast<SliceScene *>(parentObject))
{
    setZValue(3);
}

QMenu *FrameFlag::ContextMenu()
{
    // Made on the first right click: a long video carries thousands of
    // flags, and a menu is a widget of its own.
    if (!m_menu) {
        m_menu = new QMenu;
        QAction *remove = m_menu->addAction(QStringLiteral("删除"));
        connect(remove, &QAction::triggered, this, &FrameFlag::slotRemoveItem);
    }
    return m_menu;
}

FrameFlag::~FrameFlag()
{
    delete m_menu;
}

QRectF FrameFlag::boundingRect() const
{
    // Encloses the large diamond also while the small one is drawn, so hover and selection need no
    // prepareGeometryChange.
    return QRectF(0, 0, 10, 10);
}

QString FrameFlag::ToolTipText() const
{
    if (m_type == Timeline::kSliceTypeVideo)
        return QStringLiteral("帧号:%1,目标数:%2").arg(m_frame).arg(m_targetCount);
    if (m_type == Timeline::kSliceTypeSequence)
        return QFileInfo(m_picturePath).fileName() + QStringLiteral(",目标数:%1").arg(m_targetCount);
    return QStringLiteral("帧号:%1").arg(m_frame);
}

bool FrameFlag::DrawItem(QPainter *painter)
{
    // Shapes made once: a long video paints thousands of flags.
    static const QPolygonF large = QPolygonF() << QPointF(0, 5) << QPointF(5, 0) << QPointF(10, 5) << QPointF(5, 10)
                                               << QPointF(0, 5);
    static const QPolygonF small = QPolygonF() << QPointF(2, 5) << QPointF(5, 2) << QPointF(8, 5) << QPointF(5, 8)
                                               << QPointF(2, 5);
    QColor color = Qt::gray;
    if (m_selected)
        color = QColor(255, 128, 0);
    else if (m_hovered)
        color = QColor(60, 151, 228);
    painter->setPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(color);
    painter->drawPolygon(m_selected || m_hovered ? large : small, Qt::WindingFill);
    return true;
}

void FrameFlag::slotRemoveItem()
{
    // The scene's slot drops the frame argument and deletes all selected flags.
    emit Sig_DeleteFrameInfo(ulong(m_frame));
    update();
}

void FrameFlag::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    setToolTip(ToolTipText());
    m_hovered = true;
    if (!m_selected)
        setZValue(4);
    update();
}

void FrameFlag::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    m_hovered = false;
    setZValue(3);
    update();
}

void FrameFlag::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->buttons() == Qt::LeftButton && m_hovered) {
        emit Sig_FramePressed(ulong(m_frame));
    } else if (event->buttons() == Qt::RightButton) {
        // Selected before the menu opens, because exec blocks and the scene deletes what is
        // selected when "删除" is chosen.
        m_selected = true;
        if (mapRectToScene(boundingRect()).contains(event->scenePos())) {
            QMenu *menu = ContextMenu();
            menu->setFixedWidth(64);
            menu->exec(event->screenPos());
        }
    }
    update();
}

void FrameFlag::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    update();
}

void FrameFlag::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->buttons() == Qt::LeftButton && m_hovered && m_scene && m_scene->Container())
        m_scene->Container()->SetCurFrameByMousePress(m_frame);
}
