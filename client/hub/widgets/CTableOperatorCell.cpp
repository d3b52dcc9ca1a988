/*
 * Wires the link buttons of a table row's cell so that their clicks leave as one signal carrying
 * an operation code.
 */
#include "hub/widgets/CTableOperatorCell.h"

#include "CLinkButton.h"

CTableOperatorCell::CTableOperatorCell(QWidget *parent)
    : QWidget(parent)
{
}

CTableOperatorCell::~CTableOperatorCell() = default;

void CTableOperatorCell::addOperations(std::initializer_list<Operation> operations)
{
    for (const Operation &operation : operations) {
        operation.button->setMode(1);
        operation.button->showHoverCursor(true);
        if (operation.layoutExpand)
            operation.button->setLayoutExpand(true);
        // Copied for the lambda, because the caller's initializer list no longer exists when a
        // click arrives.
        const int code = operation.code;
        connect(operation.button, &QPushButton::clicked, this, [this, code]() { emit TableIndexButtonClicked(code); });
    }
}

void CTableOperatorCell::showFrames(std::initializer_list<std::pair<QWidget *, bool>> frames)
{
    for (const auto &frame : frames)
        frame.first->setVisible(frame.second);
}
