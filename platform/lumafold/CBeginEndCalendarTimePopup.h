#pragma once

// The begin/end date picker as a pop-up window: it closes on a click
// outside it, on cancel, and after it reported a confirmed range.

#include "CBeginEndCalendarWidget.h"

namespace Lumafold {

class CBeginEndCalendarTimePopup : public CBeginEndCalendarWidget
{
    Q_OBJECT

public:
    // The flag is accepted for callers' sake and has no effect.
    explicit CBeginEndCalendarTimePopup(bool flag, QWidget *parent = nullptr);
};

} // namespace Lumafold
