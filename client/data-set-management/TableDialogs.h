#pragma once

#include <QPointer>

#include <functional>

class AIModelTipsWidget;
class QString;
class QWidget;

namespace Lumafold {
class CTableView;
}

// The dialogs and messages the data set area's table pages open over their
// tables, each the same on every page but for its texts. The page is the
// dialog's parent and the context of its buttons' connections.
namespace TableDialogs {

// The rename dialog: a 480 x 280 dialog titled `title` with one name entry
// labelled `label` and holding `current`; `save` runs with the typed name on
// "保存".
void askName(QWidget *page, const QString &title, const QString &label, const QString &current,
             const std::function<void(const QString &)> &save);

// A confirmation of dialog model `dialogModel` (with the picture, when one is
// named); `confirmed` runs on its confirm button.
void askConfirm(QWidget *page, const QString &objectName, int dialogModel, const QString &picture,
                const QString &title, const QString &text, const std::function<void()> &confirmed);

// The outcome of an operation in a tip dialog of model `dialogModel`; an
// empty title is left out.
void showResult(QWidget *page, const QString &objectName, int dialogModel, const QString &title,
                const QString &text);

// A 320 x 48 message in state `state`, centred over the table, at its top or
// at its middle.
enum class ToastPlace { TableTop, TableMiddle };
void showToast(QWidget *page, Lumafold::CTableView *table, const QString &objectName, const QString &text, int state,
               ToastPlace place);

// The upload requirements before a file is chosen, in place of the page's
// earlier one; `confirmed` runs on "开始上传".
void showUploadTips(QWidget *page, QPointer<AIModelTipsWidget> &tips, const QString &title, const QString &text,
                    const std::function<void()> &confirmed);

} // namespace TableDialogs
