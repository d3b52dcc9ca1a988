#pragma once

// What the canvas tests share: a play window stand-in, a program folder with
// the canvas's pictures and settings, an annotation store whose saves are
// written at once, and files registered the way the task list does.

#include "CPlayWnd.h"
#include "CalibInfoManager.h"
#include "ConfigFolder.h"
#include "History.h"
#include "KeyStateTracker.h"
#include "NonModalMessageBox.h"
#include "NextTargetIDCounter.h"
#include "PlayWndHost.h"
#include "QtWait.h"
#include "RecordingSaveQueue.h"
#include "SettingsStore.h"
#include "ShapeIdCounter.h"
#include "SingleFileInfo.h"

#include <QImage>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The play window as a canvas sees it: built, and answering questions as told.
class TestPlayWndHost : public PlayWndHost
{
public:
    bool HasToolBar() const override { return toolBar; }
    bool AskYesNo(const QString &title, const QString &text) override
    {
        questions.append(title + QLatin1Char('|') + text);
        return answer;
    }
    bool SaveRecordOf(CPlayWnd &canvas) override { return canvas.StoreAndRequestSave(); }

    bool toolBar = true;
    bool answer = true;
    QStringList questions;
};

class CanvasTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media.isValid());
        program.CopyFile(QStringLiteral(MARQUELL_PROGRAM_FOLDER "/black.jpg"), QStringLiteral("black.jpg"));
        program.CopyFile(QStringLiteral(MARQUELL_PROGRAM_FOLDER "/invalid.jpg"), QStringLiteral("invalid.jpg"));
        ASSERT_TRUE(LoadSettingValues());
        History::GetInstance()->Clear();
        ShapeIdReset();
        NextTargetIDCounter.store(1);
        KeyStateTracker::Instance()->Clear();
        store.SetSaveTaskQueue(&queue);
    }

    void TearDown() override
    {
        KeyStateTracker::Instance()->Clear();
        History::GetInstance()->Clear();
    }

    // Writes every queued save, as the tool's save thread does.
    void WriteQueuedSaves()
    {
        RecordingSaveQueue::Task task;
        while (queue.takeNext(task)) {
            EXPECT_TRUE(store.WriteCalibInfo(task.mediaPath, task.resultPath, true)) << task.resultPath.toStdString();
            queue.finished();
        }
    }

    QString Picture(const QString &name, QSize size = QSize(640, 480), QColor colour = QColor(40, 90, 40))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = media.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, QFileInfo(name).suffix().toUpper().toLatin1().constData()));
        return path;
    }

    // A file as the task list hands it over: its record and channel in the
    // store, kind and paths set.
    std::unique_ptr<SingleFileInfo> Register(const QString &path, int kind, int channel = 0)
    {
        return Register(path, kind, channel, Brannock::clsMediaInfo());
    }

    // The same with the media's length, frame count and size as the probe
    // found them.
    std::unique_ptr<SingleFileInfo> Register(const QString &path, int kind, int channel, Brannock::clsMediaInfo info)
    {
        auto file = std::make_unique<SingleFileInfo>();
        file->strMediaPath = path;
        file->strPlayPath = path;
        file->strDir = QFileInfo(path).path();
        file->nMediaType = kind;
        info.MediaType = kind;
        EXPECT_TRUE(store.SetMediaInfo(path, info));
        info.FilePath = path.toLocal8Bit().toStdString();
        EXPECT_TRUE(store.AddVideoChannel(path, channel, info));
        return file;
    }

    ConfigFolder program;
    QTemporaryDir media;
    RecordingSaveQueue queue;
    CalibInfoManager store;
    TestPlayWndHost host;
};

// A rectangle target on the given page, corners as fractions of the picture.
inline Brannock::clsTarget LabelledBox(int id, const PropertyPage &page, float x0, float y0, float x1, float y1)
{
    Brannock::clsTarget target;
    target.TargetID = id;
    target.TargetType = 1;
    target.Vertex = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    target.PropertyPages.push_back(page);
    return target;
}

// The texts the tool's notice box shows while action runs (the box is
// confirmed as soon as it opens).
inline QString noticesOf(const std::function<void()> &action)
{
    NonModalMessageBox::Init();
    NonModalMessageBox *box = NonModalMessageBox::Instance();
    QString seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!box->isVisible())
            return;
        seen += box->findChild<QTextBrowser *>(QStringLiteral("textBrowser_Msg"))->toPlainText();
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBtnOK")), Qt::LeftButton);
    });
    poll.start();
    action();
    (void)QTest::qWaitFor([&] { return !seen.isEmpty(); }, 1000 * kTalveroTimeScale);
    return seen;
}
