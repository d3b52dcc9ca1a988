/*
 * Loads the library's resource file and base style sheet and makes its pictures and window masks.
 * InitResource() passes the sheet through TransStyleSheetMark(), which replaces words from the
 * colourTokens() table. Both GetSvgImageByDPR() forms end in renderSvg(), and both mask functions
 * build a path for regionFromPath(). The set of registered paths lasts for the whole run and is
 * read and changed under resourceMutex().
 */
#include "LumafoldGlobal.h"

#include <QBitmap>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Lumafold {

namespace {

// The base style's colour words. Values sit with the colours the screens use.
const std::vector<std::pair<QString, QString>> &colourTokens()
{
    static const std::vector<std::pair<QString, QString>> tokens = [] {
        std::vector<std::pair<QString, QString>> t = {
            {QStringLiteral("danger"), QStringLiteral("#FA3239")},
            {QStringLiteral("neutral"), QStringLiteral("#999999")},
            {QStringLiteral("neutral5"), QStringLiteral("#E4E7F3")},
            {QStringLiteral("neutral6"), QStringLiteral("#C4C8D6")},
            {QStringLiteral("neutral9"), QStringLiteral("#F3F5FC")},
        };
        // Longest first, so that "neutral9" is never read as "neutral" + "9".
        std::stable_sort(t.begin(), t.end(), [](const auto &a, const auto &b) {
            return a.first.size() > b.first.size();
        });
        return t;
    }();
    return tokens;
}

bool isWordChar(QChar c)
{
    // Hyphen and underscore count as word parts, so "danger-text" is not read as "danger".
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-');
}

QMutex &resourceMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString> &registeredResources()
{
    static QSet<QString> paths;
    return paths;
}

QPixmap renderSvg(QSvgRenderer &renderer, const QSize &size, qreal devicePixelRatio)
{
    if (!renderer.isValid() || size.isEmpty())
        return QPixmap();
    // A ratio of zero or less counts as 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Size 16x16 at ratio 1.5 gives 24x24 pixels.
    const QSize pixelSize(qRound(size.width() * ratio), qRound(size.height() * ratio));
    QPixmap pixmap(pixelSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    }
    // Set after painting: with a ratio in place the painter would scale its coordinates, and the
    // pixel-sized target would overrun the pixmap.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QRegion regionFromPath(const QRect &rect, const QPainterPath &path)
{
    if (rect.isEmpty())
        return QRegion();
    // Rasterise the path so that the mask follows the curve pixel by pixel.
    QBitmap bitmap(rect.size());
    bitmap.fill(Qt::color0);
    {
        QPainter painter(&bitmap);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::color1);
        // The bitmap starts at (0, 0), so the path is moved there and the finished region moved
        // back.
        painter.translate(-rect.topLeft());
        painter.drawPath(path);
    }
    QRegion region(bitmap);
    region.translate(rect.topLeft());
    return region;
}

} // namespace

bool InitResource(const QString &rccPath, QString &styleSheet, bool flag)
{
    Q_UNUSED(flag)
    styleSheet.clear();
    // Makes a relative and an absolute form of the same path share one entry.
    const QString absolutePath = QFileInfo(rccPath).absoluteFilePath();
    {
        // Held from the look-up to the insert, so two threads cannot both register the file.
        QMutexLocker lock(&resourceMutex());
        if (!registeredResources().contains(absolutePath)) {
            if (!QFileInfo::exists(absolutePath) || !QResource::registerResource(absolutePath))
                return false;
            registeredResources().insert(absolutePath);
        }
    }
    QFile file(QString::fromLatin1(kBaseStyleSheetPath));
    // The resource file is registered, so a missing style sheet inside it still counts as success,
    // with styleSheet empty.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    styleSheet = TransStyleSheetMark(QString::fromUtf8(file.readAll()), true);
    return true;
}

QPixmap GetSvgImageByDPR(const QString &svgPath, const QSize &size, qreal devicePixelRatio)
{
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly))
        return QPixmap();
    return GetSvgImageByDPR(file.readAll(), size, devicePixelRatio);
}

QPixmap GetSvgImageByDPR(const QByteArray &svgData, const QSize &size, qreal devicePixelRatio)
{
    if (svgData.isEmpty())
        return QPixmap();
    QSvgRenderer renderer(svgData);
    return renderSvg(renderer, size, devicePixelRatio);
}

QByteArray TransSvgimgColor(const QString &svgPath, const QString &fromColour, const QString &toColour)
{
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QString text = QString::fromUtf8(file.readAll());
    // An empty search text would match between all characters.
    if (!fromColour.isEmpty())
        text.replace(fromColour, toColour, Qt::CaseInsensitive);
    return text.toUtf8();
}

QString TransStyleSheetMark(const QString &text, bool isStyleSheet)
{
    const auto &tokens = colourTokens();
    if (!isStyleSheet) {
        // The trimmed copy serves the look-up only; unknown text goes back with its spaces.
        const QString word = text.trimmed();
        for (const auto &token : tokens) {
            if (word == token.first)
                return token.second;
        }
        return text;
    }

    QString result;
    result.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        // A leading # marks an object name in a style sheet: "color:danger" becomes
        // "color:#FA3239", while "#danger" stays.
        const bool atWordStart = i == 0
            || (!isWordChar(text.at(i - 1)) && text.at(i - 1) != QLatin1Char('#'));
        bool replaced = false;
        if (atWordStart) {
            for (const auto &token : tokens) {
                const int end = i + token.first.size();
                if (end <= text.size() && text.midRef(i, token.first.size()) == token.first
                    && (end == text.size() || !isWordChar(text.at(end)))) {
                    result += token.second;
                    // Continues after the word, so the inserted colour is not scanned.
                    i = end;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            result += text.at(i);
            ++i;
        }
    }
    return result;
}

QRegion RoundedRect(const QRect &rect, int radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    return regionFromPath(rect, path);
}

QRegion RoundedTopRect(const QRect &rect, int radius)
{
    const QRectF r(rect);
    // Caps the corner diameter at the shorter side: 10x40 with radius 8 gives 10 rather than 16,
    // so corners of 5.
    const qreal d = qMin<qreal>(2.0 * radius, qMin(r.width(), r.height()));
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + d / 2);
    // Angles count anticlockwise from 3 o'clock: this runs clockwise from the left edge at 180 to
    // the top at 90.
    path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    path.lineTo(r.right() - d / 2, r.top());
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return regionFromPath(rect, path);
}

} // namespace Lumafold
