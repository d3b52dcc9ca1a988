#include "CKeptStyle.h"

#include "CKeptText.h"

#include <QAtomicInt>
#include <QCache>
#include <QGuiApplication>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QThread>

namespace Lumafold {

namespace {

// About 8 MB of panels: a page of a few hundred buttons in each of their
// states at most.
constexpr int kKeptKilobytes = 8 * 1024;

enum class Panel : char { Button = 'B', Combo = 'C' };

template <typename T>
void put(QByteArray &key, T value)
{
    key.append(reinterpret_cast<const char *>(&value), sizeof value);
}

// What of the option the base style's picture of the panel depends on; an
// empty key when the picture cannot be kept (a brush of the palette that is
// not a plain colour may be drawn relative to where the panel lies).
QByteArray keyOf(Panel panel, const QStyleOption &option, qreal ratio)
{
    QByteArray key;
    key.reserve(64 + 3 * QPalette::NColorRoles * 9);
    put(key, panel);
    put(key, option.type);
    put(key, option.version);
    put(key, uint(option.state));
    put(key, int(option.direction));
    put(key, option.rect.width());
    put(key, option.rect.height());
    put(key, ratio);
    for (int group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush &brush =
                option.palette.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role));
            if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush)
                return QByteArray();
            put(key, char(brush.style()));
            put(key, brush.color().rgba64());
        }
    }
    return key;
}

// The base style draws the panel through a picture of its own only where
// the painter does no more than move it; pictures are the GUI thread's.
bool keepable(const QPainter *painter)
{
    return painter && qApp && QThread::currentThread() == qApp->thread()
        && (painter->deviceTransform().type() | painter->worldTransform().type()) <= QTransform::TxTranslate;
}

} // namespace

struct CKeptStyle::Kept
{
    QMutex mutex;
    QCache<QByteArray, QPixmap> pictures{kKeptKilobytes};
    QAtomicInt renders{0};
    bool fusion = false;

    // The key of the panel's picture; empty where it is not kept.
    QByteArray keyFor(Panel panel, const QStyleOption *option, const QPainter *painter) const
    {
        if (!fusion || option->rect.isEmpty() || !keepable(painter))
            return QByteArray();
        return keyOf(panel, *option, qApp->devicePixelRatio());
    }

    // Draws the kept picture of the panel, rendering it first with `render`
    // (the base style's drawing) where none is kept yet; without a key,
    // `render` draws the panel directly.
    template <typename Render>
    void draw(const QByteArray &key, const QStyleOption *shown, QPainter *painter, Render render)
    {
        if (key.isEmpty()) {
            render(painter);
            return;
        }
        const QStyleOption &option = *shown;
        QPixmap picture;
        {
            QMutexLocker lock(&mutex);
            if (const QPixmap *kept = pictures.object(key))
                picture = *kept;
        }
        if (picture.isNull()) {
            // The base style's own picture is as large as the panel at the
            // application's pixel ratio; drawn into this one at its origin
            // it is copied as it is.
            const qreal ratio = qApp->devicePixelRatio();
            picture = QPixmap(option.rect.size() * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            {
                QPainter into(&picture);
                into.translate(-option.rect.topLeft());
                render(&into);
            }
            renders.ref();
            const int cost = int(qint64(picture.width()) * picture.height() * picture.depth() / 8 / 1024) + 1;
            QMutexLocker lock(&mutex);
            pictures.insert(key, new QPixmap(picture), cost);
        }
        painter->drawPixmap(option.rect.topLeft(), picture);
    }
};

CKeptStyle::CKeptStyle()
    : CKeptStyle(nullptr)
{
}

CKeptStyle::CKeptStyle(QStyle *base)
    : QProxyStyle(base)
    , m_kept(new Kept)
{
    // Only Fusion's pictures are known to depend on nothing but the option.
    m_kept->fusion = baseStyle() && qstrcmp(baseStyle()->metaObject()->className(), "QFusionStyle") == 0;
}

CKeptStyle::~CKeptStyle()
{
    delete m_kept;
}

int CKeptStyle::renderCount() const
{
    return m_kept->renders.loadRelaxed();
}

void CKeptStyle::drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                              bool enabled, const QString &text, QPalette::ColorRole textRole) const
{
    if (!m_kept->fusion || text.isEmpty()) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    // As Fusion draws an item's text: in the role's brush where one is
    // given, whether enabled or not.
    const QPen savedPen = painter->pen();
    if (textRole != QPalette::NoRole)
        painter->setPen(QPen(palette.brush(textRole), savedPen.widthF()));
    drawKeptText(painter, rect, flags, text);
    painter->setPen(savedPen);
}

void CKeptStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    // A flat button that is not down is drawn without a picture (at most a
    // default button's outline).
    const bool down = button && (button->state & (State_Sunken | State_On));
    QByteArray key;
    if (element == PE_PanelButtonCommand && button && !((button->features & QStyleOptionButton::Flat) && !down)) {
        key = m_kept->keyFor(Panel::Button, button, painter);
        if (!key.isEmpty())
            put(key, uint(button->features));
    }
    m_kept->draw(key, option, painter, [&](QPainter *into) {
        QProxyStyle::drawPrimitive(element, option, into, widget);
    });
}

void CKeptStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    // An editable combo box draws its line edit's frame, which is drawn
    // without a picture.
    QByteArray key;
    if (control == CC_ComboBox && combo && !combo->editable) {
        key = m_kept->keyFor(Panel::Combo, combo, painter);
        if (!key.isEmpty()) {
            put(key, uint(combo->subControls));
            put(key, uint(combo->activeSubControls));
            put(key, combo->frame);
        }
    }
    m_kept->draw(key, option, painter, [&](QPainter *into) {
        QProxyStyle::drawComplexControl(control, option, into, widget);
    });
}

} // namespace Lumafold
