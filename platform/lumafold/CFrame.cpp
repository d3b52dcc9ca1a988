/*
 * Hands the parent to QFrame and changes nothing else.
 */
#include "CFrame.h"

namespace Lumafold {

CFrame::CFrame(QWidget *parent)
    : QFrame(parent)
{
}

} // namespace Lumafold
