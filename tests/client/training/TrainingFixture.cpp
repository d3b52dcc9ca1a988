/*
 * Prepares and cleans up the surroundings for tests of the training page. SetUp puts an
 * application-type file into a temporary folder and makes that the working folder; the helpers
 * then put models and tagged data sets on the fake platform. Records shared with the fake are
 * changed under its mutex. page() builds the page on first use, and TearDown takes things apart in
 * an order that leaves no pointer to it behind.
 */
#include "TrainingFixture.h"
#include "ClientTestSupport.h"

#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"
#include "hub/CApplicationTypeModel.h"
#include "training/CTrainModelMainPage.h"

#include "CModalTipDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <mutex>

// The base runs first because the folder m_dir comes from it. The old working folder is noted
// before the switch so that TearDown can return to it.
void TrainingFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(DataSetWorkspaceFixture::SetUp());
    m_previousFolder = QDir::currentPath();
    writeApplyTypes(applyTypeXml());
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    m_watches.reset(new QObject);
}

// The watches go first, so no timer can act on a dialog during the cleanup. The tip singleton lets
// go of the page before the page is destroyed, and the working folder is restored before the base
// cleans up.
void TrainingFixture::TearDown()
{
    m_watches.reset();
    ShowMessageTip::instance()->setMainWidget(nullptr);
    m_page.reset();
    clienttest::settle();
    QDir::setCurrent(m_previousFolder);
    DataSetWorkspaceFixture::TearDown();
}

// Gives every section the same groups, so a test finds the same targets whichever kind it picks.
QByteArray TrainingFixture::applyTypeXml()
{
    static const char *const kSections[] = {"单标签分类", "单检测", "混合", "多标签分类", "混合检测",
                                            "图像文字识别", "视频分类", "视频行为分析", "图像比对"};
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config>\n";
    for (const char *section : kSections) {
        text += QByteArray("<Section Describe=\"") + section + "\">\n";
        text += "<Group Describe=\"云服务\" PlatformValue=\"1\" VersionValue=\"\" MarkType=\"\">"
                "<Target Describe=\"云服务\" PlatformValue=\"1\" VersionValue=\"1\" MarkType=\"1\"/></Group>\n";
        text += "<Group Describe=\"NVR\" PlatformValue=\"\" VersionValue=\"\" MarkType=\"\">"
                "<Target Describe=\"NVR-R2\" PlatformValue=\"3\" VersionValue=\"\" MarkType=\"1\">"
                "<Version Describe=\"VEXO_V1.0\" PlatformValue=\"3\" VersionValue=\"1\" MarkType=\"1\"/>"
                "<Version Describe=\"VEXO_V2.0\" PlatformValue=\"3\" VersionValue=\"2\" MarkType=\"1\"/></Target>"
                "<Target Describe=\"NVR-W8\" PlatformValue=\"10\" VersionValue=\"2\" MarkType=\"1\"/>"
                "<Target Describe=\"子类型\" PlatformValue=\"8\" VersionValue=\"2\" MarkType=\"1\" chlidType=\"1\" parType=\"2\"/>"
                "</Group>\n";
        text += "</Section>\n";
    }
    text += "</Config>\n";
    return text;
}

void TrainingFixture::writeApplyTypes(const QByteArray &text)
{
    QFile file(m_dir.path() + QLatin1Char('/') + QString::fromLatin1(CApplicationTypeModel::kConfigFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(text.size(), file.write(text));
}

// Adds the record under the lock and then refreshes the core's cache for that kind. The id is
// copied out inside the lock because the reference points into the shared records.
int TrainingFixture::addModel(int kind, const std::string &name, int versions,
                              const std::function<void(FakeModel &)> &edit)
{
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeModel &model = m_fake.state().records.addModel(kind, name, versions);
        if (edit)
            edit(model);
        id = model.id;
    }
    // Called after the lock has ended, so the refresh never runs while this thread holds the
    // fake's mutex.
    CDataCenter::instance()->updateModelList(static_cast<MODEL_TYPE>(kind));
    return id;
}

int TrainingFixture::addTaggedSet(const std::string &name, DATASET_TYPE type, DATASET_BIRD_TYPE bird, int pictures,
                                  int taggingMode, const std::vector<FakeTagNode> &tags)
{
    // addDataSet runs before the mutex is taken; the lock covers only the direct changes to the
    // records.
    const int id = addDataSet(name, type, bird, 0, pictures);
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    if (FakeDataSet *set = m_fake.state().records.findDataSet(id))
        set->taggingMode = taggingMode;
    FakeContent::of(m_fake.state()).dataSets[id].labels = tags;
    return id;
}

FakeTagNode TrainingFixture::tag(const std::string &id, const std::string &name, int pictures, int marked,
                                 std::vector<FakeTagNode> children)
{
    FakeTagNode node;
    node.id = id;
    node.name = name;
    node.fileNum = pictures;
    node.labelImgNum = marked;
    node.children = std::move(children);
    return node;
}

// The type is set on each call but the page is built only once: a later call with another type
// returns the same page.
CTrainModelMainPage *TrainingFixture::page(int applicationType)
{
    CDataCenter::instance()->setApplicationType(applicationType);
    if (!m_page) {
        m_page.reset(new CTrainModelMainPage(nullptr));
        m_page->resize(1600, 900);
        m_page->show();
        ShowMessageTip::instance()->setMainWidget(m_page.get());
    }
    return m_page.get();
}

// Polls every 10 ms, because a modal dialog blocks the test in its own event loop, where the timer
// still fires. Must be called before the step that opens the dialog.
void TrainingFixture::onNextModal(std::function<void(QDialog *)> inDialog)
{
    auto *timer = new QTimer(m_watches.get());
    QObject::connect(timer, &QTimer::timeout, [timer, inDialog] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before inDialog runs, since that may process events and would otherwise be
        // entered again for the same dialog.
        timer->stop();
        timer->deleteLater();
        inDialog(dialog);
    });
    timer->start(10);
}

// Gives each visible notice as "title|text"; hidden dialogs that still exist under the owner are
// left out.
QStringList TrainingFixture::shownNotices(const QWidget *owner)
{
    QStringList notices;
    for (Lumafold::CModalTipDialog *dialog : owner->findChildren<Lumafold::CModalTipDialog *>()) {
        if (dialog->isVisible())
            notices << dialog->contentTitle() + QLatin1Char('|') + dialog->contentText();
    }
    return notices;
}
