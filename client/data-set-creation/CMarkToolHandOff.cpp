/*
 * Carries a page through marking and upload: it configures and starts the annotation tool, takes
 * back the file path the tool reports, and passes that file to the core. The link between start
 * and report is m_waitingForDataSet, set once the tool has started and put back to -1 by the first
 * report that is taken, by the end of the run or by forget(). Upload is a separate path that reads
 * the path field, so it does not depend on a tool run. Refusals from the core appear as toasts,
 * and a started upload as a dialog; both are held in QPointers because they can be destroyed
 * independently of this object.
 */
#include "CMarkToolHandOff.h"

#include "hub/CDataCenter.h"
#include "TalveroCore.h"
#include "mark-editing/selectMarkTypeWidget.h"

#include "CDialogWithBottom.h"
#include "CLineEdit.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPathFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const char *const CMarkToolHandOff::kToolRunningText = "图片标注程序正在运行，请保存并关闭图片标注程序";
const char *const CMarkToolHandOff::kShapeRefusedText =
    "修改标注方式失败,只有当数据集下没有已标注和待确认图片时才能修改标注方式";
const char *const CMarkToolHandOff::kChooseFileText = "请选择标注文件";

// The page is also the QObject parent, so this object is deleted with it and m_page stays valid.
// The path field and label are plain pointers and must live as long as they are used here; either
// may be null.
CMarkToolHandOff::CMarkToolHandOff(QWidget *page, Lumafold::CPathFrame *pathFrame, QLabel *uploadError)
    : QObject(page)
    , m_page(page)
    , m_pathFrame(pathFrame)
    , m_uploadError(uploadError)
{
    // The end of the run comes after its report (both queued in the order the
    // core sent them): a run that left no file must not leave the page
    // waiting, or the report of a later run that another page started would
    // land here.
    if (TalveroCore *core = CDataCenter::instance()->getCore())
        connect(core, &TalveroCore::MarquellFinishedSignal, this, &CMarkToolHandOff::forget, Qt::QueuedConnection);
}

Lumafold::CNomalMessage *CMarkToolHandOff::lastToast() const
{
    return m_toast.data();
}

Lumafold::CModalTipDialog *CMarkToolHandOff::startedDialog() const
{
    return m_startedDialog.data();
}

void CMarkToolHandOff::setToastAnchor(QWidget *anchor, int yOffset)
{
    m_anchor = anchor;
    m_yOffset = yOffset;
}

void CMarkToolHandOff::showSuccess(const QString &text)
{
    showToast(0, text);
}

void CMarkToolHandOff::showFailure(const QString &text)
{
    showToast(1, text);
}

void CMarkToolHandOff::showToast(int state, const QString &text)
{
    // One toast per page: a new message replaces the one still on show.
    delete m_toast.data();
    auto *toast = new Lumafold::CNomalMessage(m_toastOwner ? m_toastOwner.data() : m_page);
    toast->setFixedSize(320, 48);
    toast->setState(state);
    toast->setMsgText(text);
    QPoint centre;
    // The anchor is a QPointer, so once it is destroyed the toast falls back to the page's centre.
    // mapTo() requires the page to be an ancestor of the anchor.
    if (m_anchor)
        centre = m_anchor->mapTo(m_page, m_anchor->rect().center());
    else
        centre = m_page->rect().center() + QPoint(0, m_yOffset);
    const QPoint topCentre = m_page->mapToGlobal(centre);
    // Half the toast's width is taken off to centre it: a centre at x 900 with the 320 wide toast
    // gives a left edge at 740.
    toast->move(topCentre.x() - toast->width() / 2, topCentre.y());
    toast->show();
    m_toast = toast;
}

bool CMarkToolHandOff::workspaceIsOneOf(std::initializer_list<int> applicationTypes)
{
    const int type = CDataCenter::instance()->getApplicationType();
    for (int candidate : applicationTypes) {
        if (candidate == type)
            return true;
    }
    return false;
}

bool CMarkToolHandOff::refuseWhileToolRuns()
{
    if (!CDataCenter::instance()->IsMarquellRunning())
        return false;
    showFailure(QString::fromUtf8(kToolRunningText));
    return true;
}

