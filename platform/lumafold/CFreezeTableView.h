#pragma once

// The frame that hosts a CFreezeParentTableView; all columns scroll
// together. The frame makes no layout at construction, so that a form can
// give it its own. A frame that still has no layout when its table is
// first polished gets one without margins that lets the table fill it.

#include <QFrame>

namespace Lumafold {

class CFreezeTableView : public QFrame
{
    Q_OBJECT

public:
    explicit CFreezeTableView(QWidget *parent = nullptr);

protected:
    void childEvent(QChildEvent *event) override;
};

} // namespace Lumafold
