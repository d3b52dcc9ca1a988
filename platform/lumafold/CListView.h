#pragma once

#include <QListView>

namespace Lumafold {

// A list view with the library look. Subclasses may override viewportEvent and setModel.
class CListView : public QListView
{
    Q_OBJECT
public:
    explicit CListView(QWidget *parent = nullptr);
};

} // namespace Lumafold
