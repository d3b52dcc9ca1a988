#pragma once

// What the canvas tests share: a play window stand-in, a program folder with
// the canvas's pictures and settings, an annotation store whose saves are
// written at once, and files registered the way the task list does.

#include "CPlayWnd.h"
#include "CalibInfoManager.h"
#include "ConfigFolder.h"
#include "History.h"
#include "KeyStateTracker.h"
#include "NextTargetIDCounter.h"
#include "PlayWndHost.h"
#include "RecordingSaveQueue.h"
#include "SettingsStore.h"
#include "ShapeIdCounter.h"
#include "SingleFileInfo.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        auto file = std::make_unique<SingleFileInfo>();
        file->strMediaPath = path;
        file->strPlayPath = path;
        file->strDir = QFileInfo(path).path();
        file->nMediaType = kind;
        Brannock::clsMediaInfo info;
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
