#include "data-set-management/ImageSceneGather.h"

#include "hub/ClientConstants.h"
#include "data-set-management/TableForm.h"
#include "data-set-management/DataSetResources.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/AIModelTipsWidget.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/ImageContrastTableOpIndexWidget.h"
#include "hub/widgets/TableOperatorIndex.h"

#include "CDialogWithBottom.h"
#include "CIconTextPushButton.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CTableView.h"
#include "Tarnet.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const char kWarningPicture[] = ":/GuiPublic/Common/common_feedback_warning_lg.svg";
const char kRequirement[] =
    "\n上传要求:\n1、支持图片格式为jpg、jpeg、png、bmp，大小不超过4MB;\n"
    "2、图片最大为4096像素*4096像素，最小为32像素*32像素;\n"
    "3、图片宽高建议为16:9，图片位深度支持24位;\n"
    "4、进行模型训练前，要保证某个一级分类标签下，已标注图片不少于40张。\n"
    "5、压缩包上传，压缩包格式为zip，大小不超过5GB。\n";

}  // namespace

ImageSceneGather::ImageSceneGather(QWidget *parent)
    : QWidget(parent)
{
    initDataSetResources();
    buildForm();
    m_sceneSets = PagedList<_BasicTag_>(
        m_pagingCtrl, [this](int start, int end, const std::vector<_BasicTag_> &rows) { showRows(start, end, rows); });
    initUi();
}

ImageSceneGather::~ImageSceneGather()
{
    delete m_model;
}

void ImageSceneGather::buildForm()
{
    setObjectName(QStringLiteral("ImageSceneGather"));
    setWindowTitle(QStringLiteral("ImageSceneGather"));
    resize(908, 406);
    QVBoxLayout *column = TableForm::pageColumn(this, 40);
    QHBoxLayout *toolRow = TableForm::toolRow();
    m_addSceneBtn = new Lumafold::CIconTextPushButton(this);
    m_addSceneBtn->setObjectName(QStringLiteral("m_addSceneBtn"));
    m_addSceneBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_addSceneBtn->setFixedHeight(32);
    m_addSceneBtn->setText(QString::fromUtf8("添加场景集"));
    toolRow->addWidget(m_addSceneBtn);
    toolRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_tableView = new Lumafold::CTableView(this);
    m_tableView->setObjectName(QStringLiteral("m_SceneTipsTableView"));
    m_tableView->setStyleSheet(QStringLiteral("Lumafold--CTableView#m_SceneTipsTableView::item{height: 48px;}"));
    m_pagingCtrl = new CAIPagingCtrl(this);
    m_pagingCtrl->setObjectName(QStringLiteral("pagectrl"));
    TableForm::addTableAndPaging(column, toolRow, m_tableView, m_pagingCtrl, 20, true);
}

void ImageSceneGather::initUi()
{
    initHeader();
    m_pagingCtrl->setShowParts(CAIPagingCtrl::ShowTotal | CAIPagingCtrl::ShowPageSize | CAIPagingCtrl::ShowGoto);
    m_addSceneBtn->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/add_normal.png"));
    m_addSceneBtn->SetHoverIcon(QStringLiteral(":/picture/Resources/picture/add_hover.png"));
    m_addSceneBtn->SetPressedIcon(QStringLiteral(":/picture/Resources/picture/add_pressed.png"));
    m_addSceneBtn->setIconSize(QSize(32, 32));
    m_addSceneBtn->showHoverCursor(true);
    m_addSceneBtn->setStyleSheet(QStringLiteral(
        "Lumafold--CIconTextPushButton#m_addSceneBtn{font-family:Microsoft YaHei UI;font-weight: 700;font-size: 16px;"
        " color: #3569F4;}"
        "Lumafold--CIconTextPushButton#m_addSceneBtn:hover{background-color:transparent;}"
        "Lumafold--CIconTextPushButton#m_addSceneBtn:disabled{color: rgba(0,0,0,0.2);}"));
    // As wide as its picture and bold text need, after the style sheet and
    // picture that decide it.
    m_addSceneBtn->setExpand(true, 140, 320);
    connect(m_pagingCtrl, &CAIPagingCtrl::pageNumberChange, this, &ImageSceneGather::slotpageNumberChange);
    connect(m_pagingCtrl, &CAIPagingCtrl::currentChange, this, &ImageSceneGather::slotcurrentpageChange);
    connect(this, &ImageSceneGather::signalTableIndexButtonClicked, this,
            &ImageSceneGather::slotTableOperatorIndexClicked);
    connect(this, &ImageSceneGather::signalDeleteViewTags, this, &ImageSceneGather::DeleteViewTagItems);
    connect(m_addSceneBtn, &QPushButton::clicked, this, &ImageSceneGather::slotAddSceneBtnClicked);
}

