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

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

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
