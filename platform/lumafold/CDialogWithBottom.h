#pragma once

// The bottom-row dialog that screens build their choice, name, hint and
// progress dialogs on; it behaves as CBaseDialogWithBottom.

#include "CBaseDialogWithBottom.h"

namespace Lumafold {

class CDialogWithBottom : public CBaseDialogWithBottom
{
    Q_OBJECT

public:
    explicit CDialogWithBottom(QWidget *parent = nullptr);
};

} // namespace Lumafold
