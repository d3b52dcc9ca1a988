#pragma once

// The dialogs in which the picture marking page opens its tag pop-ups (as
// choosers of a new mark's tag and as tag managers) and the OCR text
// question. Each is made with the page as parent, title bar hidden and
// application modal; the page connects, fills, shows and keeps it.

class BlendMarkTagPopWidget;
class QCRDirectionChooseWidget;
class QWidget;
class singleTagPopWidget;
class singleVideoTagPopWidget;

namespace Lumafold {
class CBaseDialog;
class CDialogWithBottom;
}

namespace markchoosers {

struct DetectionDialog
{
    Lumafold::CBaseDialog *dialog = nullptr;
    singleTagPopWidget *chooser = nullptr;
};
// The detection tag pop-up, both fixed to width x height.
DetectionDialog createDetectionDialog(QWidget *parent, int width, int height);

struct BlendDialog
{
    Lumafold::CBaseDialog *dialog = nullptr;
    BlendMarkTagPopWidget *chooser = nullptr;
};
// The mixed tag pop-up, both fixed to width x height.
BlendDialog createBlendDialog(QWidget *parent, int width, int height);

struct VideoDialog
{
    Lumafold::CBaseDialog *dialog = nullptr;
    singleVideoTagPopWidget *chooser = nullptr;
};
// The video behaviour tag pop-up, both fixed to width x height.
VideoDialog createVideoDialog(QWidget *parent, int width, int height);

struct OcrDialog
{
    Lumafold::CDialogWithBottom *dialog = nullptr;
    QCRDirectionChooseWidget *chooser = nullptr;
};
// "完善标注信息": the four orientations and the text entry, with "确定" and "取消".
OcrDialog createOcrDialog(QWidget *parent);

}  // namespace markchoosers
