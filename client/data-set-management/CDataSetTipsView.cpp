/*
 * Lists the flat tags of a data set in a paged table, where each row can be viewed, renamed,
 * deleted or filled from a zip package. Loading hands the tags to a paged list, which calls
 * showTagPage to build the rows; a row's buttons emit a signal with a code and an index, and
 * slotTableOperatorIndexClicked picks the action. An upload runs from the tips dialog through a
 * signal for pictures or videos to uploadZip, which checks the package and starts the transfer.
 * Whether texts and signals are for videos depends on the data center's current kind.
 */
#include "data-set-management/CDataSetTipsView.h"

#include "hub/ClientConstants.h"
#include "data-set-management/TableDialogs.h"
#include "data-set-management/TableForm.h"
#include "data-set-management/DataSetResources.h"
#include "data-set-management/UploadRequirements.h"

#include "hub/CDataCenter.h"
#include "hub/ZipUploadStarter.h"
#include "hub/widgets/AIModelTipsWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "hub/widgets/TableOperatorIndex.h"

#include "CIconTextPushButton.h"
#include "CItemDataRole.h"
#include "CTableView.h"
#include "Tarnet.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const char kLabelIcon[] = ":/picture/Resources/picture/LabelIcon.png";

// Text for the user only; the zip format is the one point that uploadZip tests itself before it
// starts.
const char kTagPictureRequirement[] =
    "上传要求:\n1、支持图片格式为jpg、jpeg、png、bmp，大小不超过4MB;\n"
    "2、图片最大为4096像素*4096像素，最小为64像素*64像素;\n"
    "3、建议上传图片的宽高比为16：9;\n"
    "4、单次上传图片数量不超过30000张；\n"
    "5、进行模型训练前，要保证每个分类标签下的图片不少于40张；\n"
    "6、压缩包上传，压缩包格式为zip。";

// The kinds whose tags are a flat list this page shows.
bool listsTags(int kind, int birdKind)
{
    // The second argument matters only for DATASET_BLEND: with BIRD_TYPE_BLEND_DETECTION the tags
    // are flat and listed here, with another bird type they are not.
    return kind == DATASET_SINGLE_CLASSIFY || kind == DATASET_DETECTION ||
           (kind == DATASET_BLEND && birdKind == BIRD_TYPE_BLEND_DETECTION) || kind == DATASET_VIDEO_CLASSIFY;
}

}  // namespace

CDataSetTipsView::CDataSetTipsView(QWidget *parent)
    : QWidget(parent)
{
    initDataSetResources();
    buildForm();
    // Needs the paging control from buildForm, and must be in place before initUi connects the
    // page signals to it.
    m_tags = PagedList<_BasicTag_>(m_pagingCtrl, this, &CDataSetTipsView::showTagPage);
    initUi();
}

// Nothing is freed by hand: the model, unlike a parentless one, is a child of this view and goes
// with it.
CDataSetTipsView::~CDataSetTipsView() = default;

void CDataSetTipsView::buildForm()
{
    setObjectName(QStringLiteral("CDataSetTipsView"));
    setWindowTitle(QStringLiteral("CDataSetTipsView"));
    resize(1091, 525);
    QVBoxLayout *column = TableForm::pageColumn(this, 40);
    QHBoxLayout *toolRow = TableForm::toolRow();
    m_addsetTipsBtn = new Lumafold::CIconTextPushButton(this);
    m_addsetTipsBtn->setObjectName(QStringLiteral("m_addsetTipsBtn"));
    m_addsetTipsBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_addsetTipsBtn->setFixedHeight(32);
    m_addsetTipsBtn->setText(QString::fromUtf8("添加分类标签"));
    toolRow->addWidget(m_addsetTipsBtn);
    toolRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_tableView = new Lumafold::CTableView(this);
    m_tableView->setObjectName(QStringLiteral("m_SetTipsTableView"));
    m_pagingCtrl = new CAIPagingCtrl(this);
    m_pagingCtrl->setObjectName(QStringLiteral("pagectrl"));
    m_pagingCtrl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    TableForm::addTableAndPaging(column, toolRow, m_tableView, m_pagingCtrl, 12, true);
}

