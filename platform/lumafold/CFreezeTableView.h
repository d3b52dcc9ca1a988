#pragma once

// The frame that hosts a CFreezeParentTableView. All columns scroll
// together; the frame gives the table a layout without margins.

#include <QFrame>

namespace Lumafold {

class CFreezeTableView : public QFrame
{
    Q_OBJECT

public:
    explicit CFreezeTableView(QWidget *parent = nullptr);
};

} // namespace Lumafold
