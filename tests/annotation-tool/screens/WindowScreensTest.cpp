// The drawing tool bar with the play bar and the template list around a
// canvas area, and the dialog "创建模板", as a user sees them, grabbed from
// the screen. Run only with TALVERO_GRAB set to a folder (under Xvfb,
// QT_QPA_PLATFORM=xcb).

#include "ConfigFolder.h"
#include "PlayConDlg.h"
#include "PlayWindowAccess.h"
#include "PropertyPageFixtures.h"
#include "ScreenWindow.h"
#include "SettingsStore.h"
#include "TargetPropertyPageDlg.h"
#include "TemplateConstruct.h"
#include "TemplateInfoList.h"
#include "TemplateManager.h"
#include "ToolDlg.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace window_screens_test {

// Two tests lay the tool's bars, template list and template dialog over a window and save the
// screen. In the first, ScreenPlayWindow is both the parent widget given to the two bars and an
// implementation of PlayWindowAccess with fixed answers, so no video is opened. In the second, the
// property panel is registered as the shared instance before the dialog is set up. The
// configuration files are written before the code that loads them runs. grabTarget returns an
// empty path when there is no folder to write to, and the tests then skip themselves.
QString grabTarget(const char *name)
{
    const QString out = qEnvironmentVariable("TALVERO_GRAB");
    if (out.isEmpty() || !QFileInfo(out).isDir())
        return QString();
    return out + QLatin1Char('/') + QString::fromLatin1(name);
}

// Lets the event loop run for 400 ms before the grab, so that late layout and painting are in the
// picture. False means the file was not written.
bool grabScreen(const QString &out)
{
    QTest::qWait(400);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(out);
}

// The play window as the bars see it, showing a paused video on canvas 0.
class ScreenPlayWindow : public QWidget, public PlayWindowAccess
{
public:
    int GetCurWndIndex() const override { return 0; }
    QString GetCurFilePath() const override { return QStringLiteral("/data/路口.mp4"); }
    QList<int> GetToolWndIndexes() const override { return {}; }
    // Sets the fields below and leaves any others as the caller passed them; true says that the
    // state was filled in.
    bool GetCurPlayState(PlayState &state) const override
    {
        state.bHasFile = true;
        state.bHasPlayer = true;
        state.nPlayerState = 2;
        state.nMediaKind = 2;
        // 1500 frames in 60 seconds make 25 a second, so frame 250 stands at 10 seconds.
        state.nCurFrame = 250;
        state.nTotalSeconds = 60;
        state.nFrameCount = 1500;
        const int time[7] = {2024, 5, 6, 7, 8, 9, 0};
        // Seven numbers are copied, so nAbsTime must have room for seven.
        std::copy(std::begin(time), std::end(time), state.nAbsTime);
        return true;
    }
};

// Adds a template of three shapes without points and returns its index. A failed add is recorded
// by EXPECT_TRUE, but the index is returned all the same.
int StoreTemplate()
{
    ShapeTemplate gate;
    gate.TemplateName = QStringLiteral("gate-screen");
    gate.TemplateDescript = QStringLiteral("闸机");
    gate.Shapes[0] = {1, QStringLiteral("car"), {}};
    gate.Shapes[1] = {8, QStringLiteral("person"), {}};
    gate.Shapes[2] = {3, QStringLiteral("car"), {}};
    // The manager is shared by the whole process and may already hold templates. The count before
    // the add is the index of the new one, which relies on templates being appended.
    const int index = TemplateManager::GetInstance()->GetTemplateCount();
    EXPECT_TRUE(TemplateManager::GetInstance()->AddTemplate(gate));
    return index;
}

