/*
 * Keeps paths and decoded pictures in two maps under the same item numbers and paints from them.
 * Short lists are decoded at once; from kLazyThreshold paths on, setImagesMap() leaves the
 * pictures empty and emits signalLoadNeedPicture(), so that the receiver can call loadPixmap()
 * with the numbers in view. paint() looks the picture up by the index's ItemNumberRole and falls
 * back to the empty pixmap when it is absent or null. The ticker does not paint; it emits
 * signalUpdateMoive() for a view to repaint.
 */
#include "hub/widgets/PCFilePreviewDelegate.h"
#include "CKeptText.h"

#include "hub/ClientConstants.h"

#include "hub/widgets/WidgetResources.h"

#include "Tarnet.h"

#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTimer>

namespace ShareWidget {

namespace {
constexpr int kTickerMs = 200;
constexpr int kDeleteIconSize = 24;
constexpr int kButtonSquare = 42;
const QColor kSelectionColour(QStringLiteral("#3569F4"));
const QColor kEmptyFill(QStringLiteral("#f5f5f5"));

QString twoDigits(int value)
{
    return value < 10 ? QStringLiteral("0%1").arg(value) : QStringLiteral("%1").arg(value);
}
} // namespace

PCFilePreviewDelegate::PCFilePreviewDelegate(QObject *parent)
    : NormalDelegate(parent)
{
    initWidgetResources();
    m_markedIcon = QPixmap(QStringLiteral(":/picture/Resources/picture/tag_vedio_marked.png"));
    m_unmarkedIcon = QPixmap(QStringLiteral(":/picture/Resources/picture/tag_vedio_unmark.png"));
    m_alarmIcon = QPixmap(QStringLiteral(":/picture/Resources/picture/img_task_alarm.svg"));
    m_deleteIcon = QPixmap(QStringLiteral(":/picture/Resources/picture/mark_delete.png"));
    rebuildMask();
    // Each strip repaints on its own ticker, so showing or hiding one strip
    // never starts or stops another one's repaints.
    m_ticker = new QTimer(this);
    m_ticker->setInterval(kTickerMs);
    connect(m_ticker, &QTimer::timeout, this, &PCFilePreviewDelegate::signalUpdateMoive);
}

QString PCFilePreviewDelegate::rowLabel(int row)
{
    return row <= 8 ? QStringLiteral("0%1").arg(row + 1) : QStringLiteral("%1").arg(row + 1);
}

QString PCFilePreviewDelegate::frameTimeText(const QTime &time)
{
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute()) + QLatin1Char(':')
           + twoDigits(time.second());
}

