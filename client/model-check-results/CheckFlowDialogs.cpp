/*
 * Puts up the windows around the start of a model check and turns the user's answers into values
 * the pages can act on. Notices are heap dialogs that return at once; questions are stack dialogs
 * that block in exec(). assignCheckResource() joins both with the platform: an unforced request, a
 * question if the resource is occupied, then at most one forced request. The code keeps no state
 * of its own: file filters come from CDataCenter, and the "do not show again" choice goes back
 * there.
 */
#include "model-check-results/CheckFlowDialogs.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/AILabel.h"

#include "CCheckBox.h"
#include "CDialogWithBottom.h"
#include "CModalTipDialog.h"
#include "LumafoldGlobal.h"

#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace CheckFlowDialogs {

Lumafold::CModalTipDialog *showNotice(QWidget *page, int model, const QString &title, const QString &text,
                                      bool warningPicture)
{
    // The dialog must outlive this call, so it is on the heap and WA_DeleteOnClose frees it. A
    // caller that keeps the returned pointer must not use it after the dialog is closed.
    auto *dialog = new Lumafold::CModalTipDialog(page);
    dialog->setObjectName(QString::fromLatin1(kNoticeDialog));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(false);
    dialog->setDialogModel(model);
    if (warningPicture)
        dialog->setDialogPicture(QString::fromLatin1(kWarningPicture));
    dialog->setContentTitle(title);
    dialog->setContentText(text);
    dialog->show();
    return dialog;
}

bool ask(QWidget *page, const char *objectName, const QString &title, const QString &text, bool warningPicture)
{
    Lumafold::CModalTipDialog dialog(page);
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setDialogModel(Lumafold::TipModelWarning);
    if (warningPicture)
        dialog.setDialogPicture(QString::fromLatin1(kWarningPicture));
    dialog.SetConfirmBtnVisible(true);
    dialog.SetCancelBtnVisible(true);
    dialog.SetConfirmBtnText(QObject::tr("确定"));
    dialog.SetCancelBtnText(QObject::tr("取消"));
    dialog.setContentTitle(title);
    dialog.setContentText(text);
    // Only a click on the confirm button sets this, so cancelling or closing the window counts as
    // a no. The lambda may hold a reference to the local because exec() does not return before the
    // dialog has ended.
    bool confirmed = false;
    QObject::connect(dialog.GetConfirmBtn(), &QPushButton::clicked, &dialog, [&confirmed] { confirmed = true; });
    dialog.exec();
    return confirmed;
}

Assignment assignCheckResource(QWidget *page, _ModelVerInfo_ &version, const QString &forcedFailureTitle,
                               const std::function<void()> &beforeForced)
{
    CDataCenter *center = CDataCenter::instance();
    ASSIGN_RESOURCE_RESULT result = ASSIGN_RESOURCE_SUCCESS;
    std::string error;
    // Failure comes on two levels: a false return means the request itself did not succeed, while
    // a true return leaves the verdict to result. Both show the platform's error text, under
    // different titles.
    if (!center->AssignResource(version, RESOURCE_TYPE_CHECK, "test", false, result, error)) {
        showNotice(page, Lumafold::TipModelFailure, QObject::tr("分配资源失败"), QString::fromStdString(error));
        return Assignment::Failed;
    }
    switch (result) {
    case ASSIGN_RESOURCE_SUCCESS:
        return Assignment::Assigned;
    case ASSIGN_RESOURCE_FAILED:
        showNotice(page, Lumafold::TipModelFailure, QObject::tr("分配校验资源失败"), QString::fromStdString(error));
        return Assignment::Failed;
    // The one answer that leaves the switch: the code below it runs for an occupied resource and
    // for nothing else.
    case ASSIGN_RESOURCE_OCCUPIED:
        break;
    default:
        return Assignment::Unknown;
    }
    if (!ask(page, kResourceBusyDialog, QObject::tr("资源被占用"),
             QObject::tr("当前资源被占用，启动模型校验将导致其他模型下线或任务终止，是否继续操作？"), true))
        return Assignment::Declined;
    // Runs after the user's consent and before the resource is taken, so the caller can still
    // prepare for the takeover. The test is needed because the default argument is an empty
    // function, and calling one throws.
    if (beforeForced)
        beforeForced();
    // result still holds the "occupied" answer of the first request. Starting from failure means
    // the forced request counts as assigned only when the call returns true and also reports
    // success.
    result = ASSIGN_RESOURCE_FAILED;
    if (center->AssignResource(version, RESOURCE_TYPE_CHECK, "test", true, result, error)
        && result == ASSIGN_RESOURCE_SUCCESS)
        return Assignment::Assigned;
    // The platform's message is not repeated after a forced request.
    showNotice(page, Lumafold::TipModelFailure, forcedFailureTitle, QObject::tr("分配资源失败"));
    return Assignment::Failed;
}

QStringList chooseLocalFiles(QWidget *page, const FileChooser &chooser, bool videos)
{
    QString pictureFilter;
    QString videoFilter;
    CDataCenter::instance()->getPicVideoFliter(pictureFilter, videoFilter);
    const QString caption = videos ? QObject::tr("选择视频文件") : QObject::tr("选择图片文件");
    const QString filter = videos ? videoFilter : pictureFilter;
    // A chooser that is set replaces the file dialog completely. Without one, the empty directory
    // argument lets Qt pick the starting folder.
    return chooser ? chooser(caption, filter) : QFileDialog::getOpenFileNames(page, caption, QString(), filter);
}

