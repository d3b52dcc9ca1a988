#pragma once

#include "CalibInfoManager.h"
#include "CalibrateMianWnd.h"
#include "SaveCalibInfoTaskManager.h"
#include "ScopedRunEnvironment.h"
#include "SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The main window's tests: a temporary program folder and working folder
// (the task list writes "prev_open_path.txt" there), the tool's save queue,
// and windows whose exit is counted instead of ending the loop.
struct MainWindowFixture : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previousFolder = QDir::currentPath();
        QDir().mkpath(path(QStringLiteral("work")));
        QDir().mkpath(path(QStringLiteral("program")));
        // The task list writes "prev_open_path.txt" into the working folder.
        QDir::setCurrent(path(QStringLiteral("work")));
        environment = std::make_unique<ScopedRunEnvironment>(path(QStringLiteral("program")));
        CalibInfoManager::GetInstance()->SetSaveTaskQueue(SaveCalibInfoTaskManager::GetInstance());
    }
    void TearDown() override
    {
        {
            LockedSettingValues settings;
            settings->stCalibOpt.FramesNumIndex = 0;
        }
        CalibInfoManager::GetInstance()->SetSaveTaskQueue(SaveCalibInfoTaskManager::GetInstance());
        QDir::setCurrent(previousFolder);
    }
    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }

    // A built window whose exit is counted instead of ending the loop.
    std::unique_ptr<CalibrateMianWnd> makeWindow()
    {
        auto window = std::make_unique<CalibrateMianWnd>();
        window->SetQuitFunction([this] { ++quits; });
        EXPECT_TRUE(window->Init());
        return window;
    }

    QTemporaryDir dir;
    QString previousFolder;
    std::unique_ptr<ScopedRunEnvironment> environment;
    int quits = 0;
};

