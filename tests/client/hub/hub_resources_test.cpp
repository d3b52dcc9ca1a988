// Every picture and style sheet the client names by resource path loads.
// The list is read from the client's own sources, so that a path added to
// the code without its picture fails here, not as a blank icon on screen.

#include "ClientTestSupport.h"

#include "data-set-browsing/BrowsingResources.h"
#include "data-set-creation/CreationResources.h"
#include "data-set-management/DataSetResources.h"
#include "hub/widgets/WidgetResources.h"
#include "mark-editing/MarkEditingResources.h"
#include "media-viewer/MediaViewerResources.h"
#include "shell/ShellResources.h"
#include "tags/TagResources.h"
#include "training/TrainingResources.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QMovie>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char kPictureFolder[] = ":/picture/Resources/picture/";

// Path -> the first source line that names it.
QMap<QString, QString> pathsNamedByTheClient()
{
    // Whole paths, also inside style sheets and forms; a path with a "%"
    // is composed at run time and is listed with its parts below.
    const QRegularExpression whole(QStringLiteral(R"re(:/[^"'\s()\\;%]+?\.(?:png|svg|gif|jpg|qss))re"));
    // A bare picture name in code is joined to the client's picture folder.
    const QRegularExpression bare(QStringLiteral(R"re("([^"/:\s%\\]+\.(?:png|svg|gif|jpg))")re"));
    QMap<QString, QString> named;
    const QString root = QStringLiteral(TALVERO_SOURCE_DIR "/client");
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui"),
                              QStringLiteral("*.qss")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        const bool code = !path.endsWith(QLatin1String(".ui")) && !path.endsWith(QLatin1String(".qss"));
        for (int line = 1; !stream.atEnd(); ++line) {
            const QString text = stream.readLine();
            const QString where = path.mid(root.size() + 1) + QLatin1Char(':') + QString::number(line);
            for (auto it = whole.globalMatch(text); it.hasNext();)
                named.insert(it.next().captured(0), where);
            for (auto it = bare.globalMatch(text); code && it.hasNext();)
                named.insert(QLatin1String(kPictureFolder) + it.next().captured(1), where);
        }
    }
    // The tag side bar's expand arrow: ":/GuiPublic/Common/%1%2.svg".
    for (const char *name : {"common_angle_down_sm", "common_angle_right_sm"}) {
        for (const char *look : {"", "_f"})
            named.insert(QStringLiteral(":/GuiPublic/Common/%1%2.svg").arg(QLatin1String(name), QLatin1String(look)),
                         QStringLiteral("tags/MarkSiderSubctrl.cpp"));
    }
    return named;
}

}  // namespace

TEST(ClientResources, EveryPathTheClientNamesLoads)
{
    initBrowsingResources();
    initCreationResources();
    initDataSetResources();
    initWidgetResources();
    initMarkEditingResources();
    initMediaViewerResources();
    initShellResources();
    initTagResources();
    initTrainingResources();
    // The library's pictures come from the program folder's rcc file.
    clienttest::ScopedBaseStyle style;
    ASSERT_TRUE(style.ok());

    const QMap<QString, QString> named = pathsNamedByTheClient();
    ASSERT_GT(named.size(), 100);
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const QString &path = it.key();
        const std::string where = it.value().toStdString();
        const bool exists = QFile::exists(path);
        EXPECT_TRUE(exists) << path.toStdString() << " named at " << where;
        if (!exists || path.endsWith(QLatin1String(".qss")))
            continue;
        QImageReader reader(path);
        EXPECT_FALSE(reader.read().isNull())
            << path.toStdString() << " named at " << where << ": " << reader.errorString().toStdString();
    }
}

namespace {

// What a picture puts on screen: the share of its pixels that show ink
// (coloured or dark, on white) and how many distinct opaque colours it has.
struct Ink
{
    double share = 0;
    int colours = 0;
};

Ink inkOf(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int ink = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            if (pixel.alpha() < 128)
                continue;
            colours.insert(qRgb(pixel.red() & 0xE0, pixel.green() & 0xE0, pixel.blue() & 0xE0));
            if (pixel.hsvSaturation() > 60 || qGray(pixel.rgb()) < 160)
                ++ink;
        }
    }
    return {double(ink) / std::max(1, image.width() * image.height()), int(colours.size())};
}

// The last frame of an animation, as a card shows it while still.
QImage lastFrame(const QString &path)
{
    QMovie movie(path);
    movie.setCacheMode(QMovie::CacheAll);
    if (movie.frameCount() < 1 || !movie.jumpToFrame(movie.frameCount() - 1))
        return QImage();
    return movie.currentImage();
}

}  // namespace

// Pictures that stand for something draw it: a lock, the empty tag list, a
// video card; not a bare square or a flat patch of one colour.
TEST(ClientResources, PicturesDrawWhatTheyStandFor)
{
    initTagResources();
    const QString videos = QStringLiteral(TALVERO_SOURCE_DIR "/client/LOGINVIDEO/");
    const struct
    {
        QString path;
        bool animation;
        double minShare;
    } cases[] = {
        {QStringLiteral(":/picture/Resources/picture/ico_clock.png"), false, 0.15},
        {QStringLiteral(":/picture/Resources/picture/ico_clock_gary.png"), false, 0.15},
        {QStringLiteral(":/picture/Resources/picture/ico_unclock.png"), false, 0.15},
        {QStringLiteral(":/picture/Resources/picture/ico_unclock_gary.png"), false, 0.15},
        {QStringLiteral(":/picture/Resources/picture/default_tag.png"), false, 0.03},
        {videos + QStringLiteral("videoClassfication.gif"), true, 0.3},
        {videos + QStringLiteral("videoBehavior.gif"), true, 0.3},
    };
    for (const auto &c : cases) {
        const QImage picture = c.animation ? lastFrame(c.path) : QImage(c.path);
        ASSERT_FALSE(picture.isNull()) << c.path.toStdString();
        const Ink ink = inkOf(picture);
        EXPECT_GE(ink.share, c.minShare) << c.path.toStdString();
        EXPECT_GE(ink.colours, 2) << c.path.toStdString();
    }
}
