#pragma once

#include "CMenu.h"

namespace Lumafold {

// The library's check menu (context menus and tool drop lists).
class CCheckMenu : public CMenu
{
    Q_OBJECT
public:
    explicit CCheckMenu(QWidget *parent = nullptr);
    explicit CCheckMenu(const QString &title, QWidget *parent = nullptr);
};

} // namespace Lumafold
