/*
 * Keeps a translucent window around a target widget and lets a graphics effect paint the target's
 * shadow in the margin between them. createShadow wires up target, frame and effect; from then on
 * the target's events, seen through an event filter, drive position, visibility and stacking. The
 * effect's margins serve twice: they enlarge the window beyond the target and inset the inner
 * frame by the same amount, so the frame lies exactly under the target. Placement does nothing
 * until both a target and a CustomShadowEffect are set.
 */
#include "CShadowWidget.h"

#include "CShadowDrawWidget.h"
#include "FlowShadowEffect.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSysInfo>

CShadowWidget::CShadowWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | flags);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    // Watching itself brings its own activation into eventFilter, next to the target's events.
    installEventFilter(this);
    m_frame = new CShadowDrawWidget(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
}

CShadowWidget::~CShadowWidget() = default;

CShadowWidget* CShadowWidget::createShadow(QWidget* target, QWidget* parent, Qt::WindowFlags flags, int radius,
                                           double firstBlur, double firstOffsetX, double firstOffsetY,
                                           const QColor& firstColor, double secondBlur, double secondOffsetX,
                                           double secondOffsetY, const QColor& secondColor)
{
    auto* shadow = new CShadowWidget(parent, flags);
    shadow->setTargetWidget(target, radius);
    auto* effect = new FlowShadowEffect;
    effect->setRadius(radius);
    effect->setFirstBlurRadius(firstBlur);
    effect->setFirstColor(firstColor);
    effect->setFirstOffset(firstOffsetX, firstOffsetY);
    effect->setSecondBlurRadius(secondBlur);
    effect->setSecondColor(secondColor);
    effect->setSecondOffset(secondOffsetX, secondOffsetY);
    shadow->setShadowEffect(effect);
    return shadow;
}

void CShadowWidget::setTargetWidget(QWidget* target, int radius)
{
    // Lets go of the former target first; otherwise its events would still arrive and its
    // destruction would delete a shadow that now serves another widget.
    if (m_target) {
        m_target->removeEventFilter(this);
        disconnect(m_target, &QObject::destroyed, this, nullptr);
    }
    m_radius = radius;
    m_target = target;
    if (m_target) {
        m_target->installEventFilter(this);
        // A shadow without an owner (the updater's window has no parent)
        // would stay behind, with nothing left to follow.
        connect(m_target, &QObject::destroyed, this, [this]() {
            hide();
            // Deferred, because this runs while the target is still being destroyed.
            deleteLater();
        });
    }
    if (m_frame) {
        // The opaque fill gives the effect an outline to blur. A radius of 8 gives
        // "QFrame{background:#ffffffff;border-radius:8px;}".
        m_frame->setStyleSheet(QStringLiteral("QFrame{background:%1;border-radius:%2px;}")
                                   .arg(QColor(Qt::white).name(QColor::HexArgb))
                                   .arg(radius));
    }
}

// Passes ownership of the effect to the frame; the effect must not be null. Windows already shown
// keep their layout margins until the next resize or show.
void CShadowWidget::setShadowEffect(QGraphicsEffect* effect)
{
    if (!m_frame)
        return;
    if (auto* old = qobject_cast<CustomShadowEffect*>(m_frame->graphicsEffect()))
        delete old;
    effect->setParent(m_frame);
    m_frame->setGraphicsEffect(effect);
}

void CShadowWidget::placeAroundTarget(bool onlyMoved)
{
    auto* effect = m_frame ? qobject_cast<CustomShadowEffect*>(m_frame->graphicsEffect()) : nullptr;
    if (!m_target || !effect)
        return;
    const CustomShadowEffect::Margins m = effect->margins();
    // With margins 20, 15, 20, 25 (left, top, right, bottom), a target at (100, 100) of 300x200
    // gives a window at (80, 85) of 340x240. The layout margins bring the frame back to 300x200. A
    // pure move leaves them as they are.
    setGeometry(m_target->geometry().adjusted(-m.left, -m.top, m.right, m.bottom));
    if (!onlyMoved && layout()) {
        layout()->setContentsMargins(m.left, m.top, m.right, m.bottom);
        update();
    }
}

void CShadowWidget::updateLayoutMargins()
{
    auto* effect = m_frame ? qobject_cast<CustomShadowEffect*>(m_frame->graphicsEffect()) : nullptr;
    if (!layout() || !effect)
        return;
    const CustomShadowEffect::Margins m = effect->margins();
    layout()->setContentsMargins(m.left, m.top, m.right, m.bottom);
    update();
}

// Some window managers move a modal dialog around again and again; there
// only its first two moves are followed.
bool CShadowWidget::followMove(QEvent* event)
{
    // Qt::Dialog includes the Qt::Window bit, so a plain non-zero test would match ordinary
    // windows too; hence the comparison with the full value.
    if (QSysInfo::productType() != QLatin1String("centos") || event->type() != QEvent::Move
        || !m_target->isVisible() || !m_target->parentWidget() || !m_target->testAttribute(Qt::WA_ShowModal)
        || (m_target->windowFlags() & Qt::Dialog) != Qt::Dialog) {
        return true;
    }
    // The count goes 0, 1, 2, and the third move is refused. It runs for the shadow's whole life
    // and is not restarted by hiding.
    if (m_moveCount > 1)
        return false;
    ++m_moveCount;
    return true;
}

bool CShadowWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        // Activation can lift the shadow above the target, so the target is put back on top.
        if (event->type() == QEvent::WindowActivate && m_target && !m_targetClosed)
            m_target->raise();
    } else if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (followMove(event))
                placeAroundTarget(event->type() == QEvent::Move);
            break;
        case QEvent::Show:
            // Margins go first, since placing with "only moved" does not touch them.
            updateLayoutMargins();
            placeAroundTarget(true);
            show();
            // Shadow first, target second: the reverse order would leave the shadow covering the
            // target.
            raise();
            m_target->raise();
            break;
        case QEvent::Hide:
            hide();
            break;
        case QEvent::Close:
            // Keeps an activation that arrives during closing from bringing the shadow back.
            m_targetClosed = true;
            break;
        case QEvent::WindowActivate:
            if (!m_targetClosed && !m_target->isHidden()) {
                show();
                raise();
                m_target->raise();
            }
            break;
        default:
            break;
        }
    }
    // The base returns false, so the target still handles its events itself.
    return QWidget::eventFilter(watched, event);
}
