/*
 * Gives the creation tests an annotation tool that follows a written plan, and reads back what
 * that tool was configured with. A test installs the tool before it clicks the mark button, may
 * read the configured tags or shape once the click returns, and waits for the tool's end before it
 * checks the reported path. The methods meet through files below m_dir and through the running
 * state kept by the CDataCenter singleton.
 */
#include "CreationFixture.h"

#include "data-set-creation/CMarkToolHandOff.h"
#include "hub/CDataCenter.h"

#include "CNomalMessage.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

void CreationFixture::TearDown()
{
    // A tool still running must not outlive the test's folder.
    EXPECT_TRUE(QTest::qWaitFor([]() { return !CDataCenter::instance()->IsMarquellRunning(); }, 10000))
        << "the annotation tool still ran when the test ended";
    DataSetWorkspaceFixture::TearDown();
}

QString CreationFixture::toolFolder() const
{
    return m_dir.path() + QStringLiteral("/Marquell");
}

void CreationFixture::installTool(const QJsonObject &plan)
{
    ASSERT_TRUE(QDir().mkpath(toolFolder()));
    const QString tool = toolFolder() + QStringLiteral("/Marquell");
    // QFile::copy refuses to overwrite, so a second install in one test needs the old copy gone.
    QFile::remove(tool);
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_MARQUELL_PATH), tool));
    QFile planFile(toolFolder() + QStringLiteral("/fake_marquell_plan.json"));
    ASSERT_TRUE(planFile.open(QIODevice::WriteOnly));
    planFile.write(QJsonDocument(plan).toJson());
}

QString CreationFixture::markedFolder(const QString &name)
{
    const QString folder = m_dir.path() + QStringLiteral("/work/") + name;
    QDir().mkpath(folder);
    return folder;
}

bool CreationFixture::waitForToolEnd()
{
    const bool ended = QTest::qWaitFor([]() { return !CDataCenter::instance()->IsMarquellRunning(); }, 10000);
    // The tool's report can still be queued when the running state drops, and handling it may post
    // further events, which the second pass delivers.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return ended;
}

QStringList CreationFixture::configuredTags() const
{
    QStringList names;
    QFile events(toolFolder() + QStringLiteral("/Config/AlgorithmEvent.xml"));
    if (!events.open(QIODevice::ReadOnly))
        return names;
    QXmlStreamReader xml(&events);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("TagFilePath"))
            continue;
        const QString page = xml.readElementText();
        QFile pageFile(toolFolder() + QStringLiteral("/Config/") + page);
        // The general page, and a page that cannot be read, are listed by path instead of by tag
        // name.
        if (page.endsWith(QLatin1String("General_Tag.xml")) || !pageFile.open(QIODevice::ReadOnly)) {
            names << page;
            continue;
        }
        QXmlStreamReader pageXml(&pageFile);
        while (!pageXml.atEnd()) {
            if (pageXml.readNext() == QXmlStreamReader::StartElement &&
                pageXml.name() == QLatin1String("PropertyPage")) {
                names << pageXml.attributes().value(QStringLiteral("Name")).toString();
                // The first PropertyPage names the page; later ones in the same file are ignored.
                break;
            }
        }
    }
    return names;
}

QByteArray CreationFixture::configuredShape() const
{
    QFile file(toolFolder() + QStringLiteral("/shape_type.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CreationFixture::whenDialogOpens(const char *className, std::function<void(QDialog *)> inDialog)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    const QByteArray wanted(className);
    QObject::connect(poll, &QTimer::timeout, [poll, wanted, inDialog]() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(top);
            if (dialog && dialog->isVisible() && dialog->inherits(wanted.constData())) {
                // Stopped before the callback, which may run an event loop of its own and would
                // otherwise be entered again by the next tick.
                poll->stop();
                poll->deleteLater();
                inDialog(dialog);
                return;
            }
        }
    });
    poll->start();
}

QString CreationFixture::toastText(const CMarkToolHandOff *handOff)
{
    return handOff->lastToast() ? handOff->lastToast()->msgText() : QString();
}