TEST(MarquellScreens, ToolBarPlayBarAndTemplateList)
{
    const QString out = grabTarget("window-tool-bar.png");
    if (out.isEmpty())
        GTEST_SKIP() << "set TALVERO_GRAB to a folder";
    ConfigFolder folder;
    // The settings and the panel files must be in the folder before LoadSettingValues() runs.
    folder.Write(QStringLiteral("shape_type.txt"), QByteArrayLiteral("0"));
    PropertyPageFixtures::WriteAllKinds(folder);
    ASSERT_TRUE(LoadSettingValues());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Marquell"));
    auto *play = new ScreenPlayWindow;
    auto *column = new QVBoxLayout(play);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *tools = new ToolDlg(play);
    auto *canvas = new QLabel(QStringLiteral("画面"), play);
    canvas->setAlignment(Qt::AlignCenter);
    canvas->setStyleSheet(QStringLiteral("background:#2b2b2b;color:#888888;font-size:28px;"));
    auto *bar = new PlayConDlg(play);
    column->addWidget(tools);
    // The canvas alone has a stretch, so the bars keep their own height and it takes the rest.
    column->addWidget(canvas, 1);
    column->addWidget(bar);
    // The window takes ownership of the play window and, through it, of the bars and the canvas.
    window.setCentralWidget(play);
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->UpdateByMediaKind(1, 2);
    bar->On_SetHintInfo(QStringLiteral("目标 3 的属性没有设置完全！"));

    TemplateInfoList list(&window);
    ASSERT_TRUE(list.InitTemplateInfoList());
    const int index = StoreTemplate();
    ASSERT_TRUE(list.On_InfoListAddTemplate(1, index));
    // The leading 1 is the one passed when the template was added, and 0 and 1 are keys of its
    // shapes. Shape 2 gets no update.
    list.On_InfoListUpdateShape(1, 0, 17);
    list.On_InfoListUpdateShape(1, 1, 18);
    list.On_BtnTreeVisionClicked();
    // Subtracting a negative y moves the list down: 120 pixels below the top and about 20 from the
    // right edge. With a right edge at 1919 and a list 300 wide, x becomes 1599.
    list.move(window.geometry().topRight() - QPoint(list.width() + 20, -120));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_TRUE(grabScreen(out)) << out.toStdString();
}

TEST(MarquellScreens, TemplateCreationDialog)
{
    const QString out = grabTarget("template-create-dialog.png");
    if (out.isEmpty())
        GTEST_SKIP() << "set TALVERO_GRAB to a folder";
    ConfigFolder folder;
    PropertyPageFixtures::WriteAllKinds(folder);
    TargetPropertyPageDlg panel;
    ASSERT_TRUE(panel.Init(folder.AlgorithmFile(), 1));
    // The panel is a local object and the registration holds its address, so it is withdrawn at
    // the end of the test.
    TargetPropertyPageDlg::SetPropertyPageInstance(&panel);

    QMainWindow window;
    SetUpScreenWindow(window);
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    TemplateConstruct dialog(&window);
    ASSERT_TRUE(dialog.Init());
    QStringList captions{QStringLiteral("矩形"), QStringLiteral("四边形")};
    dialog.On_LstShapeText(captions);
    ShapeTemplate selected;
    selected.Shapes[0] = {1, QStringLiteral("car"), {TemplatePoint{0.1f, 0.2f}}};
    selected.Shapes[1] = {1, QStringLiteral("person"), {TemplatePoint{0.3f, 0.4f}}};
    selected.Shapes[2] = {1, QStringLiteral("car"), {TemplatePoint{0.5f, 0.6f}}};
    // Three target numbers go with the three shapes above.
    QList<int> targets{3, 5, 8};
    ASSERT_TRUE(dialog.SetTemplateInfo(selected, targets));
    // findChild() looks by object name and gives null when nothing matches. The result is used at
    // once, so these names must agree with the dialog's fields.
    dialog.findChild<QLineEdit *>(QStringLiteral("LineName"))->setText(QStringLiteral("gate"));
    dialog.findChild<QLineEdit *>(QStringLiteral("LineDescript"))->setText(QStringLiteral("闸机"));
    // move() places the top left corner, so half the dialog's size is taken off the centre.
    dialog.move(window.geometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(grabScreen(out)) << out.toStdString();
    TargetPropertyPageDlg::SetPropertyPageInstance(nullptr);
}

} // namespace window_screens_test
