// The SVG icons of a Lumafold program keep what they rendered, and render
// exactly as Qt's own SVG icon engine does.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QIconEnginePlugin>
#include <QImage>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPluginLoader>
#include <QTemporaryDir>

namespace {

QByteArray square(const char *colour)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
                      "<circle cx=\"8\" cy=\"8\" r=\"7\" fill=\"")
        + colour + "\"/></svg>";
}

bool write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Qt's own engine, straight from its plug-in.
QIcon qtOwnIcon(const QString &path)
{
    static QIconEnginePlugin *const factory = []() -> QIconEnginePlugin * {
        QPluginLoader loader(QLibraryInfo::location(QLibraryInfo::PluginsPath) + QStringLiteral("/iconengines/libqsvgicon.so"));
        return qobject_cast<QIconEnginePlugin *>(loader.instance());
    }();
    return factory ? QIcon(factory->create(path)) : QIcon();
}

QImage painted(const QIcon &icon, const QRect &rect, QIcon::Mode mode, Qt::Alignment alignment)
{
    QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 240));
    QPainter painter(&image);
    icon.paint(&painter, rect, alignment, mode, QIcon::Off);
    return image;
}

// The programs run with the shared pixmap cache at 1 KB (the thumbnails set
// it): nothing a renderer made is kept there.
class KeptSvgIcons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_limit = QPixmapCache::cacheLimit();
        QPixmapCache::setCacheLimit(1);
        ASSERT_TRUE(m_folder.isValid());
    }
    void TearDown() override { QPixmapCache::setCacheLimit(m_limit); }

    QString file(const QString &name, const char *colour)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(write(path, square(colour)));
        return path;
    }

    QTemporaryDir m_folder;
    int m_limit = 0;
};

TEST_F(KeptSvgIcons, ADrawnIconIsNotRenderedAgainAtTheSameSizeAndMode)
{
    const QString path = file(QStringLiteral("dot.svg"), "#ff0000");
    const QIcon icon(path);
    const QRect rect(10, 10, 40, 40);
    const QImage first = painted(icon, rect, QIcon::Normal, Qt::AlignCenter);
    const qint64 firstKey = icon.pixmap(QSize(40, 40)).cacheKey();
    // Rendered again, the icon would show the file's new colour.
    ASSERT_TRUE(write(path, square("#0000ff")));
    EXPECT_EQ(painted(icon, rect, QIcon::Normal, Qt::AlignCenter), first);
    EXPECT_EQ(icon.pixmap(QSize(40, 40)).cacheKey(), firstKey);
    // A size or mode not drawn before is rendered, from the file as it is now.
    EXPECT_NE(painted(icon, QRect(10, 10, 30, 30), QIcon::Normal, Qt::AlignCenter).pixelColor(25, 25), first.pixelColor(30, 30));
}

TEST_F(KeptSvgIcons, AFileAddedForAModeReplacesWhatWasKeptAndACopyKeepsItsOwn)
{
    QIcon icon(file(QStringLiteral("normal.svg"), "#ff0000"));
    const QColor before = icon.pixmap(QSize(20, 20), QIcon::Active).toImage().pixelColor(10, 10);
    QIcon copy = icon;
    copy.addFile(file(QStringLiteral("active.svg"), "#00ff00"), QSize(), QIcon::Active);
    EXPECT_EQ(copy.pixmap(QSize(20, 20), QIcon::Active).toImage().pixelColor(10, 10), QColor(0, 255, 0));
    EXPECT_EQ(icon.pixmap(QSize(20, 20), QIcon::Active).toImage().pixelColor(10, 10), before);
    icon.addFile(m_folder.filePath(QStringLiteral("active.svg")), QSize(), QIcon::Active);
    EXPECT_EQ(icon.pixmap(QSize(20, 20), QIcon::Active).toImage().pixelColor(10, 10), QColor(0, 255, 0));
}

// Every SVG the programs ship, as Qt's engine draws it: sizes, modes, the
// size asked for and the drawing into a rectangle with an alignment.
TEST_F(KeptSvgIcons, EveryShippedSvgLooksAsQtsOwnEngineDrawsIt)
{
    ASSERT_FALSE(qtOwnIcon(file(QStringLiteral("probe.svg"), "#000")).isNull()) << "Qt's SVG icon plug-in is missing";
    int compared = 0;
    for (const char *folder : {"/platform/lumafold/resources", "/client"}) {
        QDirIterator files(QStringLiteral(TALVERO_SOURCE_DIR) + QLatin1String(folder), {QStringLiteral("*.svg")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QIcon ours(path);
            const QIcon qts = qtOwnIcon(path);
            ASSERT_EQ(ours.isNull(), qts.isNull()) << qPrintable(path);
            for (const QSize &size : {QSize(16, 16), QSize(38, 24), QSize(7, 30)}) {
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                    // Twice: what was kept is what was rendered.
                    for (int round = 0; round < 2; ++round) {
                        EXPECT_EQ(ours.actualSize(size, mode), qts.actualSize(size, mode)) << qPrintable(path);
                        EXPECT_EQ(ours.pixmap(size, mode).toImage(), qts.pixmap(size, mode).toImage()) << qPrintable(path);
                        const QRect rect(QPoint(5, 3), size);
                        EXPECT_EQ(painted(ours, rect, mode, Qt::AlignRight | Qt::AlignBottom),
                                  painted(qts, rect, mode, Qt::AlignRight | Qt::AlignBottom))
                            << qPrintable(path);
                    }
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 12 * 100);
}

} // namespace
