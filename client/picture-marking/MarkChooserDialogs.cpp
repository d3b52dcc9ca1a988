#include "picture-marking/MarkChooserDialogs.h"

#include "hub/widgets/AILabel.h"
#include "hub/widgets/QCRDirectionChooseWidget.h"
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/singleTagPopWidget.h"
#include "tags/singleVideoTagPopWidget.h"

#include "CBaseDialog.h"
#include "CDialogWithBottom.h"

#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace markchoosers {

namespace {

// A dialog takes Escape and Enter as answers of its own (it rejects, or
// presses its default button) and so would close the chooser of a new box
// without a choice, and the box with it. The choosers close by their own
// buttons only; no key that reaches the dialog closes it.
class ChooserKeyGuard : public QObject
{
public:
    explicit ChooserKeyGuard(QDialog *dialog)
        : QObject(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent() || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        event->accept();
        return true;
    }
};

template <typename Dialog>
Dialog *newChooserDialog(QWidget *parent, const char *name, int width, int height)
{
    auto *dialog = new Dialog(parent);
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFixedSize(width, height);
    dialog->HideTitle();
    return dialog;
}

// The dialog of a tag pop-up.
Lumafold::CBaseDialog *newTagChooserDialog(QWidget *parent, int width, int height)
{
    auto *dialog = newChooserDialog<Lumafold::CBaseDialog>(parent, "m_BaseDialog", width, height);
    new ChooserKeyGuard(dialog);
    return dialog;
}

}  // namespace

DetectionDialog createDetectionDialog(QWidget *parent, int width, int height)
{
    DetectionDialog made;
    made.dialog = newTagChooserDialog(parent, width, height);
    made.chooser = new singleTagPopWidget(made.dialog->GetSetUpUiWidget());
    made.chooser->setFixedSize(width, height);
    return made;
}

BlendDialog createBlendDialog(QWidget *parent, int width, int height)
{
    BlendDialog made;
    made.dialog = newTagChooserDialog(parent, width, height);
    made.chooser = new BlendMarkTagPopWidget(made.dialog->GetSetUpUiWidget());
    made.chooser->setFixedSize(width, height);
    return made;
}

VideoDialog createVideoDialog(QWidget *parent, int width, int height)
{
    VideoDialog made;
    made.dialog = newTagChooserDialog(parent, width, height);
    made.chooser = new singleVideoTagPopWidget(made.dialog->GetSetUpUiWidget());
    made.chooser->setFixedSize(width, height);
    return made;
}

OcrDialog createOcrDialog(QWidget *parent)
{
    OcrDialog made;
    Lumafold::CDialogWithBottom *dialog =
        newChooserDialog<Lumafold::CDialogWithBottom>(parent, "XXXXialogWithBottom", 770, 487);
    made.dialog = dialog;
    dialog->setStyleSheet(QStringLiteral("Lumafold--CDialogWithBottom Lumafold--CFrame#m_pBottomFrame{border:none;}"));
    if (parent) {
        parent->style()->unpolish(dialog);
        parent->style()->polish(dialog);
        parent->update();
    }
    dialog->SetCloseBtnVisible(false);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->SetConfirmBtnText(QString::fromUtf8("确定"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));

    auto *content = new QWidget(dialog->GetSetUpUiWidget());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(31, 24, 30, 14);
    column->setSpacing(18);
    auto *title = new AILabel(content);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title->setFixedHeight(24);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setStyleSheet(
        QStringLiteral("#titleLabel{font-family: Microsoft YaHei UI; font-size: 16px;color: rgba(0,0,0,0.90);}"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setFullText(QString::fromUtf8("完善标注信息"));
    made.chooser = new QCRDirectionChooseWidget(content);
    made.chooser->setFixedSize(709, 352);
    column->addWidget(title);
    column->addWidget(made.chooser);
    dialog->SetContentWnd(content);
    return made;
}

}  // namespace markchoosers
