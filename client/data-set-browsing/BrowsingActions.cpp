/*
 * Stateless helpers behind the data-set list pages; the page, data set or core to work on comes in
 * from the caller. Errors travel as a string: deleteRecordFile shows it in a toast itself, while
 * uploadZip only fills it in and leaves the display to its caller.
 */
#include "data-set-browsing/BrowsingActions.h"

#include "data-set-browsing/BrowsingToast.h"
#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"
#include "media-viewer/CPlayVideoWidget.h"

#include "CModalTipDialog.h"
#include "TalveroCore.h"

#include <QCoreApplication>
#include <QPushButton>

namespace BrowsingActions {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("BrowsingActions", text);
}

} // namespace

void showMarkFileTip(QWidget *page, const QString &content, const std::function<void()> &onConfirm)
{
    Lumafold::CModalTipDialog dialog(page);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setDialogModel(5);
    dialog.SetConfirmBtnVisible(true);
    dialog.SetConfirmBtnText(tr("开始上传"));
    dialog.setContentTitle(tr("标注文件上传提示"));
    if (!content.isEmpty())
        dialog.setContentText(content);
    // The callback is copied into the connection and runs while exec() is still spinning its event
    // loop, so its work starts before this function returns.
    QObject::connect(dialog.GetConfirmBtn(), &QPushButton::clicked, page, [onConfirm]() { onConfirm(); });
    dialog.exec();
}

bool uploadZip(TalveroCore &core, const DataSetVerInfo &dataSet, const std::string &path, bool material,
               const std::string &tagName, std::string &error)
{
    if (material)
        return core.uploadMaterialPic(dataSet, path, error);
    return core.uploadTagUnderClassifyPic(dataSet, tagName, path, IMAGE_TYPE_NORMAL, error);
}

bool deleteRecordFile(QWidget *page, QWidget *area, int dataSetId, const std::string &fileId)
{
    std::string error;
    if (!CDataCenter::instance()->DeleteDataSetFile(dataSetId, fileId, 1, error)) {
        showBrowsingToast(page, area, QString::fromStdString(error), 1);
        return false;
    }
    showBrowsingToast(page, area, tr("删除成功"), 0);
    return true;
}

CPlayVideoWidget *openInViewer(const DataSetVerInfo &dataSet, int number, const QList<DownloadPicInfo> &records)
{
    // The cast gives null for a viewer of another type as well as for none at all.
    auto *viewer = qobject_cast<CPlayVideoWidget *>(CDataCenter::instance()->getBigPicViewer());
    if (!viewer)
        return nullptr;
    // The lambda refers to this call's locals and arguments, so it must not be kept or run after
    // this function has returned.
    viewer->openOver(ShowMessageTip::instance()->getMainWidget(),
                     [&]() { viewer->showPicture(dataSet, number, records); });
    return viewer;
}

} // namespace BrowsingActions
