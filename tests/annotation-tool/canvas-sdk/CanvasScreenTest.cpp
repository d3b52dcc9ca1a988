// The canvas as its user sees it, grabbed from the screen (under Xvfb with
// TALVERO_GRAB set to a folder): labelled targets on a picture, one of them
// too small for its class, and the ID editor open over the selected one.

#include "CanvasTestHost.h"

#include "CalibTestRecords.h"
#include "PropertyPageFixtures.h"
#include "ScreenWindow.h"
#include "TargetModelControl.h"
#include "TargetPropertyPageDlg.h"
#include "TestMedia.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Puts one canvas on the screen with four labelled targets, checks the size error on the target
// that falls below its class's minimum, and saves a picture of the whole screen while the ID
// editor is open. The property panel and the class table are set up first, because the targets
// carry pages taken from them, and the frame goes into the store before the canvas opens the
// picture. Unless TALVERO_GRAB is set, the test is skipped.
class CanvasScreen : public CanvasTestBase
{
};

} // namespace

TEST_F(CanvasScreen, LabelledTargetsASizeErrorAndTheIDEditor)
{
    QString out = qEnvironmentVariable("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP() << "set TALVERO_GRAB to the folder of the pictures to write";
    // A folder gets a fixed file name appended; any other value is used as the path of the picture
    // itself.
    if (QFileInfo(out).isDir())
        out += QStringLiteral("/canvas-targets.png");

    PropertyPageFixtures::WriteAllKinds(program);
    TargetPropertyPageDlg panel;
    ASSERT_TRUE(panel.Init(program.AlgorithmFile(), 1));
    TargetPropertyPageDlg::SetPropertyPageInstance(&panel);
    clsEntityValues car;
    car.Name = "车";
    car.Color = 0xffe05020;
    car.MinWidth = 50;
    car.MinHeight = 50;
    clsEntityValues person;
    person.Name = "人";
    person.Color = 0xff20c060;
    SetEntityValuesTable({{QStringLiteral("car"), car}, {QStringLiteral("person"), person}});

    const QString path = media.path() + QStringLiteral("/street.jpg");
    ASSERT_EQ(TestMedia::make({QStringLiteral("testsrc2=size=1280x720")}, {QStringLiteral("-frames:v"), QStringLiteral("1")},
                              path),
              QString());
    auto file = Register(path, SingleFileInfo::KindPicture);
    PropertyPage carPage;
    PropertyPage personPage;
    ASSERT_TRUE(TargetPropertyPageDlg::GetPageTemplate(QStringLiteral("car"), carPage));
    ASSERT_TRUE(TargetPropertyPageDlg::GetPageTemplate(QStringLiteral("person"), personPage));
    // Corners are fractions of the 1280 x 720 picture, so 40.0f / 1280 and 60.0f / 720 make target
    // 4 exactly 40 x 60 pixels: its width misses the minimum of 50, its height does not.
    Brannock::clsFrameInfo frame = MarquellTest::frame(
        "0", {LabelledBox(1, carPage, 0.08f, 0.15f, 0.30f, 0.45f), LabelledBox(2, carPage, 0.40f, 0.50f, 0.62f, 0.85f),
              LabelledBox(3, personPage, 0.70f, 0.12f, 0.80f, 0.55f),
              LabelledBox(4, carPage, 0.86f, 0.70f, 0.86f + 40.0f / 1280, 0.70f + 60.0f / 720)});
    ASSERT_TRUE(store.SetFrameInfo(path, 0, frame));

    QMainWindow window;
    SetUpScreenWindow(window);
    // Declared after the window so that it is destroyed first and detaches itself; otherwise the
    // window, as its parent, would delete an object that lives on the stack.
    CPlayWnd canvas(0, nullptr, &store);
    canvas.SetHost(&host);
    window.setCentralWidget(&canvas);
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(canvas.OpenFile(file.get()));

    // Target 4, 40 x 60, is given its class again: smaller than 50 x 50.
    canvas.On_SetSelTarget(4);
    canvas.On_UpdateTargetCalibInfo(LabelledBox(4, carPage, 0, 0, 0, 0), CalibChangeOrigin(0, {}));
    const MRK_SHAPE_INFO *small = canvas.GetTargetModelControl()->GetTargetShapeInfo(4);
    ASSERT_NE(small, nullptr);
    // last() below needs a non-empty list, so the test stops here if the label has no items.
    ASSERT_FALSE(small->label.items.isEmpty());
    EXPECT_EQ(small->label.items.last().text, QStringLiteral("Err:Size"));

    canvas.On_SetSelTarget(2);
    bool grabbed = false;
    // Armed before the editor opens, because On_ModifyID returns only once the editor is closed;
    // the timer fires in the editor's own event loop, and the extra wait gives it time to be
    // painted.
    QTimer::singleShot(600, [&] {
        QTest::qWait(300);
        grabbed = QGuiApplication::primaryScreen()->grabWindow(0).save(out);
        canvas.GetIDModifyWidget()->LineEdit()->setText(QString());
        // Without this nothing would close the editor and the test would hang.
        canvas.GetIDModifyWidget()->accept();
    });
    // 0.62 and 0.50 are the right and top edges of target 2, scaled to the canvas.
    canvas.On_ModifyID(QPoint(int(0.62 * canvas.width()), int(0.50 * canvas.height())));
    EXPECT_TRUE(grabbed);
    canvas.CloseWithoutSave();
    // The panel is a local of this test, so the shared pointer to it is cleared before it goes out
    // of scope.
    TargetPropertyPageDlg::SetPropertyPageInstance(nullptr);
}
