/*
 * Shows the files of one data set that failed to upload, with their reasons, and lets the user
 * search by reason or start the upload again. showParticularPicInfo() queries the records and
 * setFailedList() stores them in m_records. m_list holds pointers into that vector and calls
 * showRows() to fill the table. Searches pass a subset of those pointers back to m_list, so it has
 * to be cleared before the records are replaced or dropped.
 */
#include "data-set-management/showUpLoadFailedPicture.h"

#include "hub/ClientConstants.h"
#include "data-set-management/TableDialogs.h"
#include "data-set-management/TableForm.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/CAIPagingCtrl.h"

#include "CIconTextPushButton.h"
#include "CModalTipDialog.h"
#include "CSearchLine.h"
#include "CTableView.h"
#include "Tarnet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// These two reasons enable the re-upload button. They are indexes into kReasonTexts as well: 1 is
// "网络错误" and 15 is "获取上传授权失败".
const int kNetworkError = 1;
const int kNoUploadPolicy = 15;

// Indexed by the record's failReason, so the order is fixed: inserting or removing a text in the
// middle would shift the meaning of those after it, and of the two constants above.
const char *const kReasonTexts[] = {
    "上传成功",
    "网络错误",
    "图片过大",
    "图片分辨率不符合要求",
    "图片颜色深度为32位",
    "图片格式不对，目前只支持jpeg，bmp和png",
    "图片路径错误",
    "图片打开失败",
    "单分类图片缺少分类标签",
    "标注框宽或高小于8像素点",
    "标注标签不存在，或者OCR标注文本含有非法字符",
    "标注图片失败",
    "解析视频失败，请检查视频格式",
    "视频分类缺少分类标签",
    "四边形标注框不是顺时针或者有点重叠",
    "获取上传授权失败",
    "视频加密失败",
    "上传视频帧信息失败",
    "视频分辨率应该在352*288与3264*2448之间",
    "标注文件的标注框类型和数据集标注框类型不一致",
    "文件名含有非法字符",
    "视频格式错误，必须为mp4格式",
    "视频路径错误",
    "视频时间不能少于0.5s",
    "获取视频文件信息失败",
    "视频转码失败",
    "视频编码格式不支持",
};
// Derived from the array, so a text added at the end is taken into the range checks, the filter
// list and the search without further change.
const int kReasonCount = static_cast<int>(sizeof(kReasonTexts) / sizeof(kReasonTexts[0]));

bool isVideoKind()
{
    const int type = CDataCenter::instance()->getDataSetType();
    return type == DATASET_VIDEO_BEHAVIOR || type == DATASET_VIDEO_CLASSIFY;
}

}  // namespace

showUpLoadFailedPicture::showUpLoadFailedPicture(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    // buildForm() comes first because the list is handed the paging control it creates. The member
    // function passed here is what fills the table for a page.
    m_list = PagedList<const _UploadPicInfo_ *>(m_pagingCtrl, this, &showUpLoadFailedPicture::showRows);
    initSearch();
}

void showUpLoadFailedPicture::buildForm()
{
    setObjectName(QStringLiteral("showUpLoadFailedPicture"));
    setWindowTitle(QStringLiteral("showUpLoadFailedPicture"));
    resize(998, 579);
    QVBoxLayout *column = TableForm::pageColumn(this, 12);
    QHBoxLayout *toolRow = TableForm::toolRow();
    m_reloadBtn = new Lumafold::CIconTextPushButton(this);
    m_reloadBtn->setObjectName(QStringLiteral("m_reloadBtn"));
    m_reloadBtn->setFixedSize(112, 32);
    m_reloadBtn->setText(QString::fromUtf8("重新上传"));
    toolRow->addWidget(m_reloadBtn);
    toolRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_searchLine = new Lumafold::CSearchLine(this);
    m_searchLine->setObjectName(QStringLiteral("searchlineEdit"));
    m_searchLine->setFixedSize(240, 32);
    toolRow->addWidget(m_searchLine);
    toolRow->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_tableView = new Lumafold::CTableView(this);
    m_tableView->setObjectName(QStringLiteral("mTableView"));
    m_pagingCtrl = new CAIPagingCtrl(this);
    m_pagingCtrl->setObjectName(QStringLiteral("pagectrl"));
    TableForm::addTableAndPaging(column, toolRow, m_tableView, m_pagingCtrl, 20, true);
}

