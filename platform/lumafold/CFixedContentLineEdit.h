#pragma once

#include "CFancyLineEdit.h"

namespace Lumafold {

// The login form's field: a fancy line edit whose right button the page uses
// to clear it. The field never clears itself.
class CFixedContentLineEdit : public CFancyLineEdit
{
    Q_OBJECT
public:
    explicit CFixedContentLineEdit(QWidget *parent = nullptr);
};

} // namespace Lumafold
