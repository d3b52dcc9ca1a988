#pragma once

#include <QScrollArea>

namespace Lumafold {

// A scroll area with the library look.
class CScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit CScrollArea(QWidget *parent = nullptr);

    // On: the vertical scroll bar stays visible even when nothing needs
    // scrolling. Off: it shows only when needed.
    void setScrollBarAlwaysShow(bool on);
};

} // namespace Lumafold
