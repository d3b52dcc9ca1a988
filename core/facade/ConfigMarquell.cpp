/*
 * Prepares and runs an external annotation program that is configured through files. configTag
 * turns a data set's tags into numbered XML pages, an index that names them in order and a
 * one-character shape file; openMarquell then starts the program in that folder. When the process
 * ends, onFinished reads the path file found there, announces the matching annotation file if one
 * exists, and then the end itself. stop ends the process with its signals blocked, so neither
 * announcement follows. All starts share the one QProcess made in the constructor, so one program
 * runs at a time.
 */
#include "ConfigMarquell.h"

#include "CPublicData.h"
#include "DataSetDefine.h"
#include "FacadeTexts.h"
#include "Tarnet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <QXmlStreamWriter>

#include <functional>
#include <vector>

using namespace FacadeTexts;

namespace {

const char kGeneralPage[] = "General_Tag.xml";
// configTag lists this page for an OCR set but does not write it. The sweep for old pages looks
// for names beginning with "Tag_", so a copy in the page folder survives it.
const char kOcrPage[] = "OCR_mark_config.xml";
const char kPagePrefix[] = "Tag_";
// Applies to each of the two waits in stop, which can therefore block for about twice this time.
const int kStopWaitMs = 3000;

// One property page: the page's name and description, and the choices of
// each of its tags (empty for a page without tags).
struct PageSpec
{
    QString name;
    struct Choice
    {
        QString name;
        QStringList values;
    };
    std::vector<Choice> choices;
};

// Writes through a temporary file, so that the tool never reads half a file.
bool writeFile(const QString &path, const std::function<void(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        TARNET_LOG(TARNET_ERROR, kModule, "cannot write %s: %s", path.toUtf8().constData(),
                   file.errorString().toUtf8().constData());
        return false;
    }
    write(file);
    // commit renames the temporary file over the target. After a failed write it returns false and
    // the earlier file stays as it was.
    return file.commit();
}

// Leaves the root element open: the caller adds its content and closes the root, at the latest
// through writeEndDocument.
void startXml(QXmlStreamWriter &xml, const char *root)
{
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement(QString::fromLatin1(root));
    xml.writeTextElement(QStringLiteral("FormatVersion"), QStringLiteral("1.0"));
}

bool writeAlgorithmEvent(const QString &path, const QStringList &pageFiles)
{
    // Capturing by reference holds here because writeFile calls the function before it returns.
    return writeFile(path, [&](QIODevice &device) {
        QXmlStreamWriter xml(&device);
        startXml(xml, "AlgorithmEvent");
        xml.writeStartElement(QStringLiteral("Algorithm"));
        xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("标注"));
        xml.writeAttribute(QStringLiteral("Descript"), QStringLiteral("标注"));
        xml.writeAttribute(QStringLiteral("Value"), QStringLiteral("1"));
        xml.writeStartElement(QStringLiteral("Tags"));
        for (const QString &file : pageFiles)
            xml.writeTextElement(QStringLiteral("TagFilePath"), QStringLiteral("ProperyConfig/") + file);
        xml.writeEndElement();
        xml.writeEndElement();
        // The two calls above close Tags and Algorithm; this one also closes the root that
        // startXml opened.
        xml.writeEndDocument();
    });
}

