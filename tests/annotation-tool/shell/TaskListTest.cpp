// The task list offscreen: entries load and open, removal with its save
// question, search, the screenshot guard and "prev_open_path.txt".
#include "CalibInfoManager.h"
#include "CommonHelper.h"
#include "facade/ConfigMarquell.h"
#include "FileDialogFit.h"
#include "FileDialogTexts.h"
#include "FileList.h"
#include "FileListItemWidget.h"
#include "FileListWidget.h"
#include "SaveCalibInfoTaskManager.h"
#include "ScopedRunEnvironment.h"
#include "TestMedia.h"

#include "CalibInfoFile.h"
#include "QtWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Answers the play window's side of the list: records each opened media and
// answers its status at once, as the main window does; closing and saving
// succeed.
struct PlayRecorder
{
    // The lambdas run directly inside each emission, so the list has its answer before the emit
    // returns. They hold references to both the recorder and the list.
    explicit PlayRecorder(FileList &list)
    {
        QObject::connect(&list, &FileList::Sig_StartPlay, [this, &list](SingleFileInfo *file, int window) {
            // A null entry is noted as the text "null", so a wrong start shows up as a failed
            // comparison instead of a crash.
            started.append(file ? file->strMediaPath : QStringLiteral("null"));
            windows.append(window);
            emit list.Sig_SetOpenStatus(true);
        });
        QObject::connect(&list, &FileList::Sig_CloseFile, [this]() {
            ++closes;
            return true;
        });
        QObject::connect(&list, &FileList::Sig_DeleteFile, [this]() {
            ++deletes;
            return true;
        });
        // No canvas here: the record is saved as the store holds it.
        QObject::connect(&list, &FileList::Sig_SaveFile, [](QString path) {
            return CalibInfoManager::GetInstance()->RequestSave(path, QString());
        });
    }
    QStringList started;
    QList<int> windows;
    int closes = 0;
    int deletes = 0;
};

// Answers the next modal box by the button with the text; keeps its text.
struct ModalAnswer
{
    explicit ModalAnswer(const QString &button)
    {
        // The box usually does not exist yet when this object is made, and its modal loop blocks
        // the test. A timer still fires inside that loop, so the answer is polled for every 20 ms.
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, button] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // Read before the click, because the box may be closed and gone afterwards.
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                text = box->text();
            for (QPushButton *candidate : modal->findChildren<QPushButton *>()) {
                // Mnemonic marks are ignored: "&OK" matches "OK". The text is a copy, so the
                // button itself keeps its mark.
                if (candidate->text().remove(QLatin1Char('&')) == button) {
                    // Stopped before the click, so one object answers one box; a box without a
                    // matching button leaves the timer running.
                    timer.stop();
                    candidate->click();
                    return;
                }
            }
        });
        timer.start();
    }
    QTimer timer;
    QString text;
};

// Writes a 120 x 80 picture of one colour. A failed save is reported as a fatal failure but ends
// only this helper, so the calling test goes on.
void makePicture(const QString &path, QColor colour)
{
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(path));
}

struct TaskList : ::testing::Test
{
    void SetUp() override
    {
        previousFolder = QDir::currentPath();
        // The folder has to exist first, as changing into a missing one fails and the list's path
        // file would then land in the previous working folder.
        QDir().mkpath(dir.path() + QStringLiteral("/work"));
        QDir::setCurrent(dir.path() + QStringLiteral("/work"));
        environment = std::make_unique<ScopedRunEnvironment>(dir.path() + QStringLiteral("/program"));
        CalibInfoManager::GetInstance()->SetSaveTaskQueue(SaveCalibInfoTaskManager::GetInstance());
    }
    // Runs before the fixture's members are destroyed, so the process has left the temporary
    // folder by the time that folder is removed.
    void TearDown() override { QDir::setCurrent(previousFolder); }
    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }
    // The result can be null while a row is not there yet; waits on a row test for that before
    // using it.
    static FileListItemWidget *entryAt(FileList &list, int row) { return list.GetListWidget()->EntryWidgetAt(row); }
    static QString labelText(FileListItemWidget *widget, const char *name)
    {
        return widget->findChild<QLabel *>(QLatin1String(name))->text();
    }

    // Declared first and so destroyed last, after the environment that points into it.
    QTemporaryDir dir;
    QString previousFolder;
    std::unique_ptr<ScopedRunEnvironment> environment;
};

} // namespace

