#include "picture-marking/MarkGuides.h"

#include "hub/widgets/AILabel.h"

#include "CBaseDialog.h"
#include "CDialogWithBottom.h"
#include "CLinkButton.h"
#include "CPopoverDialog.h"
#include "CPrimaryButton.h"
#include "CScrollArea.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

namespace markguides {

namespace {

struct InstructionLayout
{
    const char *title;
    Qt::WindowModality modality;
    QSize dialogSize;
    QSize contentSize;
    QMargins margins;
    // The upper picture (blend and detection only): object name, size, style.
    const char *upperName;
    QSize upperSize;
    const char *upperStyle;
    QSize mainSize;
    const char *mainStyle;
    bool borderlessBottom;
};

const InstructionLayout &instructionLayout(Instruction kind)
{
    static const char *const kUpperStyle =
        "#picshowLabel_1{image:url(':/picture/Resources/picture/img_ins_label.png');background-color:#F3F5FC; "
        "border-radius:2px;}";
    static const InstructionLayout blend{
        "混合模型标注方式说明", Qt::ApplicationModal, QSize(670, 598), QSize(670, 542), QMargins(40, 45, 40, 0),
        "picshowLabel_1", QSize(590, 79), kUpperStyle, QSize(590, 280),
        "#picshowLabel{image:url(':/picture/Resources/picture/img_ins_label_type.png'); border:none; "
        "border-radius:2px;}",
        false};
    static const InstructionLayout ocr{
        "图像文字识别模型操作步骤说明", Qt::ApplicationModal, QSize(770, 750), QSize(770, 684),
        QMargins(69, 45, 69, 0), nullptr, QSize(), nullptr, QSize(632, 546),
        "#picshowLabel{image:url(':/picture/Resources/picture/img_intro_word_model.png'); border:1px solid "
        "rgba(0,0,0,0.12); border-radius:2px;}",
        true};
    static const InstructionLayout detection{
        "标注示例说明", Qt::NonModal, QSize(670, 598), QSize(670, 542), QMargins(40, 45, 40, 0),
        "picshowLabel_1", QSize(590, 79), kUpperStyle, QSize(592, 282),
        "#picshowLabel{border-image:url(':/picture/Resources/picture/img_ins_label_type.png'); border:none; "
        "border-radius:2px;}",
        false};
    switch (kind) {
    case Instruction::Blend:
        return blend;
    case Instruction::Ocr:
        return ocr;
    case Instruction::Detection:
        break;
    }
    return detection;
}

QLabel *instructionPicture(QWidget *parent, const char *name, const QSize &size, const char *style)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(size);
    label->setStyleSheet(QString::fromUtf8(style));
    return label;
}

QLabel *placedGuideLabel(QWidget *parent, const QString &text, const QRect &geometry, const char *style)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setStyleSheet(QString::fromUtf8(style));
    return label;
}

}  // namespace

Lumafold::CDialogWithBottom *createInstructionDialog(QWidget *parent, Instruction kind)
{
    const InstructionLayout &layout = instructionLayout(kind);
    auto *dialog = new Lumafold::CDialogWithBottom(parent);
    dialog->setObjectName(QStringLiteral("XXXXialogWithBottom"));
    dialog->setWindowModality(layout.modality);
    dialog->setFixedSize(layout.dialogSize);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(false);
    dialog->SetConfirmBtnText(QString::fromUtf8("我知道了"));
    dialog->SetCloseBtnVisible(false);
    dialog->HideTitle();
    if (layout.borderlessBottom) {
        if (QWidget *bottomBar = dialog->GetConfirmBtn()->parentWidget())
            bottomBar->setStyleSheet(QStringLiteral("border:none"));
    }

    auto *content = new QWidget(dialog->GetSetUpUiWidget());
    content->setFixedSize(layout.contentSize);
    auto *title = new AILabel(content);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title->setFixedHeight(26);
    title->setStyleSheet(
        QStringLiteral("#titleLabel{font-family: Microsoft YaHei UI; font-size: 18px;color: rgba(0,0,0,0.90);}"));
    title->setAlignment(Qt::AlignCenter);
    title->setFullText(QString::fromUtf8(layout.title));
    QLabel *main = instructionPicture(content, "picshowLabel", layout.mainSize, layout.mainStyle);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(24);
    middle->setContentsMargins(0, 0, 0, 0);
    if (layout.upperName) {
        auto *inner = new QVBoxLayout;
        inner->setSpacing(32);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(title);
        inner->addWidget(instructionPicture(content, layout.upperName, layout.upperSize, layout.upperStyle));
        middle->addLayout(inner);
    } else {
        middle->addWidget(title);
    }
    middle->addWidget(main, 1);
    auto *outer = new QVBoxLayout(content);
    outer->setSpacing(14);
    outer->setContentsMargins(layout.margins);
    outer->addLayout(middle, 1);
    dialog->SetContentWnd(content);
    return dialog;
}

