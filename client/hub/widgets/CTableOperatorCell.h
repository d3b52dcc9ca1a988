#pragma once

#include "hub/widgets/TableOperatorIndex.h"

#include <QWidget>

#include <initializer_list>
#include <utility>

namespace Lumafold {
class CLinkButton;
}

// What the operation cells of table rows have in common: link buttons that
// report their operation code with TableIndexButtonClicked, each in a frame
// of its own that the host shows or hides, so a hidden operation takes no room.
class CTableOperatorCell : public QWidget
{
    Q_OBJECT

public:
    explicit CTableOperatorCell(QWidget *parent = nullptr);
    ~CTableOperatorCell() override;

signals:
    void TableIndexButtonClicked(int Index);

protected:
    struct Operation
    {
        Lumafold::CLinkButton *button;
        TableOperatorIndex code;
        bool layoutExpand;  // the button grows with its text instead of keeping its width
    };

    // Gives each button the link look and a hover cursor, and makes its
    // click report the operation's code.
    void addOperations(std::initializer_list<Operation> operations);
    // Shows each frame whose flag is set and hides the others.
    static void showFrames(std::initializer_list<std::pair<QWidget *, bool>> frames);
};
