#pragma once

#include "CSearchComboBox.h"

namespace Lumafold {

// An editable combo box with placeholder and clear button; it shares the
// searchable combo box's operations.
class CEditComboBox : public CSearchComboBox
{
    Q_OBJECT
public:
    explicit CEditComboBox(QWidget *parent = nullptr);
};

} // namespace Lumafold
