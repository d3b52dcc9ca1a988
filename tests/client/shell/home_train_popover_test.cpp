// The home window's "训练结果" pop-over opens where the user looks: against
// its button from the very first opening.
#include "home_fixture.h"

#include "shell/CTrainResultTable.h"

#include <QEvent>
#include <QPushButton>
#include <QTest>

namespace hometest {
namespace {

// Where the pop-over stands each time it comes up.
class ShowRecorder : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *popover = qobject_cast<CTrainResultTable *>(watched))
                shown.append(popover->frameGeometry());
        return false;
    }
    QList<QRect> shown;
};

using HomeTrainPopover = HomeFixture;

TEST_F(HomeTrainPopover, OpensAboveItsButtonTheFirstTimeAndEveryTime)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    auto *button = homeChild<QPushButton>("trainResult_qpb");
    ASSERT_NE(nullptr, button);
    // The test screen is small: the window stands so that its button is
    // well inside it, with room above and too little below.
    const QPoint inWindow = button->mapTo(home(), QPoint(0, 0));
    home()->move(QPoint(560, 450) - inWindow);
    ShowRecorder recorder;
    qApp->installEventFilter(&recorder);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        QTest::mouseClick(button, Qt::LeftButton);
        auto *popover = home()->findChild<CTrainResultTable *>();
        ASSERT_NE(nullptr, popover);
        ASSERT_TRUE(popover->isVisible());
        ASSERT_EQ(opening + 1, recorder.shown.size());
        // It comes up above its button, its right edge on the button's: never
        // first below it and then moved.
        const QRect target(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QRect shownAt = recorder.shown.last();
        EXPECT_LT(shownAt.bottom(), target.top()) << shownAt.y() << " " << target.y();
        EXPECT_EQ(target.right(), shownAt.right());
        EXPECT_EQ(shownAt.topLeft(), popover->pos());
        popover->hide();
    }
    qApp->removeEventFilter(&recorder);
}

} // namespace
} // namespace hometest
