#pragma once

// The dialog "选择校验集" in which every page that lets the user choose a
// check set hosts the chooser, built the same way for all of them.

class CSelectCheckSetLayout;
class QWidget;
namespace Lumafold {
class CDialogWithBottom;
}

struct CheckSetDialog
{
    Lumafold::CDialogWithBottom *dialog = nullptr;
    CSelectCheckSetLayout *chooser = nullptr;

    // Builds the dialog as a child of host, application-modal, with the
    // chooser filled for the checked version's mark shape. Its confirm button
    // "开始校验" is enabled only while a check set is chosen and makes the
    // chooser report the choice (SignalSelectCheckSetID) and then close the
    // dialog; close and cancel end it. The caller connects the choice and
    // runs exec().
    static CheckSetDialog build(QWidget *host, int markType);
};
