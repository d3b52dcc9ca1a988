#include "FrameFlag.h"

#include "EditWndContainer.h"
#include "SliceScene.h"

#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

FrameFlag::FrameFlag(const SliceInfo &info, QObject *parentObject, int type)
    : SliceItemBase(info)
    , m_type(type)
    , m_scene(qobject_cast<SliceScene *>(parentObject))
    , m_menu(new QMenu)
{
    setZValue(3);
    QAction *remove = m_menu->addAction(QStringLiteral("删除"));
    connect(remove, &QAction::triggered, this, &FrameFlag::slotRemoveItem);
}

FrameFlag::~FrameFlag()
{
    delete m_menu;
}

QRectF FrameFlag::boundingRect() const
{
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
    QColor color = Qt::gray;
    bool large = false;
    if (m_selected) {
        color = QColor(255, 128, 0);
        large = true;
    } else if (m_hovered) {
        color = QColor(60, 151, 228);
        large = true;
    }
    painter->setPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(QBrush(color, Qt::SolidPattern));
    QPolygonF diamond;
    if (large)
        diamond << QPointF(0, 5) << QPointF(5, 0) << QPointF(10, 5) << QPointF(5, 10) << QPointF(0, 5);
    else
        diamond << QPointF(2, 5) << QPointF(5, 2) << QPointF(8, 5) << QPointF(5, 8) << QPointF(2, 5);
    painter->drawPolygon(diamond, Qt::WindingFill);
    return true;
}

void FrameFlag::slotRemoveItem()
{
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
        m_selected = true;
        if (mapRectToScene(boundingRect()).contains(event->scenePos())) {
            m_menu->setFixedWidth(64);
            m_menu->exec(event->screenPos());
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
