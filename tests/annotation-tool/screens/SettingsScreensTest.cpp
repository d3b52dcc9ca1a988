// The settings dialog's hot-key tab and the property panel as a user sees
// them, grabbed from the screen. Run only with TALVERO_GRAB set to the
// picture to write, or to a folder for named pictures (under Xvfb,
// QT_QPA_PLATFORM=xcb).

#include "ConfigFolder.h"
#include "PropertyPageFixtures.h"
#include "DockWndEx.h"
#include "ScreenWindow.h"
#include "SettingsStore.h"
#include "SettingsWnd.h"
#include "TargetPropertyPageDlg.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace settings_screens_test {

QString grabTarget(const char *name)
{
    const QString out = qEnvironmentVariable("TALVERO_GRAB");
    if (out.isEmpty() || !QFileInfo(out).isDir())
        return out;
    return out + QLatin1Char('/') + QString::fromLatin1(name);
}

// No window manager maximises under Xvfb: the window takes the screen.
bool showFullScreenWindow(QMainWindow &window)
{
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

bool grabScreen(const QString &out)
{
    QTest::qWait(400);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(out);
}

// Both tabs of the settings dialog over the main window: the options the
// user opens it on, then the hot keys.
TEST(MarquellScreens, SettingsHotKeyTab)
{
    const QString out = grabTarget("settings-hotkeys.png");
    if (out.isEmpty())
        GTEST_SKIP() << "set TALVERO_GRAB to the picture to write";
    ConfigFolder folder;
    ASSERT_TRUE(LoadSettingValues());
    QMainWindow window;
    SetUpScreenWindow(window);
    ASSERT_TRUE(showFullScreenWindow(window));

    SettingsWnd dialog(&window);
    dialog.ShowSettingsWnd();
    dialog.move(window.geometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QString options = grabTarget("settings-options.png");
    if (options != out) {
        EXPECT_TRUE(grabScreen(options)) << options.toStdString();
    }
    dialog.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
    EXPECT_TRUE(grabScreen(out)) << out.toStdString();
}

TEST(MarquellScreens, PropertyPanelOfMixedThreeLevels)
{
    const QString out = grabTarget("property-panel-mixed-three-levels.png");
    if (out.isEmpty())
        GTEST_SKIP() << "set TALVERO_GRAB to the picture to write";
    ConfigFolder folder;
    folder.CopyFrom(QStringLiteral(TALVERO_SOURCE_DIR "/tests/core/data/marquell/mixed-three-levels"));
    ASSERT_TRUE(LoadSettingValues());

    QMainWindow window;
    SetUpScreenWindow(window);
    auto *page = new TargetPropertyPageDlg;
    ASSERT_TRUE(page->Init(folder.AlgorithmFile(), 1));
    TargetPropertyPageDlg::SetPropertyPageInstance(page);
    window.addDockWidget(Qt::RightDockWidgetArea, new DockWndEx(&window, page, QStringLiteral("标定框属性")));
    ASSERT_TRUE(showFullScreenWindow(window));
    // The user has chosen the kind "车" and its colour.
    for (QRadioButton *button : page->findChildren<QRadioButton *>()) {
        if (button->text() == QStringLiteral("车") || button->text() == QStringLiteral("蓝"))
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    }
    EXPECT_TRUE(grabScreen(out)) << out.toStdString();
    TargetPropertyPageDlg::SetPropertyPageInstance(nullptr);
}

// A panel with every control kind: the "General" and "Frame" groups above
// the kind buttons, the kind "车" chosen.
TEST(MarquellScreens, PropertyPanelOfEveryControlKind)
{
    const QString out = grabTarget("property-panel-every-kind.png");
    if (out.isEmpty())
        GTEST_SKIP() << "set TALVERO_GRAB to the picture to write";
    ConfigFolder folder;
    PropertyPageFixtures::WriteAllKinds(folder);
    ASSERT_TRUE(LoadSettingValues());

    QMainWindow window;
    SetUpScreenWindow(window);
    auto *page = new TargetPropertyPageDlg;
    ASSERT_TRUE(page->Init(folder.AlgorithmFile(), 1));
    window.addDockWidget(Qt::RightDockWidgetArea, new DockWndEx(&window, page, QStringLiteral("标定框属性")));
    ASSERT_TRUE(showFullScreenWindow(window));
    for (QRadioButton *button : page->findChildren<QRadioButton *>()) {
        if (button->text() == QStringLiteral("车"))
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    }
    EXPECT_TRUE(grabScreen(out)) << out.toStdString();
}

} // namespace settings_screens_test
