/*
 * Shows the scene sets of one image-comparison data set as a paged table and carries out the
 * actions of its rows. showParticularSetInfo loads the record and tags from CDataCenter and hands
 * the list to m_sceneSets, which calls showRows back with the page to draw. A row's button goes
 * through signalTableIndexButtonClicked to slotTableOperatorIndexClicked, which reads the scene's
 * id and name from the roles of the operations cell. A delete reloads the data set, while a rename
 * patches the model and the list in place.
 */
#include "data-set-management/ImageSceneGather.h"

#include "hub/ClientConstants.h"
#include "data-set-management/TableDialogs.h"
#include "data-set-management/TableForm.h"
#include "data-set-management/DataSetResources.h"

#include "hub/CDataCenter.h"
#include "hub/ZipUploadStarter.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/ImageContrastTableOpIndexWidget.h"
#include "hub/widgets/TableOperatorIndex.h"

#include "CIconTextPushButton.h"
#include "CTableView.h"
#include "Tarnet.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardItemModel>

namespace {

const char kWarningPicture[] = ":/GuiPublic/Common/common_feedback_warning_lg.svg";
const char kRequirement[] =
    "\n上传要求:\n1、支持图片格式为jpg、jpeg、png、bmp，大小不超过4MB;\n"
    "2、图片最大为4096像素*4096像素，最小为32像素*32像素;\n"
    "3、图片宽高建议为16:9，图片位深度支持24位;\n"
    "4、进行模型训练前，要保证某个一级分类标签下，已标注图片不少于40张。\n"
    "5、压缩包上传，压缩包格式为zip，大小不超过5GB。\n";

}  // namespace

// The order matters: buildForm creates the paging bar that the list is built on, and initUi
// connects that bar to m_sceneSets once the list is in place.
ImageSceneGather::ImageSceneGather(QWidget *parent)
    : QWidget(parent)
{
    initDataSetResources();
    buildForm();
    m_sceneSets = PagedList<_BasicTag_>(m_pagingCtrl, this, &ImageSceneGather::showRows);
    initUi();
}

// The model is created without a parent, so Qt's cleanup of child objects would not free it.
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
    // Qt style sheets write the "::" of a namespace as "--", and the part after "#" must equal the
    // object name. Renaming the widget without changing the selector would lose the 48px row
    // height.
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
    // pageNumberChange is taken as a new page size and sends the list back to its first page.
    // currentChange carries a page counted from 0: with 20 rows per page, page 2 starts at entry
    // 40.
    connect(m_pagingCtrl, &CAIPagingCtrl::pageNumberChange, this, [this] { m_sceneSets.pageSizeChanged(); });
    connect(m_pagingCtrl, &CAIPagingCtrl::currentChange, this, [this](int cur) { m_sceneSets.pageChanged(cur); });
    connect(this, &ImageSceneGather::signalTableIndexButtonClicked, this,
            &ImageSceneGather::slotTableOperatorIndexClicked);
    connect(this, &ImageSceneGather::signalDeleteViewTags, this, &ImageSceneGather::DeleteViewTagItems);
    connect(m_addSceneBtn, &QPushButton::clicked, this, &ImageSceneGather::slotAddSceneBtnClicked);
}

// Runs once at start and again after each clearModel, so it makes a model only when there is none.
// The columns must stay in the order of the Column enum, by which cells are looked up later: the
// operations column is the fourth here and ColOperations is 3.
void ImageSceneGather::initHeader()
{
    if (!m_model)
        m_model = new QStandardItemModel;
    using TableForm::Sizing;
    TableForm::setColumns(m_model, m_tableView,
                          {{"场景集名称", 267, Sizing::Unset},
                           {"前景图图片数", 210, Sizing::Fixed},
                           {"背景图图片数", 210, Sizing::Fixed},
                           {"操作", 330, Sizing::Fixed}});
}

// Leaves m_model null, so initHeader has to run before another row is appended.
void ImageSceneGather::clearModel()
{
    if (!m_model)
        return;
    m_model->clear();
    delete m_model;
    m_model = nullptr;
}

