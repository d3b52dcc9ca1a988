// The notice box, the dock window and the flow layout.

#include "DockWndEx.h"
#include "FlowLayout.h"
#include "NonModalMessageBox.h"
#include "ScopedRunEnvironment.h"
#include "ScreenWindow.h"

#include "QtWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// The fixed size leaves the layout no room to stretch or shrink the box, so the positions in the
// tests can be worked out exactly. The box has no parent until a layout takes it in.
QWidget *fixedBox(int width, int height)
{
    auto *box = new QWidget;
    box->setFixedSize(width, height);
    return box;
}

// Runs `whileOpen` once the notice box is on screen (inside its own event
// loop), then confirms it; waits until that has happened.
void whenBoxOpens(const std::function<void(NonModalMessageBox *)> &whileOpen)
{
    NonModalMessageBox *box = NonModalMessageBox::Instance();
    bool done = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done || !box->isVisible())
            return;
        // Set before the callback runs, because callbacks wait in an event loop of their own. The
        // timer keeps firing there and would otherwise enter the callback a second time.
        done = true;
        whileOpen(box);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBtnOK")), Qt::LeftButton);
    });
    poll.start();
    // The lambda refers to local variables, so the function must not return while the timer can
    // still fire. Leaving destroys the timer and with it the connection.
    TALVERO_WAIT_TRUE(done && !box->isVisible(), 5000);
}

QString shownText(NonModalMessageBox *box)
{
    return box->findChild<QTextBrowser *>(QStringLiteral("textBrowser_Msg"))->toPlainText();
}

} // namespace

TEST(FlowLayout, WrapsItemsThatDoNotFitTheWidth)
{
    QWidget area;
    auto *layout = new FlowLayout(&area, 0, 6, 6);
    QWidget *boxes[] = {fixedBox(100, 30), fixedBox(100, 30), fixedBox(100, 30)};
    for (QWidget *box : boxes)
        layout->addWidget(box);
    // Two boxes need 100 + 6 + 100 = 206 of the 210 pixels; a third would need 312 and moves to
    // the next row at 30 + 6 = 36. The height is then 36 + 30 = 66. At a width of 400 all three
    // fit in one row of 30.
    layout->setGeometry(QRect(0, 0, 210, 200));
    EXPECT_EQ(QPoint(0, 0), boxes[0]->pos());
    EXPECT_EQ(QPoint(106, 0), boxes[1]->pos());
    EXPECT_EQ(QPoint(0, 36), boxes[2]->pos());
    EXPECT_EQ(66, layout->heightForWidth(210));
    EXPECT_EQ(30, layout->heightForWidth(400));

    // A box wider than the layout still gets a row of its own instead of being dropped or shrunk.
    // It starts below the second row, at 36 + 30 + 6 = 72.
    QWidget *wide = fixedBox(300, 20);
    layout->addWidget(wide);
    layout->setGeometry(QRect(0, 0, 210, 200));
    EXPECT_EQ(QPoint(0, 72), wide->pos());

    // Indexes outside the list give null, as Qt expects of a layout when it walks through the
    // items. The count checked afterwards shows that the failed takeAt removed nothing.
    EXPECT_EQ(nullptr, layout->itemAt(-1));
    EXPECT_EQ(nullptr, layout->itemAt(layout->count()));
    EXPECT_EQ(nullptr, layout->takeAt(layout->count()));
    EXPECT_EQ(4, layout->count());
    EXPECT_EQ(Qt::Orientations(), layout->expandingDirections());
    EXPECT_TRUE(layout->hasHeightForWidth());
}

TEST(FlowLayout, EmptyLayoutSizes)
{
    FlowLayout layout(4, 6, 6);
    EXPECT_EQ(QSize(7, 7), layout.minimumSize());
    EXPECT_EQ(layout.minimumSize(), layout.sizeHint());
    EXPECT_EQ(8, layout.heightForWidth(500));
    EXPECT_EQ(6, layout.HorizontalGap());
    // No gaps are given and there is no parent widget, and the gap is then reported as -1 and not
    // as 0.
    FlowLayout styled;
    EXPECT_EQ(-1, styled.HorizontalGap());
}

TEST(FlowLayout, CountsTwiceTheLeftMarginInItsMinimumSize)
{
    QWidget area;
    auto *layout = new FlowLayout(&area, 0, 6, 6);
    // Four different margins show which of them enters the result. The left one, 2, is added twice
    // to the width and to the height, giving 54 by 24; the values 3, 7 and 11 have no influence.
    layout->setContentsMargins(2, 3, 7, 11);
    layout->addWidget(fixedBox(50, 20));
    EXPECT_EQ(QSize(50 + 2 * 2, 20 + 2 * 2), layout->minimumSize());
    EXPECT_EQ(6, layout->VerticalGap());
}

