/*
 * Extends the logged-in client with object storage, the application type file and helpers for
 * models, trainings and dialogs. Models are written into the fake's records under its mutex, and
 * the client's list is then updated through the data centre. The dialog helpers must be called
 * before the action that opens a dialog: they start a timer and return, and the timer's slot does
 * its work while the dialog's own event loop runs.
 */
#include "ModelsFixture.h"

#include "hub/CDataCenter.h"
#include "CModalTipDialog.h"
#include "hub/CApplicationTypeModel.h"

#include "FakeContent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <mutex>

void ModelsFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(LoggedInClientFixture::SetUp());
    m_storage.reset(new FakeObjectStorage(m_fake));
    std::string error;
    ASSERT_TRUE(m_storage->start(&error)) << error;
    // The screens read the application types from the working folder.
    m_previousFolder = QDir::currentPath();
    // The file is looked up by a relative name, so it is copied into the temporary folder before
    // that becomes the working folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVERO_SOURCE_DIR "/tests/client/data/TrainApplyTypeConfig.xml"),
                            path(QString::fromLatin1(CApplicationTypeModel::kConfigFile))));
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
}

void ModelsFixture::TearDown()
{
    // Leaves the temporary folder before the fixture's m_dir removes it.
    QDir::setCurrent(m_previousFolder);
    LoggedInClientFixture::TearDown();
    // TearDown also runs after a SetUp that stopped early, when the storage may not exist yet.
    if (m_storage)
        m_storage->stop();
    m_storage.reset();
}

int ModelsFixture::addModel(int kind, const std::string &name, int versions,
                            const std::function<void(FakeModel &)> &edit)
{
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeModel &model = m_fake.state().records.addModel(kind, name, versions);
        // Runs with the mutex held, so edit must not call versionIds(), setTrainingStepMs() or
        // anything else that locks it again.
        if (edit)
            edit(model);
        id = model.id;
    }
    // Called after the lock's block has closed, so the mutex is free while the client updates its
    // list.
    refresh(kind);
    return id;
}

void ModelsFixture::refresh(int kind)
{
    CDataCenter::instance()->updateModelList(static_cast<MODEL_TYPE>(kind));
}

std::vector<int> ModelsFixture::versionIds(int modelId)
{
    std::vector<int> ids;
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    // An unknown model id gives an empty list.
    if (const FakeModel *model = m_fake.state().records.findModel(modelId)) {
        for (const FakeModelVersion &version : model->versions)
            ids.push_back(version.id);
    }
    return ids;
}

void ModelsFixture::setTrainingStepMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    FakeContent::of(m_fake.state()).trainingStepMs = ms;
}

bool ModelsFixture::startTraining(const std::vector<int> &platforms, _ModelInfo_ &model)
{
    model.modelID = addModel(MODEL_DETECTION, "安全帽检测", 0);
    model.modelType = MODEL_DETECTION;
    _DataSetVerInfo_ dataSet;
    dataSet.dataSetType = DATASET_DETECTION;
    std::vector<_ApplyTypeValue_> targets(platforms.size());
    for (size_t i = 0; i < platforms.size(); ++i) {
        // One target per platform, with versions counted from 1: two platforms get versions 1 and
        // 2.
        targets[i].platform = platforms[i];
        targets[i].version = static_cast<int>(i) + 1;
    }
    std::vector<_BasicTag_> tags(1);
    tags[0].tagID = "L1";
    tags[0].fileNum = 50;
    tags[0].labelImgNum = 50;
    int code = 0;
    std::string error;
    const bool started =
        CDataCenter::instance()->TrainSingleLabelModel(targets, model, dataSet, tags, code, error, false, false);
    EXPECT_TRUE(started) << error;
    return started;
}

void ModelsFixture::whenDialogOpens(std::function<bool(QDialog *)> match, std::function<void(QDialog *)> inDialog)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, match, inDialog]() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(top);
            if (dialog && dialog->isVisible() && match(dialog)) {
                // Stopped before inDialog runs, so the action happens once for one match. The
                // timer is deleted later because this code runs inside its own signal.
                poll->stop();
                poll->deleteLater();
                inDialog(dialog);
                return;
            }
        }
    });
    poll->start();
}

void ModelsFixture::whenDialogNamed(const QString &name, std::function<void(QDialog *)> inDialog)
{
    whenDialogOpens([name](QDialog *dialog) { return dialog->objectName() == name; }, std::move(inDialog));
}

// Needs at least one answer, as the first prompt reads answers[0]. With {true, false} the first
// prompt is confirmed, the second cancelled, and the timer then ends.
void ModelsFixture::answerPrompts(std::vector<bool> answers, std::shared_ptr<QStringList> seen)
{
    auto *timer = new QTimer;
    // Shared pointers, because the lambda's own copies are const and the progress must carry over
    // from one tick to the next.
    auto answered = std::make_shared<size_t>(0);
    auto last = std::make_shared<QPointer<QWidget>>();
    QObject::connect(timer, &QTimer::timeout, [timer, answers, seen, answered, last]() {
        auto *dialog = qobject_cast<Lumafold::CModalTipDialog *>(QApplication::activeModalWidget());
        // A prompt stays active until its queued click is handled; without this check a later tick
        // could spend a second answer on it. The QPointer turns null when the prompt is destroyed,
        // so a new one at the same address still counts.
        if (!dialog || dialog == last->data())
            return;
        *last = dialog;
        // Two entries per prompt, title then text, so the second prompt's title is at index 2 of a
        // list that began empty.
        if (seen)
            *seen << dialog->contentTitle() << dialog->contentText();
        const bool confirm = answers[(*answered)++];
        if (*answered == answers.size()) {
            timer->stop();
            timer->deleteLater();
        }
        // Queued: the click may open the next prompt, and a timer does not
        // fire again while its own slot still runs.
        QMetaObject::invokeMethod(confirm ? dialog->GetConfirmBtn() : dialog->GetCancelBtn(), "click",
                                  Qt::QueuedConnection);
    });
    timer->start(10);
}