void CDataSetTipsView::initUi()
{
    initHeader();
    m_pagingCtrl->setShowParts(CAIPagingCtrl::ShowTotal | CAIPagingCtrl::ShowPageSize | CAIPagingCtrl::ShowGoto);
    connect(m_addsetTipsBtn, &QPushButton::clicked, this, &CDataSetTipsView::slotAddSetTipsBtnClicked);
    connect(this, &CDataSetTipsView::signalTableIndexButtonClicked, this,
            &CDataSetTipsView::slotTableOperatorIndexClicked);
    connect(m_pagingCtrl, &CAIPagingCtrl::pageNumberChange, this, [this] { m_tags.pageSizeChanged(); });
    connect(m_pagingCtrl, &CAIPagingCtrl::currentChange, this, [this](int cur) { m_tags.pageChanged(cur); });
    // The tips dialog ends in one of these two signals, depending on the kind; both lead to
    // uploadZip with the tag's name.
    connect(this, &CDataSetTipsView::signalsUploadVideo, this, &CDataSetTipsView::getLocalZipPathToUploadVideo);
    connect(this, &CDataSetTipsView::siganlUploadClassFyPic, this, &CDataSetTipsView::getLocalZipPathToUploadPic);
    m_addsetTipsBtn->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/add_normal.png"));
    m_addsetTipsBtn->SetHoverIcon(QStringLiteral(":/picture/Resources/picture/add_hover.png"));
    m_addsetTipsBtn->SetPressedIcon(QStringLiteral(":/picture/Resources/picture/add_pressed.png"));
    m_addsetTipsBtn->setIconSize(QSize(32, 32));
    m_addsetTipsBtn->showHoverCursor(true);
    m_addsetTipsBtn->setStyleSheet(QStringLiteral(
        "Lumafold--CIconTextPushButton#m_addsetTipsBtn{font-family:Microsoft YaHei UI;font-weight: 700;font-size: 16px;"
        " color: #3569F4;}"
        "Lumafold--CIconTextPushButton#m_addsetTipsBtn:hover,Lumafold--CIconTextPushButton#m_addsetTipsBtn:pressed"
        "{background-color:transparent;}"));
    m_tableView->setDefaultText(QString::fromUtf8("暂无数据"));
    // As wide as its picture and bold text need (at least the former 140),
    // after the style sheet and picture that decide it.
    m_addsetTipsBtn->setExpand(true, 140, 320);
}

bool CDataSetTipsView::isVideoKind() const
{
    // Asked afresh at each call and not stored, so the answer follows the center's current kind
    // and not the data set loaded last.
    return CDataCenter::instance()->getDataSetType() == DATASET_VIDEO_CLASSIFY;
}

void CDataSetTipsView::initHeader()
{
    // The model is made once and from then on cleared and refilled, so the pointer stays the same
    // across pages.
    if (!m_model)
        m_model = new QStandardItemModel(this);
    // The operations column fits its four buttons, one of four characters;
    // the name takes the rest of the view, so that the columns fill it
    // exactly: no empty column beside them, no sideways scrolling.
    using TableForm::Sizing;
    TableForm::setColumns(m_model, m_tableView,
                          {{"分类标签名称", 650, Sizing::Stretch},
                           {isVideoKind() ? "视频数量" : "图片数量", 150, Sizing::Fixed},
                           {"操作", 240, Sizing::Fixed}});
}