// Connects the controls after the list exists, since the paging handlers call into m_list.
void showUpLoadFailedPicture::initSearch()
{
    initHeader();
    m_pagingCtrl->setShowParts(CAIPagingCtrl::ShowTotal | CAIPagingCtrl::ShowPageSize | CAIPagingCtrl::ShowGoto);
    m_searchLine->setPlaceholderText(QString::fromUtf8("请输入失败原因"));
    m_searchLine->setDropMode(5);
    m_searchLine->setMaxItemCount(5);
    connect(m_reloadBtn, &QPushButton::clicked, this, &showUpLoadFailedPicture::confirmReUpload);
    connect(m_pagingCtrl, &CAIPagingCtrl::pageNumberChange, this, [this] { m_list.pageSizeChanged(); });
    connect(m_pagingCtrl, &CAIPagingCtrl::currentChange, this, [this](int cur) { m_list.pageChanged(cur); });
    // onSearch() is overloaded, and the signature in the string picks the version. Such names are
    // checked at run time only, so a renamed slot would compile and then fail to connect.
    connect(m_searchLine, SIGNAL(signalSearchText(const QString &)), this, SLOT(onSearch(const QString &)));
    connect(m_searchLine, SIGNAL(signalSearch(int)), this, SLOT(onSearch(int)));
    connect(m_searchLine, SIGNAL(signalClearClicked()), this, SLOT(ClearSearch()));
    // Typing does not search by itself; this connection is there to bring the list back when the
    // text becomes empty.
    connect(m_searchLine, &QLineEdit::textChanged, this, &showUpLoadFailedPicture::searchTextChanged);
    m_reloadBtn->showHoverCursor(true);
}

// Creates the model on the first call and sets the columns on every call, because showRows()
// clears the model, headers included. The first title follows the current data set type.
void showUpLoadFailedPicture::initHeader()
{
    if (!m_model)
        m_model = new QStandardItemModel(this);
    using TableForm::Sizing;
    TableForm::setColumns(m_model, m_tableView,
                          {{isVideoKind() ? "视频名称" : "图片名称", 440, Sizing::Fixed}, {"失败原因", -1, Sizing::Unset}});
    // The reasons take the rest of the width, so that the long ones show whole.
    m_tableView->header()->setStretchLastSection(true);
}

// Maps a reason code to its text, with codes outside the table folded into one: 15 gives
// "获取上传授权失败", while -1 and 27 both give "未知错误".
QString showUpLoadFailedPicture::failReasonText(int reason)
{
    if (reason < 0 || reason >= kReasonCount)
        return QString::fromUtf8("未知错误");
    return QString::fromUtf8(kReasonTexts[reason]);
}

void showUpLoadFailedPicture::appendRow(const _UploadPicInfo_ &entry)
{
    // A file of a package by its name there: its unpacked copy is gone.
    const std::string &name = entry.packageEntry.empty() ? entry.filePath : entry.packageEntry;
    m_model->appendRow({new QStandardItem(QString::fromStdString(name)),
                        new QStandardItem(failReasonText(entry.failReason))});
}

void showUpLoadFailedPicture::showRows(int start, int end, const std::vector<const _UploadPicInfo_ *> &list)
{
    // clear() takes the header with it, so initHeader() has to follow before rows are added.
    m_model->clear();
    initHeader();
    fillPage(start, end, list, [this](const _UploadPicInfo_ *entry) { appendRow(*entry); });
}

// Loads the failures of a data set and returns true only when there are some. A failed query and
// an empty result both return false and leave an empty page, so no rows of the data set shown
// before remain.
bool showUpLoadFailedPicture::showParticularPicInfo(int setID)
{
    m_list.clear();
    m_dataSetId = setID;
    std::vector<_UploadPicInfo_> failed;
    if (!CDataCenter::instance()->queryUploadFailedPic(setID, failed)) {
        TARNET_LOG(TARNET_ERROR, kModule, "queryUploadFailedPic false empty,DatasetID is[%d]", setID);
        setFailedList(setID, {});
        return false;
    }
    if (failed.empty()) {
        TARNET_LOG(TARNET_INFO, kModule, "The model List we get is empty,DatasetID is[%d]", setID);
        setFailedList(setID, {});
        return false;
    }
    setFailedList(setID, std::move(failed));
    return true;
}

void showUpLoadFailedPicture::setFailedList(int setID, std::vector<_UploadPicInfo_> failed)
{
    // Kept because slotReloadErrorPics() later asks for the re-upload by this id.
    m_dataSetId = setID;
    // Has to read the records before they are moved into m_records below; afterwards the parameter
    // no longer holds them.
    m_reloadBtn->setEnabled(hasReUploadableEntry(failed));
    // Clearing the text would emit textChanged, and searchTextChanged() would then show all of the
    // old list again just before it is replaced.
    m_searchLine->blockSignals(true);
    m_searchLine->clear();
    m_searchLine->blockSignals(false);
    initReasonFilter();
    // The list and every search hold the records by address: a search over
    // 100,000 failures then copies no record.
    m_list.clear();
    // The pointers are taken after the move, from the records' final place. m_records must not
    // grow or be reassigned while m_list holds them, as its elements could move.
    m_records = std::move(failed);
    std::vector<const _UploadPicInfo_ *> all;
    all.reserve(m_records.size());
    for (const _UploadPicInfo_ &entry : m_records)
        all.push_back(&entry);
    m_list.setEntries(std::move(all));
}

bool showUpLoadFailedPicture::hasReUploadableEntry(const std::vector<_UploadPicInfo_> &list)
{
    for (const _UploadPicInfo_ &entry : list) {
        if (entry.failReason == kNetworkError || entry.failReason == kNoUploadPolicy)
            return true;
    }
    return false;
}

