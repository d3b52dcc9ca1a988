// fake Marquell: plays the annotation tool for the client's tests.
//
// Beside the executable it reads "fake_marquell_plan.json":
//   {"folder": "/abs/D", "file": "/abs/F.jpg", "writeResult": true, "holdMs": 0}
// and then, like the real tool:
//   - reads "./shape_type.txt" and "./Config/AlgorithmEvent.xml" relative to
//     its working folder, and writes what it found to "fake_marquell_seen.json";
//   - writes the annotation file of the folder ("D/Result/<name of D>.json")
//     and of the file ("Result/<base name of F>.json" beside F) unless
//     "writeResult" is false;
//   - stays "holdMs" milliseconds (a user at work), then writes
//     "prev_open_path.txt" (line 1 the folder, line 2 the file) and exits.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QXmlStreamReader>

namespace {

QJsonObject readPlan(const QString &folder)
{
    QFile file(folder + QStringLiteral("/fake_marquell_plan.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// What the configuration in the working folder holds, as the tool reads it.
QJsonObject readConfiguration()
{
    QJsonObject seen;
    seen.insert(QStringLiteral("workingFolder"), QDir::currentPath());
    QFile shape(QStringLiteral("./shape_type.txt"));
    if (shape.open(QIODevice::ReadOnly))
        seen.insert(QStringLiteral("shape"), QString::fromUtf8(shape.readLine()).trimmed());
    QFile events(QStringLiteral("./Config/AlgorithmEvent.xml"));
    QJsonArray pages;
    bool formatOk = false;
    if (events.open(QIODevice::ReadOnly)) {
        QXmlStreamReader xml(&events);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("FormatVersion"))
                formatOk = xml.readElementText() == QLatin1String("1.0");
            else if (xml.name() == QLatin1String("TagFilePath"))
                pages.append(xml.readElementText());
        }
        seen.insert(QStringLiteral("wellFormed"), !xml.hasError());
    }
    seen.insert(QStringLiteral("formatOk"), formatOk);
    seen.insert(QStringLiteral("pages"), pages);
    return seen;
}

void writeMarkFile(const QString &resultFolder, const QString &name, const QString &media)
{
    QDir().mkpath(resultFolder);
    // The frames sit in the channel's "VideoInfo", as the real tool and
    // the core's reader have them.
    QJsonObject value;
    value.insert(QStringLiteral("FrameNum"), 1);
    QJsonObject frame;
    frame.insert(QStringLiteral("value"), value);
    QJsonObject channel;
    QJsonObject info;
    info.insert(QStringLiteral("FilePath"), media);
    info.insert(QStringLiteral("mapFrameInfos"), QJsonArray{frame});
    channel.insert(QStringLiteral("VideoInfo"), info);
    QJsonObject calib;
    calib.insert(QStringLiteral("VideoChannels"), QJsonArray{channel});
    QJsonObject root;
    root.insert(QStringLiteral("calibInfo"), calib);
    QFile file(resultFolder + QLatin1Char('/') + name + QStringLiteral(".json"));
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(root).toJson());
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString toolFolder = QCoreApplication::applicationDirPath();
    const QJsonObject plan = readPlan(toolFolder);

    QFile seen(toolFolder + QStringLiteral("/fake_marquell_seen.json"));
    if (seen.open(QIODevice::WriteOnly))
        seen.write(QJsonDocument(readConfiguration()).toJson());
    seen.close();

    const QString folder = plan.value(QStringLiteral("folder")).toString();
    const QString file = plan.value(QStringLiteral("file")).toString();
    if (plan.value(QStringLiteral("writeResult")).toBool(true)) {
        if (!folder.isEmpty())
            writeMarkFile(folder + QStringLiteral("/Result"), QFileInfo(folder).fileName(), folder);
        if (!file.isEmpty()) {
            const QFileInfo info(file);
            writeMarkFile(info.path() + QStringLiteral("/Result"), info.completeBaseName(), file);
        }
    }
    QThread::msleep(static_cast<unsigned long>(plan.value(QStringLiteral("holdMs")).toInt(0)));

    QFile prev(toolFolder + QStringLiteral("/prev_open_path.txt"));
    if (prev.open(QIODevice::WriteOnly))
        prev.write((folder + QLatin1Char('\n') + file + QLatin1Char('\n')).toUtf8());
    return 0;
}