// Returns false when the kind is unknown or the data set can't be found. A known kind whose tags
// are not a flat list gives true and an empty table, so true does not mean that there are rows.
bool CDataSetTipsView::showParticularSetInfo(int DataType, int DatasetID)
{
    // Both arguments are kept for reloadTagList. DataType decides nothing in this method; the
    // branches below go by the data center's kind.
    m_dataType = DataType;
    m_dataSetId = DatasetID;
    m_tags.clear();
    // Emptied before the checks, so a load that fails shows no rows of the data set before.
    // Clearing a QStandardItemModel removes its headers too, hence initHeader after it.
    if (m_model) {
        m_model->clear();
        initHeader();
    }
    CDataCenter *center = CDataCenter::instance();
    const int kind = center->getDataSetType();
    const int birdKind = center->getDataSetBirdType();
    if (kind < 0 || birdKind < 0) {
        TARNET_LOG(TARNET_ERROR, kModule, "do not have this dataset type");
        return false;
    }
    if (!center->getDataSetByID(DatasetID, m_dataSet)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getDataSetByID failed!");
        return false;
    }
    _DataSetTagInfo_ tags;
    center->getDataSetTag(m_dataSet, tags, true);
    if (!listsTags(kind, birdKind))
        return true;
    m_tags.setEntries(std::move(tags.basicTags));
    return true;
}

bool CDataSetTipsView::reloadTagList()
{
    return showParticularSetInfo(m_dataType, m_dataSetId);
}

void CDataSetTipsView::showTagPage(int start, int end, const std::vector<_BasicTag_> &tags)
{
    // Also drops the row numbers' old meaning: rows of the new page count from 0 again, as the
    // captures in fillTagTable expect.
    m_model->clear();
    initHeader();
    fillPage(start, end, tags, [this](const _BasicTag_ &tag) { fillTagTable(tag); });
}

void CDataSetTipsView::fillTagTable(const _BasicTag_ &tag)
{
    const QString name = QString::fromStdString(tag.tagName);
    QStandardItem *nameItem = TableForm::iconNameItem(name, kLabelIcon);
    // This item holds the id and the name, because its index is the one that a button click passes
    // on.
    auto *operations = new QStandardItem;
    operations->setData(QString::fromStdString(tag.tagID), TagIdRole);
    operations->setData(name, TagNameRole);
    m_model->appendRow({nameItem, new QStandardItem(QString::number(tag.fileNum)), operations});
    // Read after the append, so the first tag gets 1 - 1 = 0. The click handler below builds its
    // index from this number, which holds as long as rows are not removed one by one.
    const int row = m_model->rowCount() - 1;
    auto *cell = new CTableOperatorIndexWidget;
    // For videos the button keeps the text it came with.
    if (!isVideoKind())
        cell->uploadButton()->setText(QString::fromUtf8("上传图片"));
    cell->setButtonsVisible(true, true, true, false, false, false, true);
    // "上传图片" and "上传视频" are wider than the cell's two-character buttons.
    QPushButton *upload = cell->uploadButton();
    // Measured after the text has been set, since the width depends on it; 8 pixels are added to
    // the bare text width.
    upload->setMinimumWidth(upload->fontMetrics().horizontalAdvance(upload->text()) + 8);
    cell->setMinimumWidth(128);
    m_tableView->setIndexWidget(m_model->index(row, ColOperations), cell);
    connect(cell, &CTableOperatorIndexWidget::TableIndexButtonClicked, this, [this, row](int code) {
        emit signalTableIndexButtonClicked(code, m_model->index(row, ColOperations));
    });
}

void CDataSetTipsView::slotAddSetTipsBtnClicked()
{
    emit signAddDataSetTipsViewClicked(m_dataSet.dataSetID);
}

