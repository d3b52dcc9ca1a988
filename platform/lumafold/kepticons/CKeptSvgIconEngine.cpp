#include "CKeptSvgIconEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPaintDevice>
#include <QPainter>
#include <QPluginLoader>

namespace Lumafold {

namespace {

const char kFactoryIid[] = "org.qt-project.Qt.QIconEngineFactoryInterface";

// Qt's own SVG icon plug-in: the first other plug-in on the library paths
// that takes "svg". Loaded once and kept for the life of the process.
QIconEnginePlugin *qtSvgIconFactory()
{
    static QIconEnginePlugin *const factory = []() -> QIconEnginePlugin * {
        for (const QString &path : QCoreApplication::libraryPaths()) {
            const QDir folder(path + QStringLiteral("/iconengines"));
            for (const QString &name : folder.entryList(QDir::Files)) {
                QPluginLoader loader(folder.absoluteFilePath(name));
                const QJsonObject meta = loader.metaData();
                if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(kFactoryIid))
                    continue;
                const QJsonArray keys = meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
                if (!keys.contains(QStringLiteral("svg")))
                    continue;
                QObject *const instance = loader.instance();
                auto *const factory = qobject_cast<QIconEnginePlugin *>(instance);
                if (factory && !qobject_cast<CKeptSvgIconPlugin *>(instance))
                    return factory;
            }
        }
        return nullptr;
    }();
    return factory;
}

quint64 keptKey(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return (quint64(quint32(size.width()) & 0xffffff) << 40) | (quint64(quint32(size.height()) & 0xffffff) << 16)
        | (quint64(mode) << 8) | quint64(state);
}

} // namespace

CKeptSvgIconEngine::CKeptSvgIconEngine(QIconEngine *inner)
    : m_inner(inner)
{
}

CKeptSvgIconEngine::~CKeptSvgIconEngine() = default;

// As Qt's engine paints: the pixmap for the rectangle in device pixels,
// drawn into it.
void CKeptSvgIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    QSize size = rect.size();
    if (painter->device())
        size *= painter->device()->devicePixelRatioF();
    painter->drawPixmap(rect, pixmap(size, mode, state));
}

namespace {

// What `kept` holds under `key`, else what `make` gives, kept when `worth`
// says so: an empty result may come from a file not yet readable, and is
// asked again.
template <typename Value, typename Make, typename Worth>
Value keptOrMade(QHash<quint64, Value> &kept, quint64 key, Make make, Worth worth)
{
    const auto found = kept.constFind(key);
    if (found != kept.constEnd())
        return found.value();
    const Value made = make();
    if (worth(made)) {
        if (kept.size() >= CKeptSvgIconEngine::kKeptMost)
            kept.clear();
        kept.insert(key, made);
    }
    return made;
}

} // namespace

// Qt's engine renders the icon to learn its size, and a painted icon asks
// for it first: kept as the renderings are.
QSize CKeptSvgIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return keptOrMade(
        m_keptSizes, keptKey(size, mode, state), [&]() { return m_inner->actualSize(size, mode, state); },
        [](const QSize &actual) { return actual.isValid(); });
}

QPixmap CKeptSvgIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return keptOrMade(
        m_kept, keptKey(size, mode, state), [&]() { return m_inner->pixmap(size, mode, state); },
        [](const QPixmap &rendered) { return !rendered.isNull(); });
}

void CKeptSvgIconEngine::forget()
{
    m_kept.clear();
    m_keptSizes.clear();
}

void CKeptSvgIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state)
{
    forget();
    m_inner->addPixmap(pixmap, mode, state);
}

void CKeptSvgIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    forget();
    m_inner->addFile(fileName, size, mode, state);
}

QString CKeptSvgIconEngine::key() const
{
    // Qt's: a stored icon reads back with either engine.
    return m_inner->key();
}

QIconEngine *CKeptSvgIconEngine::clone() const
{
    auto *copy = new CKeptSvgIconEngine(m_inner->clone());
    copy->m_kept = m_kept;
    copy->m_keptSizes = m_keptSizes;
    return copy;
}

bool CKeptSvgIconEngine::read(QDataStream &in)
{
    forget();
    return m_inner->read(in);
}

bool CKeptSvgIconEngine::write(QDataStream &out) const
{
    return m_inner->write(out);
}

QList<QSize> CKeptSvgIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    return m_inner->availableSizes(mode, state);
}

QString CKeptSvgIconEngine::iconName() const
{
    return m_inner->iconName();
}

void CKeptSvgIconEngine::virtual_hook(int id, void *data)
{
    // A scaled pixmap is the pixmap of its size, as in Qt's base engine; the
    // rest is the wrapped engine's.
    if (id == QIconEngine::ScaledPixmapHook) {
        auto *arg = static_cast<QIconEngine::ScaledPixmapArgument *>(data);
        arg->pixmap = pixmap(arg->size, arg->mode, arg->state);
        return;
    }
    m_inner->virtual_hook(id, data);
}

QIconEngine *CKeptSvgIconPlugin::create(const QString &fileName)
{
    QIconEnginePlugin *const qtOwn = qtSvgIconFactory();
    if (!qtOwn)
        return nullptr;
    QIconEngine *const inner = qtOwn->create(fileName);
    return inner ? new CKeptSvgIconEngine(inner) : nullptr;
}

} // namespace Lumafold