QStringList pictureRequirements()
{
    // These are display texts only; no file is tested against them here, so a limit changed
    // elsewhere has to be changed in these lines as well.
    return {QObject::tr("支持图片格式为jpg、jpeg、png、bmp，大小不超过4MB;"),
            QObject::tr("图片最大为4096像素*4096像素，最小为32像素*32像素"), QObject::tr("建议上传图片的宽高比为16：9"),
            QObject::tr("可单选/多选图片上传,最多上传200张图片")};
}

QStringList videoRequirements()
{
    return {QObject::tr("支持视频格式为 mp4，大小限制在50MB以内，时长在6s以上"),
            QObject::tr("视频分辨率不低于352像素*388像素（即CIF），最大不超过3264像素*2448像素（即800W）"),
            QObject::tr("建议上传视频行为片段进行校验"), QObject::tr("可单选/多选视频上传，最多上传20个视频")};
}

Lumafold::CDialogWithBottom *buildUploadHint(QWidget *host, const QString &title, const QString &confirmText,
                                             const QStringList &lines, const std::string &popupKey)
{
    // Without WA_DeleteOnClose the dialog stays alive after exec() returns, until its host is
    // destroyed or the caller deletes it. Callers can therefore still read from it after exec().
    auto *dialog = new Lumafold::CDialogWithBottom(host);
    dialog->setObjectName(QStringLiteral("XXXXialogWithBottom"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->SetCloseBtnVisible(true);
    dialog->GetCloseBtn()->hide();
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(false);
    dialog->setFixedSize(442, 412);
    dialog->SetConfirmBtnText(confirmText);
    dialog->GetConfirmBtn()->setFixedWidth(160);
    dialog->HideTitle();
    // A button without a parent gives null here. The style has no selector, so it applies to the
    // bar and to the widgets inside it.
    if (QWidget *bar = dialog->GetConfirmBtn()->parentWidget())
        bar->setStyleSheet(QStringLiteral("border:none"));

    auto *content = new QWidget(dialog->GetSetUpUiWidget());
    // The content takes 346 of the dialog's 412 pixels in height and leaves 66 for the rest, such
    // as the button bar. Inside it the margins leave 442 - 40 - 40 = 362 pixels, exactly the fixed
    // width of the text frame, so the three numbers have to change together.
    content->setFixedSize(442, 346);
    // A widget can have only one layout and Qt refuses a second, so a layout that is already there
    // is reused.
    if (!dialog->GetSetUpUiWidget()->layout()) {
        auto *hostLayout = new QVBoxLayout(dialog->GetSetUpUiWidget());
        hostLayout->setContentsMargins(0, 0, 0, 0);
        hostLayout->addWidget(content);
    } else {
        dialog->GetSetUpUiWidget()->layout()->addWidget(content);
    }
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(40, 48, 40, 0);
    outer->setSpacing(14);
    auto *inner = new QVBoxLayout;
    inner->setSpacing(20);
    inner->setContentsMargins(0, 0, 0, 0);
    auto *titleLabel = new AILabel(content);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    titleLabel->setFixedHeight(24);
    titleLabel->setStyleSheet(
        QStringLiteral("#titleLabel{font-family: Microsoft YaHei UI; font-size: 16px;color: rgba(0,0,0,0.90);}"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFullText(title);
    inner->addWidget(titleLabel);

    auto *frame = new QFrame(content);
    frame->setObjectName(QStringLiteral("TextFrame"));
    frame->setFixedSize(362, 212);
    frame->setStyleSheet(QStringLiteral("#TextFrame{ border:1px solid rgba(0,0,0,0.12); border-radius:2px;}"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(30, 32, 10, 10);
    auto *lineLayout = new QVBoxLayout;
    lineLayout->setSpacing(12);
    for (const QString &text : lines) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->setContentsMargins(0, 0, 0, 0);
        auto *bullet = new QLabel(frame);
        bullet->setFixedSize(6, 6);
        bullet->setStyleSheet(QStringLiteral("QLabel{border-radius:3px;background-color:#D8D8D8;}"));
        auto *line = new QLabel(text, frame);
        line->setWordWrap(true);
        line->setStyleSheet(QStringLiteral("QLabel{font-family: Microsoft YaHei UI;font-size: 14px;            "
                                           "color: rgba(0, 0, 0, 0.70);            line-height: 20px;            }"));
        // Top alignment keeps the dot beside the first line when a long text wraps; the stretch of
        // 1 on the label gives the text the remaining width. A radius of 3 on a 6 pixel square
        // makes the dot round.
        row->addWidget(bullet, 0, Qt::AlignTop | Qt::AlignHCenter);
        row->addWidget(line, 1);
        lineLayout->addLayout(row);
    }
    frameLayout->addLayout(lineLayout);
    // Takes up the height that is left over, so that a short list stays at the top of the frame
    // instead of spreading out.
    frameLayout->addSpacerItem(new QSpacerItem(39, 19, QSizePolicy::Minimum, QSizePolicy::Expanding));
    inner->addWidget(frame);
    inner->setStretch(1, 1);
    outer->addLayout(inner, 1);

    auto *noMore = new Lumafold::CCheckBox(content);
    noMore->setObjectName(QStringLiteral("noMoreHintCheckBox"));
    noMore->setText(QObject::tr("下次不再提示"));
    noMore->setChecked(false);
    outer->addWidget(noMore);
    // Connected after setChecked(false), so building the dialog saves nothing. The stored value is
    // "show again": ticking the box stores false, unticking it stores true, whether or not the
    // user then confirms. popupKey is captured by value because the lambda outlives the caller's
    // reference.
    QObject::connect(noMore, &QCheckBox::stateChanged, dialog, [popupKey](int state) {
        CDataCenter::instance()->SetPopupShowStatus(popupKey, state != Qt::Checked);
    });
    return dialog;
}

} // namespace CheckFlowDialogs