QImage PCFilePreviewDelegate::decode(const QString &path, int number, const char *function) const
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Formats that can (JPEG) decode straight at the item's size: a fraction
    // of the work of a full decode on the GUI thread.
    if (reader.supportsOption(QImageIOHandler::ScaledSize) && m_itemWidth > 0 && m_itemHeight > 0)
        reader.setScaledSize(QSize(m_itemWidth, m_itemHeight));
    QImage image = reader.read();
    if (image.isNull()) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] load picture failed,%d, %s", function, __LINE__, number,
                  path.toUtf8().constData());
        return QImage();
    }
    // Brings formats without scaled decoding to the item size too. The picture is stretched to
    // fit, its aspect ratio ignored.
    return image.scaled(m_itemWidth, m_itemHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void PCFilePreviewDelegate::setImagesMap(const QMap<int, QString> &paths)
{
    m_pathMap = paths;
    m_pictureMap.clear();
    // Set before the signal below, because PCFilePreviewWidget's slot tests isLazy() and returns
    // early when it is false. With 29 paths the pictures are decoded here, with 30 they are not.
    m_lazy = paths.size() >= kLazyThreshold;
    if (m_lazy) {
        emit signalLoadNeedPicture();
        return;
    }
    for (auto it = m_pathMap.cbegin(); it != m_pathMap.cend(); ++it)
        m_pictureMap.insert(it.key(), decode(it.value(), it.key(), "ShareWidget::PCFilePreviewDelegate::setImagesMap"));
}

void PCFilePreviewDelegate::loadPixmap(QList<int> numbers)
{
    QSet<int> wanted;
    for (int number : qAsConst(numbers)) {
        if (!m_pathMap.contains(number))
            continue;
        wanted.insert(number);
        // A failed decode is stored as a null picture, so it is not tried again while its number
        // stays in the window.
        if (!m_pictureMap.contains(number))
            m_pictureMap.insert(number, decode(m_pathMap.value(number), number,
                                               "ShareWidget::PCFilePreviewDelegate::loadPixmap"));
    }
    // Drops the pictures that left the window, which bounds the memory a long list takes;
    // scrolling back decodes them again. erase() returns the next valid iterator, so ++it belongs
    // to the other branch alone.
    for (auto it = m_pictureMap.begin(); it != m_pictureMap.end();) {
        if (wanted.contains(it.key()))
            ++it;
        else
            it = m_pictureMap.erase(it);
    }
}

int PCFilePreviewDelegate::appendImage(const QString &path)
{
    // One number for the path and its picture, so that a picture that fails
    // keeps its place and the ones after it land on their own items.
    const int number = (m_pathMap.isEmpty() ? 0 : m_pathMap.lastKey()) + 1;
    QImage image = decode(path, number, "ShareWidget::PCFilePreviewDelegate::appendImage");
    QString storedPath = path;
    // The fallback's path is stored as well, so a later loadPixmap() of this number decodes the
    // fallback and not the broken file. The fallback picture keeps its own size here; paint()
    // stretches it into the thumbnail.
    if (image.isNull() && !m_fallbackPath.isEmpty()) {
        QImage fallback;
        if (fallback.load(m_fallbackPath)) {
            image = fallback;
            storedPath = m_fallbackPath;
        }
    }
    m_pathMap.insert(number, storedPath);
    m_pictureMap.insert(number, image);
    return number;
}

void PCFilePreviewDelegate::replacePath(const QString &path, int number)
{
    m_pathMap.insert(number, path);
    // In a lazy list, a number without an entry is outside the loaded window; loadPixmap() reads
    // the new path once it comes into view.
    if (m_pictureMap.contains(number))
        m_pictureMap.insert(number, decode(path, number, "ShareWidget::PCFilePreviewDelegate::replacePath"));
}

void PCFilePreviewDelegate::clearImages()
{
    m_pathMap.clear();
    m_pictureMap.clear();
}

void PCFilePreviewDelegate::setItemSize(int width, int height, int spacing)
{
    // Pictures already decoded keep their old size and are stretched when painted. The mask is
    // drawn unscaled, so it has to be rebuilt.
    m_itemWidth = width;
    m_itemHeight = height;
    m_spacing = spacing;
    rebuildMask();
}

void PCFilePreviewDelegate::setMaskColor(const QColor &colour)
{
    m_maskColour = colour;
    rebuildMask();
}

void PCFilePreviewDelegate::rebuildMask()
{
    // At least 1x1, since a pixmap with a zero side is null and cannot be filled.
    m_maskPixmap = QPixmap(std::max(m_itemWidth, 1), std::max(m_itemHeight, 1));
    m_maskPixmap.fill(Qt::transparent);
    m_maskPixmap.fill(m_maskColour);
}

void PCFilePreviewDelegate::setEmptyPixmap(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    // For an 82x49 item, a 100x40 pixmap is stretched to 82x49, while a 40x40 one stays as it is
    // and gets centred. The item size of this moment counts, so setItemSize() belongs before this
    // call.
    if (pixmap.width() > m_itemWidth || pixmap.height() > m_itemHeight)
        m_emptyPixmap = pixmap.scaled(m_itemWidth, m_itemHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    else
        m_emptyPixmap = pixmap;
}

void PCFilePreviewDelegate::setTickerRunning(bool running)
{
    if (running)
        m_ticker->start();
    else
        m_ticker->stop();
}

bool PCFilePreviewDelegate::isTickerRunning() const
{
    return m_ticker->isActive();
}

void PCFilePreviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const bool selected = itemState(option, index).selected;
    const QRect thumb(option.rect.x() + m_spacing, option.rect.y(), m_itemWidth, m_itemHeight);
    // The view uses one painter for its items, so pen, brush and font must not leak into the next
    // one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);

    const int number = index.data(ItemNumberRole).toInt();
    const QImage image = m_pictureMap.value(number);
    if (!image.isNull()) {
        painter->drawImage(thumb, image);
        if (!selected)
            painter->drawPixmap(thumb.topLeft(), m_maskPixmap);
        if (m_showStateIcons) {
            const QPixmap &state = index.data(ItemMarkedRole).toBool() ? m_markedIcon : m_unmarkedIcon;
            painter->drawPixmap(thumb.topLeft(), state);
            if (index.data(ItemAlarmRole).toBool())
                painter->drawPixmap(thumb.right() + 1 - m_alarmIcon.width(), thumb.bottom() + 1 - m_alarmIcon.height(),
                                    m_alarmIcon);
            // Painted after the alarm icon in the same corner, so it lies on top when both roles
            // are set.
            if (index.data(ItemDeleteRole).toBool())
                painter->drawPixmap(QRect(thumb.right() + 1 - kDeleteIconSize, thumb.bottom() + 1 - kDeleteIconSize,
                                          kDeleteIconSize, kDeleteIconSize),
                                    m_deleteIcon);
            QFont labelFont(QStringLiteral("Segoe UI"));
            labelFont.setPixelSize(12);
            painter->setFont(labelFont);
            painter->setPen(QColor(QStringLiteral("#FFFFFF")));
            Lumafold::drawKeptText(painter, QRect(thumb.left() + 3, thumb.top(), thumb.width() - 3, 14),
                              Qt::AlignLeft | Qt::AlignVCenter, rowLabel(index.row()));
        }
        // value() gives a null QTime for a number without a time, and nothing is drawn. Midnight
        // is a valid time and shows as 00:00:00.
        const QTime time = m_frameTimes.value(number);
        if (time.isValid() && !time.isNull()) {
            QFont timeFont(QStringLiteral("Segoe UI"));
            timeFont.setPixelSize(10);
            painter->setFont(timeFont);
            painter->setPen(QColor(255, 255, 255, 229));
            const QString text = frameTimeText(time);
            const int textWidth = QFontMetrics(timeFont).horizontalAdvance(text);
            // QRect::right() is one pixel short of the edge, hence the + 1. For a thumbnail at x 3
            // and 82 wide the edge is 85; a 50 px text gets the band from 32 to 82, 3 px clear of
            // the edge.
            const int right = thumb.right() + 1 - 3;
            const QRect band(thumb.right() + 1 - (textWidth + 3), thumb.bottom() + 1 - 14,
                             right - (thumb.right() + 1 - (textWidth + 3)), 11);
            Lumafold::drawKeptText(painter, band, Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    } else if (!m_emptyPixmap.isNull()) {
        QPainterPath rounded;
        rounded.addRoundedRect(thumb, 10, 10);
        painter->fillPath(rounded, kEmptyFill);
        const QPoint origin(thumb.x() + (thumb.width() - m_emptyPixmap.width()) / 2,
                            thumb.y() + (thumb.height() - m_emptyPixmap.height()) / 2);
        painter->drawPixmap(origin, m_emptyPixmap);
    }

    // Outside the picture branches, so an item without a picture shows its selection too. The 2 px
    // pen is centred on the line, and the 1 px inset keeps it within the thumbnail.
    if (selected) {
        painter->setPen(QPen(kSelectionColour, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(thumb.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

int PCFilePreviewDelegate::buttonRoleAt(QPoint pos, QStyleOptionViewItem option, QModelIndex /*index*/) const
{
    // At the default width of 82 the square starts 38 px into the cell; -1 tells the caller that
    // no button was hit.
    const QRect square(option.rect.x() + m_itemWidth - 44, option.rect.y() + 20, kButtonSquare, kButtonSquare);
    return square.contains(pos) ? ItemButtonRole : -1;
}

} // namespace ShareWidget