// The id is stored before anything can fail, so refreshSetInfo repeats the latest request even if
// it did not succeed. The result is true only for a record that was found in a data set of type
// DATASET_IMAGE_CONTRAST; such a set without scene sets still counts as loaded.
bool ImageSceneGather::showParticularSetInfo(int setID)
{
    m_dataSetId = setID;
    CDataCenter *center = CDataCenter::instance();
    const int kind = center->getDataSetType();
    _DataSetVerInfo_ record;
    if (!center->getDataSetByID(setID, record)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getDataSetByID failed!");
        // An empty list still reaches showRows, as (0, 0, empty), which removes the old rows and
        // leaves the header.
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
    // This draws at once from page 0, so a reload after a delete also returns the user to the
    // first page.
    m_sceneSets.setEntries(std::move(tags.basicTags));
    return true;
}

bool ImageSceneGather::refreshSetInfo()
{
    return showParticularSetInfo(m_dataSetId);
}

// Each page gets a new model, which ends the life of every index into the previous one. Code that
// keeps an index across a redraw must hold it as a QPersistentModelIndex and expect it to be
// invalid afterwards.
void ImageSceneGather::showRows(int start, int end, const std::vector<_BasicTag_> &list)
{
    clearModel();
    initHeader();
    fillPage(start, end, list, [this](const _BasicTag_ &scene) { fillSceneTable(scene); });
}

void ImageSceneGather::fillSceneTable(const _BasicTag_ &scene)
{
    const QString name = QString::fromStdString(scene.tagName);
    auto *nameItem = new QStandardItem(name);
    // SceneIdRole means two things in a row: the data set's id in the name cell, and the scene
    // set's tag id in the operations cell. Take the operations cell to identify a scene set.
    nameItem->setData(m_dataSetId, SceneIdRole);
    auto *operations = new QStandardItem;
    operations->setData(QString::fromStdString(scene.tagID), SceneIdRole);
    operations->setData(name, SceneNameRole);
    m_model->appendRow({nameItem, new QStandardItem(QString::number(scene.fgImgNum)),
                        new QStandardItem(QString::number(scene.bgImgNum)), operations});
    // The row just appended is the last one: after the third entry of a page, rowCount() is 3 and
    // row is 2.
    const int row = m_model->rowCount() - 1;
    auto *cell = new ImageContrastTableOpIndexWidget;
    cell->setButtonsVisible(true, true, true, true, true);
    cell->setMinimumWidth(288);
    // "上传前景图" and "上传背景图" are wider than the cell's usual buttons.
    for (QPushButton *upload : {cell->getForePicUploadBtn(), cell->getBackPicUploadBtn()})
        upload->setMinimumWidth(upload->fontMetrics().horizontalAdvance(upload->text()) + 8);
    // The view takes ownership of the cell widget. It needs a valid index, which is why the row is
    // appended first.
    m_tableView->setIndexWidget(m_model->index(row, ColOperations), cell);
    // Capturing the row number is enough because rows are only appended to a model here, never
    // inserted or removed one by one. The index itself is made at the click, from the model in use
    // then.
    connect(cell, &ImageContrastTableOpIndexWidget::TableIndexButtonClicked, this, [this, row](int code) {
        emit signalTableIndexButtonClicked(code, m_model->index(row, ColOperations));
    });
}

void ImageSceneGather::slotAddSceneBtnClicked()
{
    emit signalsUploadContrastTagPic(m_record.dataSetID);
}

void ImageSceneGather::slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    // The name cell has no SceneNameRole, so an index from that column does not count as named,
    // nor does an invalid one; edit and view then do nothing.
    const bool named = modelIndex.data(SceneIdRole).isValid() && modelIndex.data(SceneNameRole).isValid();
    switch (operatorIndex) {
    case TABLE_OPERATOR_EDIT: {
        if (!named)
            return;
        // The new name arrives through a callback, and a plain QModelIndex must not be stored
        // across changes to the model.
        const QPersistentModelIndex kept(modelIndex);
        TableDialogs::askName(this, QString::fromUtf8("编辑场景集名称"), QString::fromUtf8("场景集名称"),
                              modelIndex.data(SceneNameRole).toString(),
                              [this, kept](const QString &newName) { saveSceneSetName(newName, kept); });
        break;
    }
    case TABLE_OPERATOR_VIEW:
        if (named)
            emit signalSkipToSceneViewPaged(m_record.dataSetID, modelIndex.data(SceneIdRole).toString().toStdString(),
                                            modelIndex.data(SceneNameRole).toString());
        break;
    case TABLE_OPERATOR_DELETE: {
        const QPersistentModelIndex kept(modelIndex);
        // Confirming emits a signal that initUi has connected to DeleteViewTagItems. If the row
        // has gone by then, the index is invalid and that slot returns without deleting.
        TableDialogs::askConfirm(this, QStringLiteral("deleteSceneDialog"), 5, QLatin1String(kWarningPicture),
                                 QString::fromUtf8("确定删除？"), QString::fromUtf8("删除后所有的图片信息都会被删除？"),
                                 [this, kept]() { emit signalDeleteViewTags(kept); });
        break;
    }
    case TABLE_OPERATOR_FORE_PIC_UPLOAD:
    case TABLE_OPERATOR_BACK_PIC_UPLOAD: {
        if (!modelIndex.data(SceneNameRole).isValid())
            return;
        // The upload names the scene set by its text, copied here, so the callback needs no index
        // and a redraw of the table cannot disturb it.
        const QString name = modelIndex.data(SceneNameRole).toString();
        const bool foreground = operatorIndex == TABLE_OPERATOR_FORE_PIC_UPLOAD;
        TableDialogs::showUploadTips(this, m_uploadTips, QString::fromUtf8("图片上传提示"),
                                     QString::fromUtf8(kRequirement), [this, name, foreground]() {
                                         if (foreground)
                                             slotUploadForegroundPic(name);
                                         else
                                             slotUploadBackgroundPic(name);
                                     });
        break;
    }
    default:
        break;
    }
}