void CDataSetTipsView::slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    // The actions need different data: viewing needs a known kind, id and name, renaming an id and
    // name, deleting a known kind and id. named already includes hasId.
    const bool hasId = modelIndex.data(TagIdRole).isValid();
    const bool named = hasId && modelIndex.data(TagNameRole).isValid();
    const bool knownKind = CDataCenter::instance()->getDataSetType() >= 0;
    switch (operatorIndex) {
    case TABLE_OPERATOR_VIEW:
        if (!knownKind || !named)
            return;
        // The two signals place the name differently: the video one leaves its third argument
        // empty and sends the tag's name fourth, the picture one sends the name third and leaves
        // the fourth empty.
        if (isVideoKind())
            emit signalClassfyVideoSetViewed(m_dataSet.dataSetID, modelIndex.data(TagIdRole).toString(), QString(),
                                             modelIndex.data(TagNameRole).toString());
        else
            emit signalsingleSetViewed(m_dataSet.dataSetID, modelIndex.data(TagIdRole).toString(),
                                       modelIndex.data(TagNameRole).toString(), QString());
        break;
    case TABLE_OPERATOR_EDIT:
        if (named)
            renameTag(modelIndex);
        break;
    case TABLE_OPERATOR_DELETE:
        if (knownKind && hasId)
            deleteTag(modelIndex);
        break;
    case TABLE_OPERATOR_UPLOAD:
        showUploadTips(modelIndex);
        break;
    default:
        break;
    }
}

void CDataSetTipsView::deleteTag(const QModelIndex &index)
{
    // Copied out first, because reloadTagList clears the model and the index is then no longer
    // usable.
    const std::string tagId = index.data(TagIdRole).toString().toStdString();
    std::string message;
    if (!CDataCenter::instance()->DeleteClassifyTag(m_dataSet.dataSetID, tagId, message)) {
        showResult(1, QString::fromUtf8("删除失败\n%1").arg(QString::fromStdString(message)));
        TARNET_LOG(TARNET_ERROR, kModule, "DELE OPERATOR ERROR,SetID = %d,TipsID = %s,errorMsg = %s",
                   m_dataSet.dataSetID, tagId.c_str(), message.c_str());
        return;
    }
    // Loaded again before the message opens, so that the deleted tag is already gone from the
    // table behind it.
    reloadTagList();
    showResult(0, QString::fromUtf8("删除成功"));
}

void CDataSetTipsView::showResult(int model, const QString &text)
{
    TableDialogs::showResult(this, QStringLiteral("tagResultDialog"), model, QString(), text);
}

// Asks for a new name, saves it through the data center and then changes just this row, so the
// user stays on the same page. A refused name leaves the row as it was and shows the center's
// message.
void CDataSetTipsView::renameTag(const QModelIndex &index)
{
    // A plain index could go stale while the dialog is open, for instance when the model is
    // cleared; a persistent one then becomes invalid and can be tested.
    const QPersistentModelIndex kept(index);
    TableDialogs::askName(this, QString::fromUtf8("编辑标签名称"), QString::fromUtf8("标签名称"),
                          index.data(TagNameRole).toString(), [this, kept](const QString &newName) {
                              std::string message;
                              if (!CDataCenter::instance()->ModifyClassifyTag(
                                      m_dataSet.dataSetID, kept.data(TagIdRole).toString().toStdString(),
                                      newName.toStdString(), message)) {
                                  showErrorTip(QString::fromStdString(message));
                                  return;
                              }
                              if (!kept.isValid())
                                  return;
                              // The name is stored in two places: the text the name column shows,
                              // and the role on the operations cell from which the next rename,
                              // view or upload takes it. Both have to change together.
                              m_model->setData(m_model->index(kept.row(), ColName), newName,
                                               Lumafold::StatusTextRole);
                              m_model->setData(kept, newName, TagNameRole);
                          });
}

void CDataSetTipsView::showUploadTips(const QModelIndex &index)
{
    // Read once on opening and captured, so that the signal sent later fits the text the user was
    // shown, even if the center's kind has changed since.
    const bool video = isVideoKind();
    const QPersistentModelIndex kept(index);
    TableDialogs::showUploadTips(this, m_tipsDialog, QString::fromUtf8(video ? "视频上传提示" : "图片上传提示"),
                                 QString::fromUtf8(video ? kVideoRequirement : kTagPictureRequirement),
                                 [this, kept, video]() {
                                     const QString name = kept.data(TagNameRole).toString();
                                     if (video)
                                         emit signalsUploadVideo(name);
                                     else
                                         emit siganlUploadClassFyPic(name);
                                 });
}

