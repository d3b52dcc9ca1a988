#pragma once

#include "CAbstractLineEdit.h"

namespace Lumafold {

// The library's line edit.
class CLineEdit : public CAbstractLineEdit
{
    Q_OBJECT
public:
    explicit CLineEdit(QWidget *parent = nullptr);
};

} // namespace Lumafold