bool writePage(const QString &path, const QString &name, const QString &description, bool display,
               const std::vector<PageSpec::Choice> &choices)
{
    return writeFile(path, [&](QIODevice &device) {
        QXmlStreamWriter xml(&device);
        startXml(xml, "PropertyConfig");
        xml.writeStartElement(QStringLiteral("PropertyPage"));
        xml.writeAttribute(QStringLiteral("Name"), name);
        xml.writeAttribute(QStringLiteral("Descript"), description);
        xml.writeAttribute(QStringLiteral("Display"), display ? QStringLiteral("1") : QStringLiteral("0"));
        // A page without choices gets no TagGroup element at all, rather than an empty one.
        if (!choices.empty()) {
            xml.writeStartElement(QStringLiteral("TagGroup"));
            xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("属性"));
            xml.writeAttribute(QStringLiteral("Descript"), QStringLiteral("属性"));
            xml.writeAttribute(QStringLiteral("Subtype"), QStringLiteral("0"));
            for (const PageSpec::Choice &choice : choices) {
                // An exclusive choice among the values, none chosen at first.
                xml.writeStartElement(QStringLiteral("Tag"));
                xml.writeAttribute(QStringLiteral("Name"), choice.name);
                xml.writeAttribute(QStringLiteral("Descript"), choice.name);
                xml.writeAttribute(QStringLiteral("CtrlType"), QStringLiteral("0"));
                xml.writeAttribute(QStringLiteral("Display"), QStringLiteral("1"));
                xml.writeAttribute(QStringLiteral("Default"), QString());
                for (int i = 0; i < choice.values.size(); ++i) {
                    xml.writeStartElement(QStringLiteral("SubTag"));
                    xml.writeAttribute(QStringLiteral("Name"), choice.values[i]);
                    xml.writeAttribute(QStringLiteral("Descript"), choice.values[i]);
                    // Values count from 1 in list order: the choices "a" and "b" get 1 and 2.
                    // Reordering a tag's items therefore changes the numbers they stand for.
                    xml.writeAttribute(QStringLiteral("Value"), QString::number(i + 1));
                    xml.writeEndElement();
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
    });
}

// Keeps the order of the tags, since writePage derives each SubTag's value from its position.
QStringList namesOf(const std::vector<_BasicTag_> &tags)
{
    QStringList names;
    for (const _BasicTag_ &tag : tags)
        names.append(QString::fromStdString(tag.tagName));
    return names;
}

// Text of "prev_open_path.txt": UTF-8, else GBK as the tool writes it on
// Windows.
QString decodePaths(const QByteArray &bytes)
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    // One undecodable byte rules UTF-8 out. The GBK bytes D6 D0 fail here, because D6 opens a
    // two-byte sequence that D0 cannot continue; pure ASCII paths pass and need no second attempt.
    if (state.invalidChars == 0)
        return text;
    // codecForName returns null when Qt has no such codec; the system's own encoding is the last
    // resort.
    if (QTextCodec *gbk = QTextCodec::codecForName("GBK"))
        return gbk->toUnicode(bytes);
    return QString::fromLocal8Bit(bytes);
}

// The tool's own naming: "<D>/Result/<name of D>.json" for a folder D,
// "Result/<base name of F>.json" beside a file F.
QString markFileOfFolder(QString folder)
{
    // With a slash at the end, fileName() would be empty. "/data/set/" becomes "/data/set" and
    // gives "/data/set/Result/set.json"; a lone "/" stays, has no name and gives an empty result.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString name = QFileInfo(folder).fileName();
    // A relative path would be looked up from this program's working directory, not from the
    // tool's, so it is refused.
    if (!QDir::isAbsolutePath(folder) || name.isEmpty())
        return QString();
    return folder + QStringLiteral("/Result/") + name + QStringLiteral(".json");
}

QString markFileOfFile(const QString &file)
{
    const QFileInfo info(file);
    if (!QDir::isAbsolutePath(file) || info.completeBaseName().isEmpty())
        return QString();
    // completeBaseName drops only the last suffix: "/d/a.b.jpg" gives "/d/Result/a.b.json".
    return info.path() + QStringLiteral("/Result/") + info.completeBaseName() + QStringLiteral(".json");
}

}  // namespace

ConfigMarquell::ConfigMarquell(QObject *parent)
    : QObject(parent)
    , m_process(new QProcess(this))
{
    // QOverload picks the two-argument signal, as Qt 5 has a second overload of finished.
    // onFinished takes neither argument, so a crash of the tool is handled like a normal exit.
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &ConfigMarquell::onFinished);
}

