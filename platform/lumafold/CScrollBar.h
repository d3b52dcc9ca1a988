#pragma once

#include <QScrollBar>

namespace Lumafold {

// A scroll bar with the library look.
class CScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit CScrollBar(QWidget *parent = nullptr);
    explicit CScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
};

} // namespace Lumafold
