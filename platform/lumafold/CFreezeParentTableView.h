#pragma once

// The table that a CFreezeTableView holds; it behaves as a CTableView.

#include "CTableView.h"

namespace Lumafold {

class CFreezeParentTableView : public CTableView
{
    Q_OBJECT

public:
    explicit CFreezeParentTableView(QWidget *parent = nullptr);
};

} // namespace Lumafold