TourPopover createTourPopover(QWidget *anchor, TourStep step)
{
    const bool markTool = step == TourStep::MarkTool;
    TourPopover tour;
    tour.dialog = new Lumafold::CPopoverDialog(anchor, 1);
    tour.dialog->setPopoverDirection(0);
    tour.dialog->setWindowModality(Qt::ApplicationModal);
    tour.dialog->setFixedSize(280, 304);
    tour.dialog->setContentMargin(0);

    auto *content = new QWidget(tour.dialog->GetSetUpUiWidget());
    content->setFixedSize(280, 304);
    content->setLayout(new QVBoxLayout);
    tour.dialog->SetContentWnd(content);

    auto *animation = new QLabel(content);
    animation->setGeometry(0, 0, 280, 170);
    if (!markTool)
        animation->setStyleSheet(QStringLiteral("background-color:transpatrent;"));
    tour.movie = new QMovie(markTool ? QStringLiteral("./LOGINVIDEO/MarkGuidance.gif")
                                     : QStringLiteral("./LOGINVIDEO/ChooseGuidance.gif"),
                            QByteArray(), animation);
    if (markTool)
        tour.movie->setSpeed(120);
    tour.movie->setScaledSize(QSize(280, 170));
    animation->setMovie(tour.movie);
    tour.movie->start();

    placedGuideLabel(content, markTool ? QString::fromUtf8("标注工具(T)") : QString::fromUtf8("选择工具(V)"),
               QRect(16, 183, 248, 20),
               "font-family: Microsoft YaHei UI;font-size: 14px; color: #2C3142;font-weight:500;");
    QLabel *text = placedGuideLabel(
        content,
        markTool ? QString::fromUtf8("在标注工具下可以连续地进行标注框的绘制，通过快捷键T进行切换。")
                 : QString::fromUtf8("在选择工具下，可以选择标注框进行编辑操作，通过快捷键V进行切换。"),
        QRect(16, 207, 248, 40), "font-family: Microsoft YaHei UI;font-size: 14px; color:rgba(52,59,85,0.50);");
    text->setWordWrap(true);

    tour.endButton = new Lumafold::CLinkButton(QString::fromUtf8("结束介绍"), content);
    tour.endButton->setMode(0);
    tour.endButton->setGeometry(16, 268, 56, 20);
    tour.nextButton = new Lumafold::CLinkButton(QString::fromUtf8("查看下一个功能"), content);
    tour.nextButton->setMode(1);
    tour.nextButton->setGeometry(166, 268, 98, 20);
    // Escape and a close of the window end the tour as "结束介绍" does.
    tour.dialog->setEscapeButton(tour.endButton);
    return tour;
}

Lumafold::CBaseDialog *createShortcutDialog(QWidget *parent, const QMap<QString, QString> &shortcuts,
                                            Lumafold::CPrimaryButton **finishButton)
{
    auto *dialog = new Lumafold::CBaseDialog(parent);
    dialog->setObjectName(QStringLiteral("m_BaseDialog"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFixedSize(460, 578);
    dialog->HideTitle();
    QWidget *area = dialog->GetSetUpUiWidget();
    area->setFixedSize(460, 578);

    auto *band = new QWidget(area);
    band->setObjectName(QStringLiteral("TitleWidget"));
    band->setGeometry(0, 0, 460, 97);
    band->setStyleSheet(QStringLiteral("#TitleWidget{background: #F3F5FC;border-radius: 8px 8px 0 0;}"));
    placedGuideLabel(area, QString::fromUtf8("功能快捷键"), QRect(44, 24, 100, 24),
               "font-family: Microsoft YaHei UI;font-weight:500;font-size: 16px;color: #2C3142;");
    placedGuideLabel(area, QString::fromUtf8("我们增加了快捷键的设计，可以帮助您快速地在功能间进行切换"),
               QRect(44, 52, 336, 20), "font-family: Microsoft YaHei UI;font-size: 12px;color: rgba(52,59,85,0.40);");

    auto *scroll = new Lumafold::CScrollArea(area);
    scroll->setGeometry(0, 110, 460, 410);
    // The list is as wide as the area; the right margin of its rows makes
    // room for the vertical bar, so a horizontal bar would scroll nothing.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("shortcutList"));
    list->setStyleSheet(QStringLiteral("background-color:transparent;"));
    list->setGeometry(0, 0, 460, 500);
    list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto *grid = new QGridLayout(list);
    grid->setContentsMargins(48, 8, 8, 8);
    grid->setVerticalSpacing(12);
    int row = 0;
    for (auto entry = shortcuts.constBegin(); entry != shortcuts.constEnd(); ++entry, ++row) {
        auto *key = new QLabel(entry.key(), list);
        auto *value = new QLabel(entry.value(), list);
        key->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;font-size: 14px;color: rgba(0,0,0,0.70);"));
        value->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;font-size: 14px;color:  #999999;"));
        for (QLabel *label : {key, value}) {
            label->setFixedHeight(20);
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
        grid->addWidget(key, row, 0);
        grid->addWidget(value, row, 1);
    }
    scroll->setWidget(list);

    auto *finish = new Lumafold::CPrimaryButton(QString::fromUtf8("结束新功能介绍"), area);
    finish->setObjectName(QStringLiteral("finishGuideBtn"));
    finish->setGeometry(280, 526, 160, 32);
    finish->setExpand(false, 96, 192);
    if (finishButton)
        *finishButton = finish;
    return dialog;
}

void closeOpenDialogs(QWidget *owner)
{
    // A modal dialog runs its own loop and is ended by its caller.
    for (QDialog *dialog : owner->findChildren<QDialog *>()) {
        if (dialog->isWindow() && dialog->isVisible() && !dialog->isModal())
            dialog->reject();
    }
}

}  // namespace markguides