ConfigMarquell::~ConfigMarquell()
{
    // Gives the tool the chance to close on terminate; the destructor of QProcess would kill it
    // outright.
    stop();
}

QString ConfigMarquell::toolFolder()
{
    // The name is appended without a separator, so the module path has to end with one.
    return QString::fromStdString(CPublicData::getInstance()->getModulePath()) + QStringLiteral("Marquell");
}

// Works in two phases: the tags are first turned into page descriptions, and files are touched
// only once these are accepted. A refused set thus leaves an earlier configuration as it was. A
// failed write is not rolled back: files already replaced stay replaced.
bool ConfigMarquell::configTag(const _DataSetTagInfo_ &tags, MARKTYPE shape, std::string &error)
{
    std::vector<PageSpec> pages;
    bool ocr = false;
    std::string warning;
    if (tags.dataSetType == DATASET_DETECTION || tags.dataSetType == DATASET_SINGLE_CLASSIFY ||
        (tags.dataSetType == DATASET_BLEND && tags.hybridType == BIRD_TYPE_BLEND_DETECTION)) {
        for (const _BasicTag_ &tag : tags.basicTags)
            pages.push_back({QString::fromStdString(tag.tagName), {}});
    } else if (tags.dataSetType == DATASET_BLEND && tags.hybridType == BIRD_TYPE_BLEND) {
        for (const _BlendOfBlendTag_ &tag : tags.blendTags) {
            PageSpec page{QString::fromStdString(tag.tagName), {}};
            // One page per top tag, with one exclusive choice per sub-tag and the sub-tag's items
            // as its values.
            for (const _ClassifyOfBlendTag_ &subTag : tag.tags)
                page.choices.push_back({QString::fromStdString(subTag.tagName), namesOf(subTag.items)});
            pages.push_back(page);
        }
    } else if (tags.dataSetType == DATASET_BLEND && tags.hybridType == BIRD_TYPE_ONE_LEVEL) {
        for (const _ClassifyOfBlendTag_ &tag : tags.classifyTags) {
            // Only a warning: the page is still written, its choice having no values, and the text
            // reaches the caller beside a true result.
            if (tag.items.empty())
                warning = "部分一级分类标签下缺少二级分类标签";
            const QString name = QString::fromStdString(tag.tagName);
            pages.push_back({name, {{name, namesOf(tag.items)}}});
        }
    } else if (tags.dataSetType == DATASET_OCR) {
        ocr = true;
    } else {
        // error is not touched here, so a caller that wants to tell this case from the others must
        // pass in an empty text.
        return false;
    }
    // An OCR set needs no tags, as its page is not built from them.
    if (!ocr && pages.empty()) {
        error = "标签为空";
        return false;
    }

    const QString folder = toolFolder();
    const QString pageFolder = folder + QStringLiteral("/Config/ProperyConfig");
    if (!QDir().mkpath(pageFolder)) {
        error = "写入标注工具配置失败";
        return false;
    }
    // Pages of an earlier configuration would only mislead a reader.
    const QStringList stale =
        QDir(pageFolder).entryList({QString::fromLatin1(kPagePrefix) + QStringLiteral("*.xml")}, QDir::Files);
    // After a set with three tags, one with two would otherwise leave "Tag_3.xml" behind.
    for (const QString &file : stale)
        QFile::remove(pageFolder + QLatin1Char('/') + file);

    // Page files are numbered; names from the platform never become paths.
    QStringList pageFiles{QString::fromLatin1(kGeneralPage)};
    bool written = writePage(pageFolder + QLatin1Char('/') + kGeneralPage, QStringLiteral("General"),
                             QStringLiteral("通用"), false, {});
    if (ocr)
        pageFiles.append(QString::fromLatin1(kOcrPage));
    for (size_t i = 0; i < pages.size(); ++i) {
        const QString file = QString::fromLatin1(kPagePrefix) + QString::number(i + 1) + QStringLiteral(".xml");
        pageFiles.append(file);
        // The call stands before "&& written" on purpose: the other way round, one failed page
        // would keep the remaining ones from being tried.
        written = writePage(pageFolder + QLatin1Char('/') + file, pages[i].name, pages[i].name, true,
                            pages[i].choices) &&
                  written;
    }
    written = writeAlgorithmEvent(folder + QStringLiteral("/Config/AlgorithmEvent.xml"), pageFiles) && written;
    // "0" is written only for rectangles outside OCR; an OCR set gets "1" even when shape is
    // MARKTYPE_RECT.
    const QByteArray shapeText = (!ocr && shape == MARKTYPE_RECT) ? "0" : "1";
    written = writeFile(folder + QStringLiteral("/shape_type.txt"),
                        [&](QIODevice &device) { device.write(shapeText); }) &&
              written;
    if (!written) {
        error = "写入标注工具配置失败";
        return false;
    }
    if (!warning.empty())
        error = warning;
    return true;
}

