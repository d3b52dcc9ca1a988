#pragma once

#include "CLineEdit.h"

namespace Lumafold {

// A line edit that hides what is typed.
class CPasswordLineEdit : public CLineEdit
{
    Q_OBJECT
public:
    explicit CPasswordLineEdit(QWidget *parent = nullptr);
};

} // namespace Lumafold
