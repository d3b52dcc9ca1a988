/*
 * Passes the parent on to CFancyLineEdit and adds no behaviour.
 */
#include "CFixedContentLineEdit.h"

namespace Lumafold {

CFixedContentLineEdit::CFixedContentLineEdit(QWidget *parent)
    : CFancyLineEdit(parent)
{
}

} // namespace Lumafold
