#pragma once

#include "hub/widgets/NormalDelegate.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QTime>

class QTimer;

namespace ShareWidget {

// Paints the numbered thumbnails of the file preview strip and holds their
// pictures: a path per item number and, per number, the picture decoded and
// scaled to the item size (a null picture when decoding failed). With 30
// paths or more only the visible window is decoded. GUI thread only.
class PCFilePreviewDelegate : public NormalDelegate
{
    Q_OBJECT

public:
    enum Role {
        ItemNumberRole = Qt::UserRole + 1010,
        ItemButtonRole = Qt::UserRole + 1013,
        ItemMarkedRole = Qt::UserRole + 1016,
        ItemAlarmRole = Qt::UserRole + 1017,
        ItemDeleteRole = Qt::UserRole + 1018
    };
    // From this many paths on, setImagesMap decodes only what is visible.
    static constexpr int kLazyThreshold = 30;

    explicit PCFilePreviewDelegate(QObject *parent = nullptr);

    // "01" .. "09" for rows 0 to 8, then "10", "11", ...
    static QString rowLabel(int row);
    // Two digits each, "hh:mm:ss".
    static QString frameTimeText(const QTime &time);

    void setImagesMap(const QMap<int, QString> &paths);
    // Keeps exactly the pictures of these numbers, decoding the missing ones.
    void loadPixmap(QList<int> numbers);
    // Appends a path under the next number, decoded (or the fallback picture
    // when it does not decode, else a null picture). Returns that number.
    int appendImage(const QString &path);
    void replacePath(const QString &path, int number);
    void clearImages();

    void setItemSize(int width, int height, int spacing);
    int itemWidth() const { return m_itemWidth; }
    int itemHeight() const { return m_itemHeight; }
    int spacing() const { return m_spacing; }
    void setMaskColor(const QColor &colour);
    void setEmptyPixmap(const QPixmap &pixmap);
    QPixmap emptyPixmap() const { return m_emptyPixmap; }
    void setFailedPixmap(const QString &path) { m_fallbackPath = path; }
    void setShowStateIcons(bool show) { m_showStateIcons = show; }
    bool showStateIcons() const { return m_showStateIcons; }
    void setFrameTime(const QTime &time, int number) { m_frameTimes.insert(number, time); }
    void clearFrameTimes() { m_frameTimes.clear(); }
    void setTickerRunning(bool running);
    bool isTickerRunning() const;

    bool isLazy() const { return m_lazy; }
    QMap<int, QString> pathMap() const { return m_pathMap; }
    QList<int> pictureNumbers() const { return m_pictureMap.keys(); }
    bool hasPictureEntry(int number) const { return m_pictureMap.contains(number); }
    QImage picture(int number) const { return m_pictureMap.value(number); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    int buttonRoleAt(QPoint pos, QStyleOptionViewItem option, QModelIndex index) const override;

signals:
    void signalUpdateMoive();
    void signalLoadNeedPicture();

private:
    QImage decode(const QString &path, int number, const char *function) const;
    void rebuildMask();

    QMap<int, QString> m_pathMap;
    QMap<int, QImage> m_pictureMap;
    bool m_lazy = false;
    int m_itemWidth = 82;
    int m_itemHeight = 49;
    int m_spacing = 3;
    QColor m_maskColour = QColor(77, 77, 77, 100);
    QPixmap m_maskPixmap;
    bool m_showStateIcons = true;
    QPixmap m_emptyPixmap;
    QString m_fallbackPath;
    QMap<int, QTime> m_frameTimes;
    QPixmap m_markedIcon;
    QPixmap m_unmarkedIcon;
    QPixmap m_alarmIcon;
    QPixmap m_deleteIcon;
    QTimer *m_ticker = nullptr;
};

} // namespace ShareWidget
