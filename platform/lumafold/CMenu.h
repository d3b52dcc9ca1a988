#pragma once

#include <QMenu>

namespace Lumafold {

// A menu with the library look. Made with a push button as parent that has no
// menu yet, it becomes that button's menu.
class CMenu : public QMenu
{
    Q_OBJECT
public:
    explicit CMenu(QWidget *parent = nullptr);
    explicit CMenu(const QString &title, QWidget *parent = nullptr);

private:
    void attachToParentButton();
};

} // namespace Lumafold
