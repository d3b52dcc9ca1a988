// The hover watch: a widget's hover look taken from where the pointer is,
// so that a leave the window system never sent (a modal dialog came
// between) still takes the look away. Run by the ctest entry
// client_on_screen (xcb, with a window manager); skipped elsewhere.
#include "QtWait.h"
#include "hub/widgets/HoverLook.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

void send(QWidget *to, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(to, &event);
}

// Counts the leaves its own handler gets, as a widget with a hover look does.
class LookWidget : public QWidget
{
public:
    using QWidget::QWidget;
    int leaves = 0;

protected:
    void leaveEvent(QEvent *event) override
    {
        ++leaves;
        QWidget::leaveEvent(event);
    }
};

class HoverLookOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The offscreen platform makes up crossings of its own as its
        // pointer is set; only a window system leaves a still pointer still.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a window system (QT_QPA_PLATFORM=xcb)";
        m_window = std::make_unique<QWidget>();
        m_window->setGeometry(100, 100, 400, 300);
        m_widget = new LookWidget(m_window.get());
        m_widget->setGeometry(50, 50, 100, 100);
        m_look = HoverLook::sendMissingLeaves(m_widget);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        // The pointer rests beside the widget all along; the widget gets an
        // enter all the same, as after a modal dialog, and no leave.
        QCursor::setPos(beside());
        QCoreApplication::processEvents();
        m_widget->leaves = 0;
    }
    QPoint over() const { return m_widget->mapToGlobal(QPoint(50, 50)); }
    QPoint beside() const { return m_window->mapToGlobal(QPoint(300, 250)); }
    void enter() { send(m_widget, QEvent::Enter); }
    std::unique_ptr<QWidget> m_window;
    LookWidget *m_widget = nullptr;
    HoverLook *m_look = nullptr;
};

TEST_F(HoverLookOnScreen, EnterAndLeaveTurnTheLookOnAndOff)
{
    QSignalSpy changes(m_look, &HoverLook::hoveredChanged);
    enter();
    EXPECT_TRUE(m_look->isHovered());
    enter();  // a second enter changes nothing
    send(m_widget, QEvent::Leave);
    EXPECT_FALSE(m_look->isHovered());
    QCoreApplication::processEvents();
    EXPECT_EQ(1, m_widget->leaves) << "a leave that came is not sent again";
    ASSERT_EQ(2, changes.count());
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
}

// The pointer has gone without a leave; each of these finds it out and the
// widget gets the leave it missed, after the event that found it.
struct FindingOut
{
    const char *what;
    std::function<void(QWidget *window, QWidget *widget)> happen;
};

class HoverLookOnScreenFindsThePointerGone : public HoverLookOnScreen, public ::testing::WithParamInterface<FindingOut>
{
};

TEST_P(HoverLookOnScreenFindsThePointerGone, AndSendsTheMissedLeave)
{
    enter();
    ASSERT_TRUE(m_look->isHovered());
    int leavesWhenFound = -1;
    QObject::connect(m_look, &HoverLook::hoveredChanged, [&](bool hovered) {
        if (!hovered)
            leavesWhenFound = m_widget->leaves;
    });
    GetParam().happen(m_window.get(), m_widget);
    TALVERO_WAIT_TRUE(!m_look->isHovered(), 2000);
    EXPECT_EQ(0, leavesWhenFound) << "the missed leave is posted, not sent inside the event";
    TALVERO_WAIT_EQ(m_widget->leaves, 1, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HoverLookOnScreenFindsThePointerGone,
    ::testing::Values(
        // A modal dialog closed: the window is activated again.
        FindingOut{"WindowActivated", [](QWidget *, QWidget *widget) { send(widget, QEvent::WindowActivate); }},
        FindingOut{"WindowDeactivated", [](QWidget *, QWidget *widget) { send(widget, QEvent::WindowDeactivate); }},
        // The page went and came back.
        FindingOut{"HiddenAndShown",
                   [](QWidget *, QWidget *widget) {
                       widget->hide();
                       widget->show();
                   }},
        // The pointer moved on, over another widget.
        FindingOut{"APointerMove",
                   [](QWidget *window, QWidget *) { QCursor::setPos(window->mapToGlobal(QPoint(320, 260))); }}),
    [](const ::testing::TestParamInfo<FindingOut> &info) { return std::string(info.param.what); });

// A missed leave that finds the pointer back over the widget is dropped, and
// the look stays on.
TEST_F(HoverLookOnScreen, AMissedLeaveIsDroppedWhenThePointerIsBack)
{
    enter();
    send(m_widget, QEvent::WindowActivate);
    ASSERT_FALSE(m_look->isHovered());
    // Back over the widget before the missed leave comes.
    QCursor::setPos(over());
    TALVERO_WAIT_TRUE(m_widget->underMouse(), 2000);
    QCoreApplication::sendPostedEvents(m_widget, QEvent::Leave);
    EXPECT_EQ(0, m_widget->leaves);
    EXPECT_TRUE(m_look->isHovered());
}

} // namespace