void ImageSceneGather::saveSceneSetName(const QString &newName, const QPersistentModelIndex &index)
{
    const std::string sceneId = index.data(SceneIdRole).toString().toStdString();
    std::string message;
    // The data centre is changed first; if it refuses, the table and the list both keep the old
    // name and the toast shows its message.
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
    // Entries are matched by tag id, since the name is the very thing that changes.
    m_sceneSets.eachList([&sceneId, &newName](std::vector<_BasicTag_> &list) {
        for (_BasicTag_ &scene : list) {
            if (scene.tagID == sceneId)
                scene.tagName = newName.toStdString();
        }
    });
}

void ImageSceneGather::DeleteViewTagItems(QModelIndex modelIndex)
{
    if (CDataCenter::instance()->getDataSetType() != DATASET_IMAGE_CONTRAST || !modelIndex.data(SceneIdRole).isValid())
        return;
    // The id is copied out before refreshSetInfo runs, because the reload deletes the model that
    // modelIndex points into.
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

// Callers here pass 0 as model for a success and 1 for a failure.
void ImageSceneGather::showResult(int model, const QString &title, const QString &text)
{
    TableDialogs::showResult(this, QStringLiteral("sceneResultDialog"), model, title, text);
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
    // A chooser that has been set replaces the file dialog completely. An empty path, as after a
    // cancelled dialog, ends the upload before anything is created or sent.
    const QString path = m_chooseFile ? m_chooseFile()
                                      : QFileDialog::getOpenFileName(this, QString::fromUtf8("选择图片压缩包文件"),
                                                                     QString(), QStringLiteral("*.zip *.ZIP"));
    if (path.isEmpty())
        return;
    // The starter is made at the first upload and reused by later ones; as a child of this widget
    // it is freed with it.
    if (!m_zipStarter)
        m_zipStarter = new ZipUploadStarter(this);
    // The task works on its own copies, so loading another data set into m_record in the meantime
    // does not change where the pictures go.
    const _DataSetVerInfo_ record = m_record;
    const std::string scene = sceneName.toStdString();
    const std::string zipPath = path.toStdString();
    m_zipStarter->start([record, scene, zipPath, role](TalveroCore &core, std::string &message) {
        return core.uploadTagUnderClassifyPic(record, scene, zipPath, role, message);
    }, [this](bool started, const QString &message) {
        // A true value means that the upload has begun, not that it is complete, which is why the
        // text sends the user to the list page for progress.
        if (started) {
            emit signalReturnToPrimaryWidget();
            showResult(0, QString(), QString::fromUtf8("已开始上传，可至数据集列表页查看上传进度"));
            return;
        }
        showResult(1, QString(), QString::fromUtf8("上传失败\n%1").arg(message));
    });
}

void ImageSceneGather::showFailToast(const QString &text)
{
    TableDialogs::showToast(this, m_tableView, QStringLiteral("sceneFailToast"), text, 1,
                            TableDialogs::ToastPlace::TableTop);
}
