#include "CPicturePreloader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
#include <QThread>

namespace {

// Qt writes the numbers of a pixmap's cache key as the bytes of the value in
// memory order, low nibble first.
template <typename T>
QString hexOf(T value)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    text.reserve(int(sizeof(T)) * 2);
    const auto *bytes = reinterpret_cast<const unsigned char *>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        text += QLatin1Char(digits[bytes[i] & 0xf]);
        text += QLatin1Char(digits[(bytes[i] & 0xf0) >> 4]);
    }
    return text;
}

QImage readFile(const QString &path)
{
    return QImageReader(path).read();
}

bool hasTranslucentPixel(const QImage &image)
{
    // In a 32-bit form with alpha here.
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

} // namespace

CPicturePreloader::CPicturePreloader(const QStringList &paths, QObject *parent)
    : QObject(parent)
    , m_paths(paths)
    , m_reader(readFile)
    , m_images(paths.size())
{
}

CPicturePreloader::~CPicturePreloader()
{
    m_stop = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void CPicturePreloader::setReader(Reader reader)
{
    if (!m_thread)
        m_reader = std::move(reader);
}

QString CPicturePreloader::pixmapCacheKey(const QString &path)
{
    const QFileInfo info(path);
    // A pixmap of the screen's kind (not a bitmap).
    const uint pixmapType = 0;
    return QLatin1String("qt_pixmap") + info.absoluteFilePath()
           + hexOf<uint>(uint(info.lastModified().toSecsSinceEpoch())) + hexOf<quint64>(quint64(info.size()))
           + hexOf<uint>(pixmapType);
}

void CPicturePreloader::start()
{
    if (m_thread)
        return;
    // The formats a pixmap of this screen keeps an opaque and a translucent
    // picture in: converted to these, a picture becomes a pixmap as it is.
    QPixmap opaque(1, 1);
    opaque.fill(Qt::black);
    m_opaqueFormat = opaque.toImage().format();
    QPixmap translucent(1, 1);
    translucent.fill(Qt::transparent);
    m_alphaFormat = translucent.toImage().format();

    m_thread = QThread::create([this]() { work(); });
    m_thread->setObjectName(QStringLiteral("picturePreload"));
    connect(m_thread, &QThread::finished, this, [this]() {
        m_finished = true;
        emit finished();
    });
    m_thread->start(QThread::LowPriority);
}

// The format QPixmap keeps a picture in, decided as QPixmap decides it: a
// picture without alpha is opaque; one with a palette counts as translucent
// when its palette has alpha, others only when a pixel is translucent.
QImage CPicturePreloader::convertForPixmap(QImage image) const
{
    if (image.isNull())
        return image;
    QImage::Format format = m_opaqueFormat;
    if (image.depth() == 1) {
        format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    } else if (image.hasAlphaChannel()) {
        switch (image.format()) {
        case QImage::Format_Indexed8:
        case QImage::Format_Alpha8:
            format = m_alphaFormat;
            break;
        default:
            format = hasTranslucentPixel(image.convertToFormat(QImage::Format_ARGB32)) ? m_alphaFormat
                                                                                         : m_opaqueFormat;
            break;
        }
    }
    return image.convertToFormat(format);
}

void CPicturePreloader::work()
{
    for (int i = 0; i < m_paths.size() && !m_stop; ++i) {
        QImage image = convertForPixmap(m_reader(m_paths.at(i)));
        if (image.isNull())
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_images[i] = std::move(image);
    }
}

int CPicturePreloader::install()
{
    if (m_pixmaps.size() != m_paths.size())
        m_pixmaps.resize(m_paths.size());
    int installed = 0;
    for (int i = 0; i < m_paths.size(); ++i) {
        if (m_pixmaps.at(i).isNull()) {
            QImage image;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                image = std::move(m_images[i]);
                m_images[i] = QImage();
            }
            if (image.isNull())
                continue;
            // Already in the pixmap's format: taken as it is.
            m_pixmaps[i] = QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
        }
        if (m_pixmaps.at(i).isNull())
            continue;
        QPixmapCache::insert(pixmapCacheKey(m_paths.at(i)), m_pixmaps.at(i));
        ++installed;
    }
    return installed;
}