TEST_F(TaskList, TheFirstEntryOpensByItselfAndRemovingItSavesAndOpensTheNext)
{
    makePicture(path("one.png"), Qt::red);
    makePicture(path("two.png"), Qt::blue);
    FileList list;
    PlayRecorder recorder(list);
    ASSERT_TRUE(list.AddFile(path("one.png")));
    TALVERO_WAIT_TRUE(list.GetListWidget()->count() == 1, 2000);
    // Checked as soon as the row exists: the entry is listed before its media has loaded, and
    // shows the loading text meanwhile.
    EXPECT_EQ(QStringLiteral("加载中"), labelText(entryAt(list, 0), "m_pLabFileSize"));
    TALVERO_WAIT_TRUE(recorder.started.size() == 1, 5000);
    EXPECT_EQ(path("one.png"), recorder.started.at(0));
    EXPECT_EQ(-1, recorder.windows.at(0));
    FileListItemWidget *first = entryAt(list, 0);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(QStringLiteral("one.png"), labelText(first, "m_pLabFileName"));
    // The 120 x 80 picture is scaled by 0.8 to 96 x 64, which keeps its 3:2 shape.
    EXPECT_EQ(QSize(96, 64), first->findChild<QLabel *>(QStringLiteral("m_pLabFirstFrameClip"))->pixmap(Qt::ReturnByValue).size());

    ASSERT_TRUE(list.AddFile(path("two.png")));
    TALVERO_WAIT_TRUE(entryAt(list, 1) && entryAt(list, 1)->IsLoaded(), 5000);
    // Nothing signals that an open did not happen, so events get 300 ms to bring a wrong second
    // start before the count is checked.
    QTest::qWait(300);
    EXPECT_EQ(1, recorder.started.size()); // a second entry does not open by itself

    // Remove the open entry and save it: its Result JSON is written and the
    // entry that moves into its row opens.
    list.GetListWidget()->setCurrentRow(0);
    // Has to be armed before the click, which does not return until the question is answered.
    ModalAnswer yes(QStringLiteral("是"));
    QTest::mouseClick(list.findChild<QPushButton *>(QStringLiteral("pBtnDel")), Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("是否保存标定信息？"), yes.text);
    EXPECT_EQ(1, recorder.deletes);
    // The save goes through the task queue, so the file may appear some time after the click has
    // returned; hence the wait. The path is the picture's folder plus "Result/" and its base name.
    TALVERO_WAIT_TRUE(QFile::exists(path("Result/one.json")), 5000);
    ASSERT_EQ(2, recorder.started.size());
    // Removing row 0 moves two.png from row 1 to row 0, and that entry is then started.
    EXPECT_EQ(path("two.png"), recorder.started.at(1));
    EXPECT_EQ(1, list.GetListWidget()->count());
    // The removed path can be added again.
    EXPECT_TRUE(list.AddFile(path("one.png")));
    TALVERO_WAIT_TRUE(list.GetListWidget()->count() == 2, 2000);
}

// "是否保存标定信息？" has two answers and no way back: Escape and the window
// manager's close must not stand for 否, which drops the unsaved boxes.
TEST_F(TaskList, TheSaveQuestionOnRemovalWaitsForOneOfItsButtons)
{
    makePicture(path("one.png"), Qt::red);
    FileList list;
    PlayRecorder recorder(list);
    ASSERT_TRUE(list.AddFile(path("one.png")));
    TALVERO_WAIT_TRUE(recorder.started.size() == 1, 5000);
    // Removal works on the current row, so one is chosen before the button is pressed.
    list.GetListWidget()->setCurrentRow(0);

    // Escape, then the window manager's close, then 是.
    QStringList seen;
    // A small state machine that takes one step per tick, with the length of `seen` as its state:
    // 0 sends Escape, 1 closes the window, 2 reads the text and presses 是. Separate ticks let the
    // box react to one step before the next. Had Escape closed the box, `seen` would hold just
    // "Escape" and the comparison below would fail.
    QTimer script;
    script.setInterval(20);
    QObject::connect(&script, &QTimer::timeout, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (seen.isEmpty()) {
            // The key goes to the widget with the focus, as a real key press would, or to the box
            // itself if none has it.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
            seen.append(QStringLiteral("Escape"));
        } else if (seen.size() == 1) {
            // Closing the native window sends the box a close event, much as the title bar's
            // button does.
            if (box->windowHandle())
                box->windowHandle()->close();
            seen.append(QStringLiteral("close"));
        } else if (seen.size() == 2) {
            seen.append(box->text());
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == QStringLiteral("是"))
                    button->click();
            }
        }
    });
    script.start();
    QTest::mouseClick(list.findChild<QPushButton *>(QStringLiteral("pBtnDel")), Qt::LeftButton);
    script.stop();
    EXPECT_EQ((QStringList{QStringLiteral("Escape"), QStringLiteral("close"), QStringLiteral("是否保存标定信息？")}),
              seen);
    // The answer given was 是: the entry's record is saved, then it goes.
    TALVERO_WAIT_TRUE(QFile::exists(path("Result/one.json")), 5000);
    EXPECT_EQ(0, list.GetListWidget()->count());
}