void ImageSceneGather::initHeader()
{
    if (!m_model)
        m_model = new QStandardItemModel;
    m_tableView->setModel(m_model);
    m_model->insertColumns(0, ColumnCount);
    const char *titles[ColumnCount] = {"场景集名称", "前景图图片数", "背景图图片数", "操作"};
    const int widths[ColumnCount] = {267, 210, 210, 330};
    for (int c = 0; c < ColumnCount; ++c) {
        m_model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titles[c]), Qt::EditRole);
        m_tableView->setColumnWidth(c, widths[c]);
        if (c > 0)
            m_tableView->header()->setSectionResizeMode(c, QHeaderView::Fixed);
    }
    m_tableView->setAlternatingRowColors(false);
    m_tableView->showGridLine(true);
}

void ImageSceneGather::clearModel()
{
    if (!m_model)
        return;
    m_model->clear();
    delete m_model;
    m_model = nullptr;
}

bool ImageSceneGather::showParticularSetInfo(int setID)
{
    m_dataSetId = setID;
    CDataCenter *center = CDataCenter::instance();
    const int kind = center->getDataSetType();
    _DataSetVerInfo_ record;
    if (!center->getDataSetByID(setID, record)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getDataSetByID failed!");
        m_sceneSets.setEntries({});
        return false;
    }
    m_record = record;
    _DataSetTagInfo_ tags;
    center->getDataSetTag(record, tags, true);
    if (kind != DATASET_IMAGE_CONTRAST) {
        TARNET_LOG(TARNET_ERROR, kModule, "The model List we get is empty,iModelType is[%d]", kind);
        m_sceneSets.setEntries({});
        return false;
    }
    m_sceneSets.setEntries(std::move(tags.basicTags));
    return true;
}

bool ImageSceneGather::refreshSetInfo()
{
    return showParticularSetInfo(m_dataSetId);
}

void ImageSceneGather::showRows(int start, int end, const std::vector<_BasicTag_> &list)
{
    clearModel();
    initHeader();
    const int size = static_cast<int>(list.size());
    if (size < start)
        return;
    end = std::min(end, size);
    for (int i = start; i < end; ++i)
        fillSceneTable(list[static_cast<size_t>(i)]);
}

void ImageSceneGather::fillSceneTable(const _BasicTag_ &scene)
{
    const QString name = QString::fromStdString(scene.tagName);
    auto *nameItem = new QStandardItem(name);
    nameItem->setData(m_dataSetId, SceneIdRole);
    auto *operations = new QStandardItem;
    operations->setData(QString::fromStdString(scene.tagID), SceneIdRole);
    operations->setData(name, SceneNameRole);
    m_model->appendRow({nameItem, new QStandardItem(QString::number(scene.fgImgNum)),
                        new QStandardItem(QString::number(scene.bgImgNum)), operations});
    const int row = m_model->rowCount() - 1;
    auto *cell = new ImageContrastTableOpIndexWidget;
    cell->setButtonsVisible(true, true, true, true, true);
    cell->setMinimumWidth(288);
    // "上传前景图" and "上传背景图" are wider than the cell's usual buttons.
    for (QPushButton *upload : {cell->getForePicUploadBtn(), cell->getBackPicUploadBtn()})
        upload->setMinimumWidth(upload->fontMetrics().horizontalAdvance(upload->text()) + 8);
    m_tableView->setIndexWidget(m_model->index(row, ColOperations), cell);
    connect(cell, &ImageContrastTableOpIndexWidget::TableIndexButtonClicked, this, [this, row](int code) {
        emit signalTableIndexButtonClicked(code, m_model->index(row, ColOperations));
    });
}

void ImageSceneGather::slotpageNumberChange(int number)
{
    Q_UNUSED(number);
    m_sceneSets.pageSizeChanged();
}