void CDataSetTipsView::getLocalZipPathToUploadPic(QString strTagName)
{
    uploadZip(strTagName, QString::fromUtf8("选择图片压缩包文件"), "PICTURE");
}

void CDataSetTipsView::getLocalZipPathToUploadVideo(QString strTagName)
{
    uploadZip(strTagName, QString::fromUtf8("选择视频文件"), "VIDEO");
}

// Chooses a package, checks it and starts its upload under the given tag. The argument what is
// used in the log lines, and the value VIDEO also switches on the application check, so the
// callers' strings must stay as they are.
void CDataSetTipsView::uploadZip(const QString &tagName, const QString &caption, const char *what)
{
    // A function set in m_chooseFile takes the place of the file dialog and has to return the
    // path, or an empty string for no choice.
    const QString path =
        m_chooseFile ? m_chooseFile() : QFileDialog::getOpenFileName(this, caption, QString(), QStringLiteral("*.zip"));
    const std::string name = tagName.toStdString();
    // A cancelled dialog also ends here, since it gives an empty path; it is logged but the user
    // sees no message.
    if (path.isEmpty()) {
        TARNET_LOG(TARNET_ERROR, kModule, " UPLOAD %s FAILED strListFilePath=[%s] , m_TipsName = [%s]", what, "",
                   name.c_str());
        return;
    }
    const bool video = qstrcmp(what, "VIDEO") == 0;
    // A video upload in another kind of application ends quietly, without message or log line.
    if (video && CDataCenter::instance()->getApplicationType() != APPLICATION_VIDEO_CLASSIFY)
        return;
    // The dialog's filter goes by the file name, so the package itself is tested here before
    // anything is started.
    if (!ZipUploadStarter::isZipPackage(path)) {
        showErrorTip(ZipUploadStarter::notAPackageText());
        TARNET_LOG(TARNET_ERROR, kModule, " UPLOAD %s FAILED strListFilePath=[%s] is no zip package", what,
                   path.toUtf8().constData());
        return;
    }
    // Made on the first upload and reused; as a child it is deleted with this view.
    if (!m_zipStarter)
        m_zipStarter = new ZipUploadStarter(this);
    // Copied, so that the upload goes to the data set chosen now even if the view has loaded
    // another one by the time the work runs.
    const _DataSetVerInfo_ dataSet = m_dataSet;
    const std::string zipPath = path.toStdString();
    // The work function holds copies alone and does not touch this view; the second function, told
    // of the outcome, shows the messages. It can hold what as a plain pointer because both callers
    // pass string literals, which last as long as the program.
    m_zipStarter->start([dataSet, name, zipPath](TalveroCore &core, std::string &message) {
        return core.uploadTagUnderClassifyPic(dataSet, name, zipPath, IMAGE_TYPE_NORMAL, message);
    }, [this, what, zipPath, name](bool started, const QString &message) {
        if (!started) {
            showErrorTip(message);
            TARNET_LOG(TARNET_ERROR, kModule, " UPLOAD %s FAILED strListFilePath=[%s] , m_TipsName = [%s]", what,
                       zipPath.c_str(), name.c_str());
            return;
        }
        // Started does not mean finished: the message sends the user to the data set list for the
        // progress, and the counts in this table are not loaded again here.
        showSuccInfo(QString::fromUtf8("已经开始上传，可至数据集列表查看上传进度"));
    });
}

void CDataSetTipsView::showSuccInfo(QString succMsg)
{
    showMessage(succMsg, 0);
}

void CDataSetTipsView::showErrorTip(const QString &text)
{
    showMessage(text, 1);
}

// State is 0 for a success and 1 for an error, as the two methods above pass it.
void CDataSetTipsView::showMessage(const QString &text, int state)
{
    TableDialogs::showToast(this, m_tableView, QStringLiteral("tagMessage"), text, state,
                            TableDialogs::ToastPlace::TableTop);
}

AIModelTipsWidget *CDataSetTipsView::uploadTips() const
{
    return m_tipsDialog;
}
