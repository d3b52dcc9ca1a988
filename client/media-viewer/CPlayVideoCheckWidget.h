#pragma once

// The large viewer's side panel of check results: one two-column table whose
// model the viewer sets and fills.

#include <QWidget>

namespace Lumafold {
class CTableView;
}

class CPlayVideoCheckWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPlayVideoCheckWidget(QWidget *parent = nullptr);

    Lumafold::CTableView *resultTable() const { return m_table; }

private:
    Lumafold::CTableView *m_table = nullptr;
};