void ImageSceneGather::slotcurrentpageChange(int cur, int pre)
{
    Q_UNUSED(pre);
    m_sceneSets.pageChanged(cur);
}

void ImageSceneGather::slotAddSceneBtnClicked()
{
    emit signalsUploadContrastTagPic(m_record.dataSetID);
}

void ImageSceneGather::slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    const bool named = modelIndex.data(SceneIdRole).isValid() && modelIndex.data(SceneNameRole).isValid();
    switch (operatorIndex) {
    case TABLE_OPERATOR_EDIT: {
        if (!named)
            return;
        auto *dialog = new Lumafold::CDialogWithBottom(this);
        dialog->setObjectName(QStringLiteral("m_CDialogWithBottom"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->SetCloseBtnVisible(true);
        dialog->SetTitle(QString::fromUtf8("编辑场景集名称"));
        dialog->SetConfirmBtnVisible(true);
        dialog->SetCancelBtnVisible(true);
        dialog->setFixedSize(480, 280);
        dialog->SetConfirmBtnText(QString::fromUtf8("保存"));
        dialog->SetCancelBtnText(QString::fromUtf8("取消"));
        auto *entry = new AddWidget(dialog->GetSetUpUiWidget());
        entry->setFixedSize(480, 187);
        entry->setTagName(modelIndex.data(SceneNameRole).toString());
        entry->setTitle(QString::fromUtf8("场景集名称"));
        entry->setNameLimit32();
        dialog->SetContentWnd(entry);
        const QPersistentModelIndex kept(modelIndex);
        connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this,
                [this, entry, kept]() { saveSceneSetName(entry, kept); });
        dialog->exec();
        break;
    }
    case TABLE_OPERATOR_VIEW:
        if (named)
            emit signalSkipToSceneViewPaged(m_record.dataSetID, modelIndex.data(SceneIdRole).toString().toStdString(),
                                            modelIndex.data(SceneNameRole).toString());
        break;
    case TABLE_OPERATOR_DELETE: {
        auto *confirm = new Lumafold::CModalTipDialog(this);
        confirm->setObjectName(QStringLiteral("deleteSceneDialog"));
        confirm->setAttribute(Qt::WA_DeleteOnClose);
        confirm->setWindowModality(Qt::WindowModal);
        confirm->setModal(false);
        confirm->SetConfirmBtnVisible(true);
        confirm->setDialogModel(5);
        confirm->setDialogPicture(QLatin1String(kWarningPicture));
        confirm->setContentTitle(QString::fromUtf8("确定删除？"));
        confirm->setContentText(QString::fromUtf8("删除后所有的图片信息都会被删除？"));
        const QPersistentModelIndex kept(modelIndex);
        connect(confirm->GetConfirmBtn(), &QPushButton::clicked, this,
                [this, kept]() { emit signalDeleteViewTags(kept); });
        confirm->show();
        break;
    }
    case TABLE_OPERATOR_FORE_PIC_UPLOAD:
    case TABLE_OPERATOR_BACK_PIC_UPLOAD: {
        if (!modelIndex.data(SceneNameRole).isValid())
            return;
        const QString name = modelIndex.data(SceneNameRole).toString();
        delete m_uploadTips;
        m_uploadTips = new AIModelTipsWidget(this);
        m_uploadTips->setWindowModality(Qt::WindowModal);
        const bool foreground = operatorIndex == TABLE_OPERATOR_FORE_PIC_UPLOAD;
        connect(m_uploadTips->GetConfirmBtn(), &QPushButton::clicked, this, [this, name, foreground]() {
            if (foreground)
                slotUploadForegroundPic(name);
            else
                slotUploadBackgroundPic(name);
        });
        m_uploadTips->SetConfirmBtnText(QString::fromUtf8("开始上传"));
        m_uploadTips->SetCancelBtnText(QString::fromUtf8("取消"));
        m_uploadTips->setTitleText(QString::fromUtf8("图片上传提示"));
        m_uploadTips->setContentText(QString::fromUtf8(kRequirement));
        m_uploadTips->show();
        const QRect frame = m_uploadTips->geometry();
        m_uploadTips->move(frame.center().x() - frame.width() / 2, frame.center().y() - frame.height());
        break;
    }
    default:
        break;
    }
}