TEST(DockWndEx, HoldsItsContentAndCannotBeClosed)
{
    QMainWindow window;
    auto *content = new QLabel(QStringLiteral("内容"));
    auto *dock = new DockWndEx(&window, content, QStringLiteral("标定框属性"));
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    EXPECT_EQ(QStringLiteral("标定框属性"), dock->windowTitle());
    EXPECT_EQ(content, dock->widget());
    EXPECT_EQ(QStringLiteral("DockWndEx"), dock->objectName());
    // The features are compared as a whole, so the test also fails if the dock becomes closable or
    // gains any other feature.
    EXPECT_EQ(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable, dock->features());
    EXPECT_EQ(nullptr, dock->findChild<QWidget *>(QStringLiteral("widget")));
}

// Floated, a panel is a window of its own; the window manager's close
// (Alt+F4) must not take it away, as nothing in the tool brings it back.
TEST(DockWndEx, AFloatingPanelStaysOnTheWindowManagersClose)
{
    QMainWindow window;
    auto *dock = new DockWndEx(&window, new QLabel(QStringLiteral("内容")), QStringLiteral("任务列表"));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    dock->setFloating(true);
    // The dock gets a window handle of its own once it floats, and the checks below need that
    // window to be on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
    ASSERT_TRUE(dock->isWindow());
    ASSERT_NE(nullptr, dock->windowHandle());
    // Closing the QWindow sends the close event that a window manager's request would cause, and
    // false means that the dock ignored it. QWidget::close is tried separately because it is the
    // way in for code.
    EXPECT_FALSE(dock->windowHandle()->close());
    EXPECT_TRUE(dock->isVisible());
    EXPECT_FALSE(dock->close());
    EXPECT_TRUE(dock->isVisible());
    // Docked again, it is where it was.
    dock->setFloating(false);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(Qt::LeftDockWidgetArea, window.dockWidgetArea(dock));
}

// The box is made once per process; every test that may make it first
// points the program folder at the build's Marquell/, where its pictures are.
TEST(NonModalMessageBox, ItsPicturesComeFromTheProgramFolder)
{
    ScopedRunEnvironment environment(QStringLiteral(MARQUELL_PROGRAM_FOLDER));
    ASSERT_TRUE(NonModalMessageBox::Init());
    // The path is joined from adjacent string literals, so MARQUELL_PROGRAM_FOLDER has to be
    // defined as a quoted literal by the build.
    const QString close = QStringLiteral(MARQUELL_PROGRAM_FOLDER "/ui/close.png");
    EXPECT_TRUE(QFile::exists(close));
    EXPECT_TRUE(QFile::exists(QStringLiteral(MARQUELL_PROGRAM_FOLDER "/ui/close_hover.png")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(MARQUELL_PROGRAM_FOLDER "/ui/close_pressed.png")));
    bool found = false;
    // That the files exist does not prove that the box uses them. Some button must have a style
    // sheet naming the full path, which ties the box to the program folder set above.
    for (QPushButton *button : NonModalMessageBox::Instance()->findChildren<QPushButton *>())
        found = found || button->styleSheet().contains(QStringLiteral("url(\"%1\")").arg(close));
    EXPECT_TRUE(found);
}

TEST(NonModalMessageBox, MessagesFromAWorkerThreadShowInOneOpenBox)
{
    ScopedRunEnvironment environment(QStringLiteral(MARQUELL_PROGRAM_FOLDER));
    ASSERT_TRUE(NonModalMessageBox::Init());
    NonModalMessageBox *box = NonModalMessageBox::Instance();
    std::thread worker([] {
        NonModalMessageBox::ShowMessage(QStringLiteral("已到最后一个文件"));
        NonModalMessageBox::ShowMessage(QStringLiteral("文件格式不支持"));
    });
    // The GUI thread is blocked here and runs no events. ShowMessage must therefore return without
    // waiting for that thread, or the join would never end. The notices are shown later, when
    // whenBoxOpens runs the event loop.
    worker.join();

    QString shown;
    QString title;
    int openBoxes = 0;
    whenBoxOpens([&](NonModalMessageBox *open) {
        // Both notices reached the GUI thread before the first view update ran.
        QTest::qWait(50);
        shown = shownText(open);
        title = open->windowTitle();
        // Counting the visible boxes among all top-level widgets would also reveal a second box
        // that Instance does not know about.
        for (QWidget *widget : QApplication::topLevelWidgets())
            openBoxes += qobject_cast<NonModalMessageBox *>(widget) && widget->isVisible() ? 1 : 0;
    });
    EXPECT_EQ(QStringLiteral("提示信息"), title);
    EXPECT_EQ(1, openBoxes);
    // Each notice is shown with a space before it and an empty line after it, under a heading with
    // the day and time.
    EXPECT_TRUE(shown.contains(QStringLiteral(" 已到最后一个文件\n\n")));
    EXPECT_TRUE(shown.contains(QStringLiteral(" 文件格式不支持\n\n")));
    EXPECT_LT(shown.indexOf(QStringLiteral("已到最后一个文件")), shown.indexOf(QStringLiteral("文件格式不支持")));
    EXPECT_TRUE(shown.contains(QStringLiteral("日(")));
    // The second update found the box open and did not open it again.
    QTest::qWait(100);
    EXPECT_FALSE(box->isVisible());

    // Confirming the box also clears its text, so the next notice appears without the earlier
    // ones.
    NonModalMessageBox::ShowMessage(QStringLiteral("第三条"));
    whenBoxOpens([&](NonModalMessageBox *open) { shown = shownText(open); });
    EXPECT_FALSE(shown.contains(QStringLiteral("已到最后一个文件")));
    EXPECT_TRUE(shown.contains(QStringLiteral("第三条")));
}

