#pragma once

#include "CoreEnums.h"
#include "SmartMarkDefine.h"

#include <QString>

// How the smart-mark progress view turns one progress record into what it
// shows: the step a record asks for, then the look of that step for the
// view's mode and reviewed flag.
namespace automark {

enum class MarkDisplay { Starting, Marking, Ended, Failed };

// What one progress record asks of the view.
struct ProgressStep
{
    bool changes = false;         // false: the record leaves the display as it is
    MarkDisplay display = MarkDisplay::Starting;
    int total = 0;
    int marked = 0;
    bool readStatistics = false;  // an ended or failed round counts from the data set's statistics
    bool stopPolling = false;     // the task has ended or failed
};

// One display as the view shows it.
struct DisplayLook
{
    bool shown = false;            // false: counts running backwards, the display is ignored
    QString stateText;
    bool setCountText = false;     // false: the count text is emptied
    QString countText;
    int countFrame = -1;           // -1 unchanged, 0 hidden, 1 shown
    bool stopVisible = false;
    QString stopText;
    bool nextRoundVisible = false;
    bool returnVisible = false;
    bool confirmVisible = false;
    bool countTableVisible = false;
    bool animate = false;          // the picture shows the marking animation
    QString iconStyle;
};

ProgressStep progressStep(const _SmartMarkProcess_ &record, SmartMarkType mode);
DisplayLook displayLook(MarkDisplay display, SmartMarkType mode, bool reviewed, int total, int marked);
// "本次标注图片总数 <b>total</b> 已标注 <b>marked</b>" in the view's rich text.
QString countText(int total, int marked);
// The stop type a stop asks for: after confirmation, or for one-shot tasks,
// the whole task ends (2); before confirmation only the round (1).
StopActiveLearnType stopType(SmartMarkType mode, bool reviewed);

}  // namespace automark
