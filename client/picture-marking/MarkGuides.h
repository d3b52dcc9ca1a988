#pragma once

// The help the picture marking page builds on demand: the instruction
// dialog of each kind of data set, the animated pop-overs of the feature
// tour (marking tool, selection tool) and the shortcut list that ends the
// tour. The page owns what these return and decides when they open.

#include <QMap>
#include <QString>

class QMovie;
class QWidget;

namespace Lumafold {
class CBaseDialog;
class CDialogWithBottom;
class CLinkButton;
class CPopoverDialog;
class CPrimaryButton;
}

namespace markguides {

enum class Instruction
{
    Blend,      // "混合模型标注方式说明", application modal
    Ocr,        // "图像文字识别模型操作步骤说明", application modal
    Detection   // "标注示例说明", not modal
};

// The instruction dialog with its title, pictures and "我知道了".
Lumafold::CDialogWithBottom *createInstructionDialog(QWidget *parent, Instruction kind);

enum class TourStep
{
    MarkTool,    // "./LOGINVIDEO/MarkGuidance.gif"
    SelectTool   // "./LOGINVIDEO/ChooseGuidance.gif"
};

// One pop-over of the tour, anchored below `anchor`, with its animation
// already playing.
struct TourPopover
{
    Lumafold::CPopoverDialog *dialog = nullptr;
    QMovie *movie = nullptr;
    Lumafold::CLinkButton *endButton = nullptr;   // "结束介绍"
    Lumafold::CLinkButton *nextButton = nullptr;  // "查看下一个功能"
};
TourPopover createTourPopover(QWidget *anchor, TourStep step);

// The shortcut list "功能快捷键" (keys in the map's order) ending with the
// button "结束新功能介绍".
Lumafold::CBaseDialog *createShortcutDialog(QWidget *parent, const QMap<QString, QString> &shortcuts,
                                            Lumafold::CPrimaryButton **finishButton);

// Closes the non-modal dialogs below owner that are open (hints, the
// shortcut list, the tag manager). They are windows of their own, so hiding
// the page they belong to leaves them on screen over whatever comes next.
void closeOpenDialogs(QWidget *owner);

}  // namespace markguides