TEST_F(TaskList, SearchMatchesTheNameWithItsSlashAndLetterCase)
{
    makePicture(path("Alpha.png"), Qt::red);
    makePicture(path("beta.png"), Qt::blue);
    FileList list;
    PlayRecorder recorder(list);
    list.AddFile(path("Alpha.png"));
    list.AddFile(path("beta.png"));
    // Row 1 is tested for null first; once it exists row 0 does too, so row 0 is used without a
    // test.
    TALVERO_WAIT_TRUE(entryAt(list, 1) && entryAt(list, 1)->IsLoaded() && entryAt(list, 0)->IsLoaded(), 5000);
    auto *search = list.findChild<QLineEdit *>(QStringLiteral("SearchBarEdit"));
    // Reads both rows anew at each call, in the order Alpha.png, beta.png; true means filtered
    // out.
    auto hidden = [&] {
        return QList<bool>{list.GetListWidget()->item(0)->isHidden(), list.GetListWidget()->item(1)->isHidden()};
    };
    search->setText(QStringLiteral("alpha"));
    // A lower-case "a" does not match "Alpha.png", so both rows go; with "Alpha" row 0 comes back.
    EXPECT_EQ((QList<bool>{true, true}), hidden());
    search->setText(QStringLiteral("Alpha"));
    EXPECT_EQ((QList<bool>{false, true}), hidden());
    search->setText(QStringLiteral("/"));
    // Neither file name contains a slash, yet both rows match, so the text searched carries one in
    // front of or around the name.
    EXPECT_EQ((QList<bool>{false, false}), hidden());
}

TEST_F(TaskList, AnEntryCannotBeRemovedWhileItsScreenshotsAreCut)
{
    const QString clip = path("clip.mp4");
    ASSERT_EQ(QString(), TestMedia::makeStandardClip(clip));
    // An annotation file with the clip's last frame, so the run lasts to the
    // end of the clip.
    {
        Brannock::clsCalibInfo record;
        Brannock::clsVideoChannel channel;
        // The same 2 goes into the frame key below; the key is made from the frame number and the
        // media type, so the two must agree.
        channel.MediaInfo.MediaType = 2;
        channel.MediaInfo.FilePath = CommonHelper::ToLocal8Bit(clip);
        Brannock::clsFrameInfo frame;
        frame.FrameNum = "49";
        Brannock::clsTarget target;
        target.TargetID = 1;
        target.Vertex = {{0.1f, 0.1f}, {0.3f, 0.3f}};
        frame.mapTargets[1] = target;
        channel.VideoInfo.mapFrameInfos[Brannock::clsFrameKey("49", 2)] = frame;
        record.VideoChannels.push_back(channel);
        QDir().mkpath(path("Result"));
        ASSERT_TRUE(WriteCalibInfoToLocal(QFile::encodeName(path("Result/clip.json")).constData(), &record, 0));
    }
    FileList list;
    PlayRecorder recorder(list);
    list.AddFile(clip);
    TALVERO_WAIT_TRUE(entryAt(list, 0) && entryAt(list, 0)->IsLoaded(), 10000);
    auto *capture = entryAt(list, 0)->findChild<QPushButton *>(QStringLiteral("pushBtn_Capture"));
    ASSERT_FALSE(capture->isHidden());
    EXPECT_EQ(QStringLiteral("截\n图"), capture->text());
    {
        // Lives for this one click, which blocks until the box is confirmed. Its timer ends with
        // the block and cannot touch the later warning.
        ModalAnswer confirm(QStringLiteral("确认"));
        capture->click();
    }
    // A disabled button marks the run as still going, which the refusal below depends on. No wait
    // comes in between, so that the run has no spare time to finish.
    EXPECT_FALSE(capture->isEnabled());
    list.GetListWidget()->setCurrentRow(0);
    ModalAnswer ok(QStringLiteral("OK"));
    // Called directly instead of through the button; it returns once the warning has been answered
    // with OK.
    list.GetListWidget()->On_DeleteItem();
    EXPECT_EQ(QStringLiteral("截图任务正在执行，该项目无法删除！"), ok.text);
    EXPECT_EQ(1, list.GetListWidget()->count());
    // The run has to end by itself after the refused removal, and the button then gets its state
    // and text back.
    TALVERO_WAIT_TRUE(capture->isEnabled(), 10000);
    EXPECT_EQ(QStringLiteral("截\n图"), capture->text());
}