void ImageSceneGather::saveSceneSetName(AddWidget *entry, const QPersistentModelIndex &index)
{
    const QString newName = entry->getTagName();
    const std::string sceneId = index.data(SceneIdRole).toString().toStdString();
    std::string message;
    if (!CDataCenter::instance()->ModifyClassifyTag(m_dataSetId, sceneId, newName.toStdString(), message)) {
        showFailToast(QString::fromStdString(message));
        return;
    }
    if (!index.isValid())
        return;
    m_model->setData(m_model->index(index.row(), ColName), newName, Qt::DisplayRole);
    // The view and upload actions read the name of the operations cell:
    // they must use the new name too, as must the next page of rows.
    m_model->setData(index, newName, SceneNameRole);
    for (std::vector<_BasicTag_> *list : {&m_sceneSets.entries(), &m_sceneSets.shownEntries()}) {
        for (_BasicTag_ &scene : *list) {
            if (scene.tagID == sceneId)
                scene.tagName = newName.toStdString();
        }
    }
}

void ImageSceneGather::DeleteViewTagItems(QModelIndex modelIndex)
{
    if (CDataCenter::instance()->getDataSetType() != DATASET_IMAGE_CONTRAST || !modelIndex.data(SceneIdRole).isValid())
        return;
    const std::string sceneId = modelIndex.data(SceneIdRole).toString().toStdString();
    std::string message;
    if (CDataCenter::instance()->DeleteClassifyTag(m_dataSetId, sceneId, message)) {
        refreshSetInfo();
        showResult(0, QString::fromUtf8("成功"), QString::fromUtf8("删除成功"));
        return;
    }
    showResult(1, QString::fromUtf8("失败"), QString::fromUtf8("删除失败\n%1").arg(QString::fromStdString(message)));
    TARNET_LOG(TARNET_ERROR, kModule, "DELE OPERATOR ERROR,SetID = %d,TipsID = %s,errorMsg = %s", m_dataSetId,
               sceneId.c_str(), message.c_str());
}

void ImageSceneGather::showResult(int model, const QString &title, const QString &text)
{
    auto *result = new Lumafold::CModalTipDialog(this);
    result->setObjectName(QStringLiteral("sceneResultDialog"));
    result->setAttribute(Qt::WA_DeleteOnClose);
    result->setWindowModality(Qt::WindowModal);
    result->setModal(false);
    result->setDialogModel(model);
    if (!title.isEmpty())
        result->setContentTitle(title);
    result->setContentText(text);
    result->show();
}

void ImageSceneGather::slotUploadForegroundPic(QString qstrTagName)
{
    uploadPictures(qstrTagName, IMAGE_TYPE_FOREGROUND);
}

void ImageSceneGather::slotUploadBackgroundPic(QString qstrTagName)
{
    uploadPictures(qstrTagName, IMAGE_TYPE_BACKGROUND);
}

void ImageSceneGather::uploadPictures(const QString &sceneName, IMAGE_TYPE role)
{
    const QString path = m_chooseFile ? m_chooseFile()
                                      : QFileDialog::getOpenFileName(this, QString::fromUtf8("选择图片压缩包文件"),
                                                                     QString(), QStringLiteral("*.zip *.ZIP"));
    if (path.isEmpty())
        return;
    std::string message;
    if (CDataCenter::instance()->uploadTagUnderClassifyPic(m_record, sceneName.toStdString(), path.toStdString(), role,
                                                           message)) {
        emit signalReturnToPrimaryWidget();
        showResult(0, QString(), QString::fromUtf8("已开始上传，可至数据集列表页查看上传进度"));
        return;
    }
    showResult(1, QString(), QString::fromUtf8("上传失败\n%1").arg(QString::fromStdString(message)));
}

void ImageSceneGather::showFailToast(const QString &text)
{
    auto *toast = new Lumafold::CNomalMessage(this);
    toast->setObjectName(QStringLiteral("sceneFailToast"));
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setFixedSize(320, 48);
    const QPoint centre = m_tableView->mapToGlobal(m_tableView->rect().center());
    const QPoint top = m_tableView->mapToGlobal(QPoint(0, 0));
    toast->move(centre.x() - toast->width() / 2, top.y());
    toast->setMsgText(QStringLiteral("%1").arg(text));
    toast->setState(1);
    toast->show();
}