// Rebuilds the search line's suggestions from scratch, so loading another data set does not add
// the texts twice.
void showUpLoadFailedPicture::initReasonFilter()
{
    if (m_searchLine->itemCount() > 0)
        m_searchLine->removeItems(0, m_searchLine->itemCount());
    // Starts at 1 because text 0 means success, which is no reason for a failure.
    for (int reason = 1; reason < kReasonCount; ++reason)
        m_searchLine->addItem(QString::fromUtf8(kReasonTexts[reason]));
}

// Appends to `out` the entries whose reason text matches the key, read as a regular expression, so
// a fragment such as "网络" is enough. The result tells whether there was a list to search, not
// whether something matched; `out` is not cleared first.
bool showUpLoadFailedPicture::filterByReason(const std::vector<const _UploadPicInfo_ *> &list,
                                             std::vector<const _UploadPicInfo_ *> &out, const QString &key)
{
    if (list.empty())
        return false;
    // The reason texts are few: match each once, not once per entry.
    const QRegularExpression pattern(key);
    // One slot per known reason plus a last one for unknown codes. With 27 texts, slot 27 holds
    // the match for "未知错误", and a record with reason 40 is looked up there.
    bool matches[kReasonCount + 1];
    for (int reason = 0; reason <= kReasonCount; ++reason)
        matches[reason] = pattern.match(failReasonText(reason < kReasonCount ? reason : -1)).hasMatch();
    for (const _UploadPicInfo_ *entry : list) {
        const int reason =
            entry->failReason >= 0 && entry->failReason < kReasonCount ? entry->failReason : kReasonCount;
        if (matches[reason])
            out.push_back(entry);
    }
    return true;
}

// An empty key is left alone here; searchTextChanged() deals with that case. A key that matches
// nothing shows an empty table.
void showUpLoadFailedPicture::onSearch(const QString &searchstring)
{
    if (m_list.entries().empty() || searchstring.isEmpty())
        return;
    std::vector<const _UploadPicInfo_ *> kept;
    filterByReason(m_list.entries(), kept, searchstring);
    m_list.showOnly(std::move(kept));
}

// The index is not used: the text now in the search line is the key.
void showUpLoadFailedPicture::onSearch(int Index)
{
    Q_UNUSED(Index);
    onSearch(m_searchLine->text());
}

void showUpLoadFailedPicture::ClearSearch()
{
    if (m_list.entries().empty())
        return;
    m_list.showAll();
}

void showUpLoadFailedPicture::searchTextChanged(const QString &fliterKey)
{
    if (!m_list.entries().empty() && fliterKey.isEmpty())
        ClearSearch();
}

void showUpLoadFailedPicture::confirmReUpload()
{
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setObjectName(QStringLiteral("reUploadDialog"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setDialogModel(5);
    dialog->setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
    dialog->SetConfirmBtnVisible(true);
    dialog->setContentTitle(QString::fromUtf8("确定重新上传吗"));
    dialog->setContentText(isVideoKind() ? QString::fromUtf8("只重新上传因网络错误和获取授权失败而上传失败的视频")
                                         : QString::fromUtf8("只重新上传因网络错误和获取授权失败而上传失败的图片"));
    // The confirm button's handler runs inside exec() below, so the upload is asked for while the
    // dialog's event loop is still running.
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, &showUpLoadFailedPicture::slotReloadErrorPics,
            Qt::UniqueConnection);
    dialog->exec();
    // Each click makes a new dialog with this page as parent; without this they would pile up
    // until the page goes.
    dialog->deleteLater();
}

void showUpLoadFailedPicture::slotReloadErrorPics()
{
    _DataSetVerInfo_ record;
    // The record itself is not used; the lookup checks that the data set still exists.
    if (!CDataCenter::instance()->getDataSetByID(m_dataSetId, record) || m_list.entries().empty())
        return;
    std::string message;
    // Only the id is passed, not the rows, so a search that narrows the table does not narrow the
    // re-upload.
    if (CDataCenter::instance()->reUploadFailedPic(m_dataSetId, message)) {
        // Emptied before the signal, so its receivers find the page without the old failures. If
        // the request fails, the list stays and the message is shown over it.
        clearFailedList();
        emit signalReloadClassfyPicture();
        return;
    }
    TARNET_LOG(TARNET_ERROR, kModule, "reload failded picture error msg= [%s]", message.c_str());
    showFailToast(QString::fromStdString(message));
}

void showUpLoadFailedPicture::clearFailedList()
{
    if (!m_model)
        return;
    // Blocked for the same reason as in setFailedList(): the emptied text would bring the old rows
    // back.
    m_searchLine->blockSignals(true);
    m_searchLine->clear();
    m_searchLine->blockSignals(false);
    m_model->clear();
    // The pointers go before the records they point to.
    m_list.clear();
    m_records.clear();
}

// Over the middle of the table, where the failures are read.
void showUpLoadFailedPicture::showFailToast(const QString &text)
{
    TableDialogs::showToast(this, m_tableView, QString(), text, 1, TableDialogs::ToastPlace::TableMiddle);
}
