/*
 * Maps a smart-mark progress record to what the progress view shows, in functions that hold no
 * state and touch no widget. progressStep picks the status field that fits the task and
 * progressStepFor turns it into a display, counts and flags. The caller may replace the counts
 * before displayLook combines them with the mode and the reviewed flag into texts, icon and
 * visibilities. displayLook and stopType share one test for one-shot modes, so that the buttons
 * and the stop request follow the same split.
 */
#include "auto-marking/AutoMarkProgress.h"

namespace automark {

namespace {

const char kMarkPicturePath[] = ":/picture/Resources/picture/";

QString markIconStyle(const char *file)
{
    // The selector works only on a label whose object name is MarkPicIcon, the name the view's
    // buildForm gives its state icon.
    return QStringLiteral("QLabel#MarkPicIcon {border-image: url(%1%2);}")
        .arg(QLatin1String(kMarkPicturePath), QString::fromUtf8(file));
}

bool isOneShotMode(SmartMarkType mode)
{
    return mode == SMART_MARK_BLEND_ACTIVE_LEARN || mode == SMART_MARK_PRE_ANNOTATION;
}

// Translates status 0 to 3 into a step. Another status leaves changes false, so the view keeps its
// display. Only the two final states stop the polling, and they ask for statistics only when the
// task runs in rounds.
ProgressStep progressStepFor(int status, int total, int marked, bool rounds)
{
    ProgressStep step;
    step.total = total;
    step.marked = marked;
    switch (status) {
    case 0:
        step.changes = true;
        step.display = MarkDisplay::Starting;
        break;
    case 1:
        step.changes = true;
        step.display = MarkDisplay::Marking;
        break;
    case 2:
        step.changes = true;
        step.display = MarkDisplay::Ended;
        step.stopPolling = true;
        step.readStatistics = rounds;
        break;
    case 3:
        step.changes = true;
        step.display = MarkDisplay::Failed;
        step.stopPolling = true;
        step.readStatistics = rounds;
        break;
    default:
        break;
    }
    return step;
}

}  // namespace

ProgressStep progressStep(const _SmartMarkProcess_ &record, SmartMarkType mode)
{
    // This test comes first, so in blend mode even a record of type SMART_MARK_ACTIVE_LEARN is
    // read by state and not by currentTaskState, and its counts are used as they come.
    if (record.smartLabelType == SMART_MARK_PRE_ANNOTATION || mode == SMART_MARK_BLEND_ACTIVE_LEARN)
        return progressStepFor(record.state, record.totalCount, record.completeCount, false);
    if (record.smartLabelType == SMART_MARK_ACTIVE_LEARN)
        return progressStepFor(record.currentTaskState, record.totalCount, record.completeCount, true);
    return ProgressStep();
}

QString countText(int total, int marked)
{
    return QString::fromUtf8("本次标注图片总数 <font style='font-size: 14px;font-weight:bold;'>%1</font> "
                             "已标注 <font style='font-size: 14px;font-weight:bold;'>%2</font>")
        .arg(total)
        .arg(marked);
}

DisplayLook displayLook(MarkDisplay display, SmartMarkType mode, bool reviewed, int total, int marked)
{
    DisplayLook look;
    look.shown = true;
    const QString stopText = QString::fromUtf8("停止标注");
    const QString endText = QString::fromUtf8("结束标注");
    switch (display) {
    case MarkDisplay::Starting:
        // The counts are not used here: the count text is emptied and the count frame keeps its
        // visibility.
        look.stateText = QString::fromUtf8("启动中,请稍后");
        look.animate = true;
        look.iconStyle = markIconStyle("ico_loading_24.png");
        look.stopVisible = true;
        look.stopText = stopText;
        return look;
    case MarkDisplay::Marking:
        // More marked than total, such as 120 of 100, gives the default look, whose shown is
        // false; the caller then leaves the controls alone.
        if (total < marked)
            return DisplayLook();
        look.stateText = QString::fromUtf8("智能标注中，无法进行其他操作");
        look.animate = true;
        look.iconStyle = markIconStyle("ico_loading_24.png");
        look.stopVisible = true;
        look.stopText = stopText;
        if (isOneShotMode(mode)) {
            look.countFrame = 1;
            look.setCountText = true;
            look.countText = countText(total, marked);
        } else {
            look.countFrame = 0;
        }
        return look;
    case MarkDisplay::Ended:
        if (total < marked)
            return DisplayLook();
        look.iconStyle = markIconStyle("autoMarkSucc.png");
        look.setCountText = true;
        look.countText = countText(total, marked);
        if (isOneShotMode(mode)) {
            look.stateText = QString::fromUtf8("标注完成");
            look.countFrame = 1;
            look.returnVisible = true;
            // Confirming is offered only while pictures are left over: 80 of 100 shows the button,
            // 100 of 100 hides it.
            look.confirmVisible = total != marked;
        } else if (!reviewed) {
            // A round ends in two stages. Before review only confirming is offered; once reviewed,
            // the count table replaces the count line and the user may start the next round or end
            // the task.
            look.stateText = QString::fromUtf8("本轮标注完成");
            look.countFrame = 1;
            look.confirmVisible = true;
        } else {
            look.stateText = QString::fromUtf8("已完成本轮智能标注");
            look.countFrame = 0;
            look.nextRoundVisible = true;
            look.countTableVisible = true;
            look.stopVisible = true;
            look.stopText = endText;
        }
        return look;
    case MarkDisplay::Failed:
        look.iconStyle = markIconStyle("autoMarkFailed .png");
        look.countFrame = 1;
        look.setCountText = true;
        look.countText = countText(total, marked);
        if (isOneShotMode(mode)) {
            look.stateText = QString::fromUtf8("标注失败");
            look.returnVisible = true;
        } else {
            look.stateText = QString::fromUtf8("本轮标注失败");
            look.confirmVisible = total != marked;
            look.stopVisible = true;
            look.stopText = endText;
        }
        return look;
    }
    return look;
}

StopActiveLearnType stopType(SmartMarkType mode, bool reviewed)
{
    if (isOneShotMode(mode) || reviewed)
        return STOP_ACTIVE_LEARN_AFTER_CONFIRM;
    return STOP_ACTIVE_LEARN_BEFORE_CONFIRM;
}

}  // namespace automark