TEST(NonModalMessageBox, EscapeHidesTheBoxAndForgetsItsMessages)
{
    ScopedRunEnvironment environment(QStringLiteral(MARQUELL_PROGRAM_FOLDER));
    ASSERT_TRUE(NonModalMessageBox::Init());
    NonModalMessageBox *box = NonModalMessageBox::Instance();
    NonModalMessageBox::ShowMessage(QStringLiteral("旧的"));
    bool escaped = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!escaped && box->isVisible()) {
            // Set before the key is sent, so that a later tick of the timer does not send Escape
            // again.
            escaped = true;
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    poll.start();
    TALVERO_WAIT_TRUE(escaped && !box->isVisible(), 5000);
    poll.stop();
    // Escape takes a different way out than the OK button used by whenBoxOpens. A new notice is
    // needed to see whether the old text was cleared and not merely hidden.
    NonModalMessageBox::ShowMessage(QStringLiteral("新的"));
    QString shown;
    whenBoxOpens([&](NonModalMessageBox *open) { shown = shownText(open); });
    EXPECT_FALSE(shown.contains(QStringLiteral("旧的")));
}

TEST(NonModalMessageBox, TimeTextNamesTheDayAndTheTime)
{
    // The day has no leading zero but the time has, so single digits are used throughout. The
    // weekday, here a Wednesday, is taken from the system locale, and the test therefore passes in
    // any language.
    const QDateTime when(QDate(2031, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(QStringLiteral("5日(%1) 07:08:09").arg(QLocale::system().dayName(when.date().dayOfWeek(), QLocale::LongFormat)),
              NonModalMessageBox::TimeText(when));
}

// The notice box with two notices over a main window whose side panel is a
// dock holding a flow layout, grabbed from the screen. Runs only with
// TALVERO_GRAB set to the picture to write (under Xvfb, QT_QPA_PLATFORM=xcb).
TEST(MarquellScreens, NoticeBoxBesideADockWithAFlowLayout)
{
    const QString out = qEnvironmentVariable("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP() << "set TALVERO_GRAB to the picture to write";
    ScopedRunEnvironment environment(QStringLiteral(MARQUELL_PROGRAM_FOLDER));
    ASSERT_TRUE(NonModalMessageBox::Init());

    QMainWindow window;
    SetUpScreenWindow(window);

    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(new QLabel(QStringLiteral("标定类型")));
    auto *choices = new QWidget;
    auto *flow = new FlowLayout(choices);
    for (const QString &kind : {QStringLiteral("矩形"), QStringLiteral("多边形"), QStringLiteral("折线"),
                                QStringLiteral("直线"), QStringLiteral("画笔线"), QStringLiteral("点"),
                                QStringLiteral("正方形")})
        flow->addWidget(new QRadioButton(kind));
    pageLayout->addWidget(choices);
    for (const QString &tag : {QStringLiteral("遮挡"), QStringLiteral("截断"), QStringLiteral("模糊")})
        pageLayout->addWidget(new QCheckBox(tag));
    pageLayout->addStretch();
    page->setMinimumWidth(320);
    window.addDockWidget(Qt::RightDockWidgetArea, new DockWndEx(&window, page, QStringLiteral("标定框属性")));
    auto *tasks = new QLabel(QStringLiteral("  暂无任务"));
    tasks->setMinimumWidth(220);
    window.addDockWidget(Qt::LeftDockWidgetArea, new DockWndEx(&window, tasks, QStringLiteral("任务列表")));
    window.resize(1400, 860);
    window.move(260, 110);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    NonModalMessageBox::ShowMessage(QStringLiteral("已到最后一个文件"));
    NonModalMessageBox::ShowMessage(QStringLiteral("文件格式不支持：D:/data/说明.docx"));
    bool saved = false;
    whenBoxOpens([&](NonModalMessageBox *open) {
        // The outcome is dropped on purpose: the picture is taken either way, and whether it could
        // be saved is what the test checks.
        static_cast<void>(QTest::qWaitForWindowExposed(open));
        QTest::qWait(300);
        // Window 0 stands for the whole screen, so the picture shows the box and the main window
        // together. It must be taken inside the callback, because whenBoxOpens confirms the box
        // right afterwards.
        saved = QGuiApplication::primaryScreen()->grabWindow(0).save(out);
    });
    EXPECT_TRUE(saved) << out.toStdString();
}