bool CMarkToolHandOff::chooseShape(const _DataSetVerInfo_ &dataSet, MARKTYPE &shape)
{
    Lumafold::CDialogWithBottom dialog(m_page);
    dialog.setObjectName(QStringLiteral("m_CDialogWithBottom"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.SetCloseBtnVisible(true);
    dialog.SetTitle(QString());
    dialog.SetConfirmBtnVisible(true);
    dialog.SetConfirmBtnText(QString::fromUtf8("开始标注"));
    dialog.SetCancelBtnVisible(false);
    dialog.setFixedSize(700, 427);
    auto *chooser = new selectMarkTypeWidget(dialog.GetSetUpUiWidget());
    chooser->setFixedSize(700, 334);
    chooser->setTitleText(QString::fromUtf8("单个模型的标注过程中只可采用一种标注方式，请根据标注内容选择合适的标注方式"));
    chooser->setMarkType(dataSet.taggingMode);
    dialog.SetContentWnd(chooser);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Any answer other than the rectangle counts as the quadrilateral. shape is written before the
    // platform is asked, so the caller may use it only when the result is true.
    shape = chooser->getMarkType() == MARKTYPE_RECT ? MARKTYPE_RECT : MARKTYPE_QUAD;
    if (!CDataCenter::instance()->ModifyDateSetMarkTypeAPI(dataSet.dataSetID, shape)) {
        showFailure(QString::fromUtf8(kShapeRefusedText));
        return false;
    }
    return true;
}

// The configuration is written before the tool is opened, and a refused one stops the start. The
// wait is recorded last, so a failure at either step leaves no new request that a later report
// could match.
bool CMarkToolHandOff::configureAndStart(_DataSetTagInfo_ &tags, MARKTYPE shape, int dataSetId,
                                         const QString &startFailureText)
{
    CDataCenter *center = CDataCenter::instance();
    std::string error;
    if (!center->configTag(tags, shape, error)) {
        showFailure(QString::fromStdString(error));
        return false;
    }
    if (!center->openMarquell()) {
        if (!startFailureText.isEmpty())
            showFailure(startFailureText);
        return false;
    }
    m_waitingForDataSet = dataSetId;
    return true;
}

// The running check comes first, so its toast appears even when the page would not allow a start.
// A page that does not allow it, or a record that cannot be read, ends the call without a message.
// Without fillTags the tool is configured with default-constructed tags.
bool CMarkToolHandOff::startForFreshRecord(
    int dataSetId, bool pageAllows, MARKTYPE shape,
    const std::function<void(const _DataSetVerInfo_ &, _DataSetTagInfo_ &)> &fillTags, const QString &startFailureText)
{
    if (refuseWhileToolRuns() || !pageAllows)
        return false;
    _DataSetVerInfo_ fresh;
    if (!CDataCenter::instance()->getDataSetByID(dataSetId, fresh))
        return false;
    _DataSetTagInfo_ tags;
    if (fillTags)
        fillTags(fresh, tags);
    return configureAndStart(tags, shape, dataSetId, startFailureText);
}

// start receives the shape to use and runs before this method returns. When the dialog is closed
// or the switch refused, it is not called at all.
void CMarkToolHandOff::startWithChosenShape(const _DataSetVerInfo_ &dataSet, const std::function<void(MARKTYPE)> &start)
{
    MARKTYPE shape = dataSet.taggingMode;
    if (!workspaceIsOneOf({APPLICATION_DETECTION, APPLICATION_BLEND})) {
        start(shape);
        return;
    }
    if (chooseShape(dataSet, shape))
        start(shape);
}

// The wait is ended before the ids are compared, so a report is used up even when it does not fit.
// Started for set 12 while the page now shows set 15: the field stays as it is and a second report
// is ignored too. An empty path leaves the wait in place.
void CMarkToolHandOff::takeReportedPath(const QString &path, int pageDataSetId)
{
    if (path.isEmpty() || m_waitingForDataSet < 0)
        return;
    const bool forThisSet = m_waitingForDataSet == pageDataSetId;
    m_waitingForDataSet = -1;
    if (forThisSet && m_pathFrame)
        m_pathFrame->lineEdit()->setText(path);
}

// path is overwritten in either case and is empty when the result is false. Without a path field
// the outcome is the same as with an empty one.
bool CMarkToolHandOff::takePath(QString &path)
{
    path = m_pathFrame ? m_pathFrame->lineEdit()->text() : QString();
    if (path.isEmpty()) {
        if (m_uploadError)
            m_uploadError->setText(QString::fromUtf8(kChooseFileText));
        return false;
    }
    if (m_uploadError)
        m_uploadError->clear();
    return true;
}

// The path is handed over as UTF-8, which keeps Chinese folder names intact whatever the system's
// code page.
bool CMarkToolHandOff::upload(const _DataSetVerInfo_ &dataSet, const QString &path)
{
    std::string error;
    if (CDataCenter::instance()->uploadPictureMarkInfo(dataSet, path.toUtf8().toStdString(), error))
        return true;
    showFailure(QString::fromStdString(error));
    return false;
}

// The path is checked before the page is asked, so the reminder to choose a file appears even if
// the page would then refuse. The record is read again just before the upload, and announce runs
// only after the core has accepted the file. An absent pageAllows counts as consent.
bool CMarkToolHandOff::uploadToFreshRecord(int dataSetId, const std::function<bool()> &pageAllows,
                                           const std::function<void()> &announce)
{
    QString path;
    if (!takePath(path) || (pageAllows && !pageAllows()))
        return false;
    _DataSetVerInfo_ fresh;
    if (!CDataCenter::instance()->getDataSetByID(dataSetId, fresh) || !upload(fresh, path))
        return false;
    if (announce)
        announce();
    showUploadStarted();
    return true;
}

void CMarkToolHandOff::showUploadStarted()
{
    // At most one such dialog per page. Closing it deletes it, which clears the QPointer, and
    // deleting null here is harmless.
    delete m_startedDialog.data();
    auto *dialog = new Lumafold::CModalTipDialog(m_page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Clearing the modal flag after the modality is set leaves the dialog non-modal, so the page
    // stays usable while it is open.
    dialog->setModal(false);
    dialog->setDialogModel(0);
    dialog->setContentTitle(QString::fromUtf8("已开始上传"));
    dialog->setContentText(QString::fromUtf8("若离开当前页，仍会继续后台上传，上传完成后请至第三步训练模型"));
    dialog->show();
    m_startedDialog = dialog;
}