bool ConfigMarquell::openMarquell()
{
    // A process that is still starting counts as running, so a quick second call cannot start it
    // twice.
    if (isRunning())
        return false;
    const QString folder = toolFolder();
    // Started in its own folder, so that its relative paths resolve there.
    m_process->setWorkingDirectory(folder);
    m_process->setProgram(folder + QStringLiteral("/Marquell"));
    m_process->setArguments({});
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->start();
    // Blocks the caller until the process is up or has failed, by default for up to 30 seconds. A
    // failed start emits no finished signal, so the return value is the only report of it.
    if (!m_process->waitForStarted()) {
        TARNET_LOG(TARNET_ERROR, kModule, "cannot start the annotation tool: %s",
                   m_process->errorString().toUtf8().constData());
        return false;
    }
    return true;
}

bool ConfigMarquell::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

void ConfigMarquell::stop()
{
    if (!isRunning())
        return;
    // Ended by us: nothing it left behind is reported.
    const QSignalBlocker quiet(m_process);
    // terminate asks and kill forces. Both waits must stay within the blocker's scope, since
    // waitForFinished emits finished itself and would run onFinished.
    m_process->terminate();
    if (!m_process->waitForFinished(kStopWaitMs)) {
        m_process->kill();
        m_process->waitForFinished(kStopWaitMs);
    }
}

void ConfigMarquell::onFinished()
{
    QFile file(toolFolder() + QStringLiteral("/prev_open_path.txt"));
    const QString path = file.open(QIODevice::ReadOnly) ? markFileOf(file.readAll()) : QString();
    if (!path.isEmpty())
        emit MarkFilePathSignal(path);
    emit MarquellFinished();
}

QString ConfigMarquell::markFileOf(const QByteArray &prevOpenPath)
{
    QStringList lines = decodePaths(prevOpenPath).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // Removes the rest of a Windows line end; other white space is kept, as it may belong to
        // the path.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // Lines "/d/set" and "/d/set/a.jpg" give the candidates "/d/set/Result/set.json" and
    // "/d/set/Result/a.json". An absent or empty line gives no candidate.
    const QString fromFolder = lines.size() > 0 && !lines[0].isEmpty() ? markFileOfFolder(lines[0]) : QString();
    const QString fromFile = lines.size() > 1 && !lines[1].isEmpty() ? markFileOfFile(lines[1]) : QString();
    const QFileInfo folderMark(fromFolder);
    const QFileInfo fileMark(fromFile);
    const bool folderExists = !fromFolder.isEmpty() && folderMark.isFile();
    const bool fileExists = !fromFile.isEmpty() && fileMark.isFile();
    // With equal times the folder's file wins.
    if (folderExists && fileExists)
        return folderMark.lastModified() >= fileMark.lastModified() ? fromFolder : fromFile;
    if (folderExists)
        return fromFolder;
    if (fileExists)
        return fromFile;
    return QString();
}
