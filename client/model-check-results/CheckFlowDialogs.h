#pragma once

// The dialogs that the pages of a model check share: notices and questions,
// the check resource request with its "资源被占用" question, and the upload
// requirements shown before local files are chosen.

#include "ModelDefine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QWidget;
namespace Lumafold {
class CDialogWithBottom;
class CModalTipDialog;
}

namespace CheckFlowDialogs {

// Object names under which tests find the questions.
constexpr const char *kResourceBusyDialog = "checkResourceBusyDialog";
constexpr const char *kLeaveDialog = "checkLeaveDialog";
constexpr const char *kNoticeDialog = "checkNoticeDialog";
constexpr const char *kWarningPicture = ":/GuiPublic/Common/common_feedback_warning_lg.svg";

// A window-modal notice of that dialog model, shown without waiting and
// freed when closed.
Lumafold::CModalTipDialog *showNotice(QWidget *page, int model, const QString &title, const QString &text,
                                      bool warningPicture = false);

// A question with "确定" and "取消" (dialog model 5), run modally; true on "确定".
bool ask(QWidget *page, const char *objectName, const QString &title, const QString &text, bool warningPicture);

enum class Assignment
{
    Assigned,  // the platform assigned the resource (maybe taken over)
    Failed,    // refused or failed; a notice says why
    Declined,  // the user kept the other work running; nothing shown
    Unknown    // an answer the client does not know; nothing shown
};

// Asks the platform for the check resource of the version. When it is taken
// by other work the user is asked, and "确定" repeats the request with force
// (beforeForced runs first); a forced request that fails shows
// forcedFailureTitle / "分配资源失败".
Assignment assignCheckResource(QWidget *page, _ModelVerInfo_ &version, const QString &forcedFailureTitle,
                               const std::function<void()> &beforeForced = {});

// Asks for local check files: "选择视频文件" with the video filter or
// "选择图片文件" with the picture filter, through chooser when it is set (tests
// answer there), else the file dialog. Empty when nothing was chosen.
using FileChooser = std::function<QStringList(const QString &caption, const QString &filter)>;
QStringList chooseLocalFiles(QWidget *page, const FileChooser &chooser, bool videos);

// The requirement lines of local check pictures and videos.
QStringList pictureRequirements();
QStringList videoRequirements();

// The borderless requirements dialog: a title, the lines in a frame, the
// check box "下次不再提示" (saved at once under popupKey) and one confirm
// button with confirmText. Made as a child of host; the caller runs exec().
Lumafold::CDialogWithBottom *buildUploadHint(QWidget *host, const QString &title, const QString &confirmText,
                                             const QStringList &lines, const std::string &popupKey);

} // namespace CheckFlowDialogs
