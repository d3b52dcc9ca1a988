#include "hub/widgets/CSelectMaskWidget.h"

#include "hub/widgets/WidgetResources.h"

#include "CLabel.h"

#include <QEvent>
#include <QStyle>

namespace {
const char kBadgeSelected[] =
    "#slectMarkLabel{border-image: url(:/picture/Resources/picture/img_tag_pic_selected.png);}";
const char kBadgeUnselected[] =
    "#slectMarkLabel{border-image: url(:/picture/Resources/picture/img_tag_pic_normal.png);}";
const char kFrameSelected[] =
    "QFrame#CSelectMaskWidget{border:3px solid #3569F4;background-color: transparent;border-radius:2px;}";
const char kFrameUnselected[] =
    "QFrame#CSelectMaskWidget{border:none;background-color: transparent;border-radius:2px;}";
constexpr int kBadgeSize = 32;
} // namespace

CSelectMaskWidget::CSelectMaskWidget(QWidget *parent)
    : QFrame(parent)
{
    initWidgetResources();
    installEventFilter(this);
    setObjectName(QStringLiteral("CSelectMaskWidget"));
    setStyleSheet(QStringLiteral("QFrame{background-color:transparent; border-radius:2px;}"));
    style()->polish(this);
    update();

    m_pMarkLabel = new Lumafold::CLabel(this);
    m_pMarkLabel->setFixedSize(kBadgeSize, kBadgeSize);
    m_pMarkLabel->setObjectName(QStringLiteral("slectMarkLabel"));
    m_pMarkLabel->setStyleSheet(QLatin1String(kBadgeUnselected));
    placeBadge();
}

void CSelectMaskWidget::placeBadge()
{
    // Top-right corner of the cover, whatever the cover's own position.
    m_pMarkLabel->move(rect().right() - 31, rect().top());
}

void CSelectMaskWidget::applyState()
{
    m_pMarkLabel->setStyleSheet(QLatin1String(m_bSelected ? kBadgeSelected : kBadgeUnselected));
    placeBadge();
    setStyleSheet(QLatin1String(m_bSelected ? kFrameSelected : kFrameUnselected));
    style()->polish(this);
    style()->polish(m_pMarkLabel);
}

void CSelectMaskWidget::setSelected(bool selected)
{
    if (selected == m_bSelected)
        return;
    m_bSelected = selected;
    applyState();
}

bool CSelectMaskWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            m_bSelected = !m_bSelected;
            applyState();
            emit signalMouseButtonPress(m_bSelected);
            update();
            break;
        case QEvent::Enter:
            setCursor(Qt::PointingHandCursor);
            break;
        case QEvent::Leave:
            setCursor(Qt::ArrowCursor);
            break;
        case QEvent::Resize:
            if (m_pMarkLabel) {
                placeBadge();
                setStyleSheet(QLatin1String(m_bSelected ? kFrameSelected : kFrameUnselected));
            }
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CSelectMaskWidget::paintEvent(QPaintEvent *event)
{
    // Frame, border and badge all come from the style sheets.
    QFrame::paintEvent(event);
}