TEST_F(TaskList, TheLastFolderAndFileGoToPrevOpenPathForTheCore)
{
    QDir().mkpath(path("D"));
    makePicture(path("D/p.png"), Qt::green);
    makePicture(path("F.png"), Qt::red);
    {
        // The block destroys the list before the file is read, so what is checked is what a closed
        // list leaves behind.
        FileList list;
        list.AddFolders({path("D")});
        list.AddFile(path("F.png"));
    }
    // The folder's line comes first and the file's second, each ended by a newline, in UTF-8.
    const QByteArray expected = (path("D") + "\n" + path("F.png") + "\n").toUtf8();
    QFile file(FileList::PrevOpenPathFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(expected, file.readAll());
    file.close();
    {
        FileList again; // adds nothing
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(expected, bytes);

    // The core names the newer of the two annotation files.
    QDir().mkpath(path("D/Result"));
    QDir().mkpath(path("Result"));
    // A folder's annotation file lies inside it and bears its name, D/Result/D.json; a single
    // picture's lies beside it, Result/F.json for F.png.
    for (const QString &mark : {path("D/Result/D.json"), path("Result/F.json")}) {
        QFile written(mark);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("{}");
    }
    const QDateTime now = QDateTime::currentDateTime();
    // Files written one after the other could have equal times, so the times are set by hand.
    // ReadWrite keeps the content, and the file must be open for its time to be set.
    auto setTime = [](const QString &file, const QDateTime &time) {
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(time, QFileDevice::FileModificationTime));
    };
    setTime(path("D/Result/D.json"), now.addSecs(-60));
    setTime(path("Result/F.json"), now);
    EXPECT_EQ(path("Result/F.json"), ConfigMarquell::markFileOf(bytes));
    // The same bytes now give the other answer: D.json moves from 60 seconds older than F.json to
    // 60 seconds newer, so the times alone decide.
    setTime(path("D/Result/D.json"), now.addSecs(60));
    EXPECT_EQ(path("D/Result/D.json"), ConfigMarquell::markFileOf(bytes));
}

namespace {

// The folder chooser ("添加文件夹") opens at the client's file dialog size,
// whole on the screen, with every column heading ("名称", "大小", "类型",
// "修改日期") and label shown whole.
TEST_F(TaskList, TheFolderChooserOpensAtTheClientsSizeWithItsTextsWhole)
{
    // As the tool's start-up does.
    FileDialogFit::install();
    QDir().mkpath(path("D"));
    FileList list;
    // Stays an invalid size if no chooser is ever seen, so the size check fails in that case too.
    QSize shown;
    QStringList cut;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before events are processed, or the timer could fire again in there and enter
        // this lambda a second time.
        look.stop();
        // Lets pending layout and resize events take effect before the dialog is measured.
        QCoreApplication::processEvents();
        shown = dialog->size();
        cut = filedialogtexts::cutTexts(dialog);
        // Ends the modal loop with nothing chosen, so that On_OpenDir returns; the measurements
        // have to be taken before this.
        dialog->reject();
    });
    look.start();
    list.On_OpenDir();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Width and height are limited separately, each to the smaller of the wanted and the available
    // value.
    EXPECT_EQ(QSize(FileDialogFit::kWidth, FileDialogFit::kHeight).boundedTo(screen), shown);
    EXPECT_EQ(QStringList(), cut);
}

} // namespace
