// The waiting-for-confirmation notice: its count text, the do-not-show-again
// box, and the order of its signals on confirm.

#include "mark-editing/CSkipConfirmMarkTips.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Confirms the notice by calling its slot directly and records two signals in one shared list,
// since separate spies would give counts but not the order between them. Afterwards it toggles the
// box and checks that each change is reported with the new state.
TEST(SkipConfirmNotice, ShowsTheCountAndClosesBeforeSwitching)
{
    CSkipConfirmMarkTips notice;
    notice.setTipType(0);
    auto *count = notice.findChild<QLabel *>("label_2");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "<font size=64>0</font>   张");

    std::vector<std::string> order;
    QObject::connect(&notice, &CSkipConfirmMarkTips::closeDialog, [&order] { order.push_back("close"); });
    QObject::connect(&notice, &CSkipConfirmMarkTips::signalSkipConfirmMark, [&order] { order.push_back("skip"); });
    QSignalSpy hide(&notice, &CSkipConfirmMarkTips::signalHideTips);
    notice.slotsConfirmBtnClicked();
    EXPECT_EQ(order, (std::vector<std::string>{"close", "skip"}));
    // Confirming with the box untouched reports no hide choice.
    EXPECT_EQ(hide.count(), 0);

    auto *box = notice.findChild<QCheckBox *>("checkBox");
    ASSERT_NE(box, nullptr);
    // setChecked() signals only a real change, so going on and then off gives exactly two reports.
    box->setChecked(true);
    box->setChecked(false);
    ASSERT_EQ(hide.count(), 2);
    EXPECT_TRUE(hide.at(0).at(0).toBool());
    EXPECT_FALSE(hide.at(1).at(0).toBool());
}

}  // namespace
