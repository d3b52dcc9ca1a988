#include "CDataSetCreatePage.h"

#include "CDataSetNameStep.h"
#include "CMarkFileView.h"
#include "CMarkToolHandOff.h"
#include "CreationForm.h"
#include "CWizardStepBar.h"
#include "CTagItemList.h"
#include "ObjcetCheckUpItem.h"

#include "hub/CDataCenter.h"
#include "tags/TagListOrder.h"

#include "CLineEdit.h"
#include "CPushButton.h"
#include "Tarnet.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

bool detectionWorkspace()
{
    CDataCenter *center = CDataCenter::instance();
    const int kind = center->getDataSetType();
    return kind == DATASET_SINGLE_CLASSIFY || kind == DATASET_DETECTION ||
           (kind == DATASET_BLEND && center->getDataSetBirdType() == BIRD_TYPE_BLEND_DETECTION);
}

}  // namespace

CDataSetCreatePage::CDataSetCreatePage(QWidget *parent)
    : QWidget(parent)
{
    initUi();
}

void CDataSetCreatePage::initUi()
{
    m_stepBar = new CWizardStepBar(creationSteps(true), this);
    QVBoxLayout *column = openCreationForm(this, "CDataSetCreatePage", 916, 775, m_stepBar);

    m_nameStep = new CDataSetNameStep(CDataSetNameStep::namePattern(true), this);
    column->addWidget(m_nameStep, 0, Qt::AlignHCenter);

    m_tagList = new CTagItemList(this);
    column->addWidget(m_tagList, 0, Qt::AlignHCenter);

    m_markView = new CMarkFileView(CMarkFileView::IconHeading, perTagPicturesHint(), this);
    m_handOff = closeCreationForm(this, column, m_markView, m_stepBar);

    connect(m_markView->markButton(), &QPushButton::clicked, this, &CDataSetCreatePage::slotSelectMarkType);
    m_core = CDataCenter::instance()->getCore();
    if (m_core)
        connect(m_core, &TalveroCore::MarkFilePathSignal, this, &CDataSetCreatePage::saveMarkFilePath,
                Qt::QueuedConnection);
    // The no-target row's icon only explains the tag: row 0 asks nothing.
    for (int i = 1; i < CTagItemList::kItemCount; ++i) {
        ObjcetCheckUpItem *item = m_tagList->item(i);
        item->hideSaveBtn();
        connect(item, &ObjcetCheckUpItem::sigDelBtnClicked, this, &CDataSetCreatePage::slotsConfirDelTag,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
    m_tagList->item(0)->hideSaveBtn();
    showView(1);
}

void CDataSetCreatePage::showView(int step)
{
    m_nameStep->setVisible(step == 1);
    m_tagList->setVisible(step == 2);
    m_markView->setVisible(step == 3);
    m_stepBar->showStep(step - 1);
}

void CDataSetCreatePage::ChangeViewToPreviewIndex(int Index)
{
    if (Index >= 1 && Index <= 3)
        showView(Index);
}

bool CDataSetCreatePage::ChangeViewToNextIndex(int Index)
{
    switch (Index) {
    case 1:
        showView(1);
        return false;
    case 2:
        if (!saveDataSet())
            return false;
        showView(2);
        return true;
    case 3:
        if (!checkTagNames())
            return false;
        showView(3);
        return true;
    default:
        return false;
    }
}

bool CDataSetCreatePage::saveDataSet()
{
    const int kind = CDataCenter::instance()->getDataSetType();
    const bool keepsNature =
        kind == DATASET_MULTI_CLASSIFY || kind == DATASET_SINGLE_CLASSIFY || kind == DATASET_DETECTION;
    const auto nature =
        keepsNature ? static_cast<_DataSetNature_>(CDataCenter::instance()->getDataSetNature()) : DATASET_NATURE_TRAIN;
    if (!m_nameStep->save(m_dataSet, nature))
        return false;
    m_handOff->showSuccess(QString::fromUtf8("保存成功"));
    return true;
}

QStringList CDataSetCreatePage::shownNames() const
{
    QStringList names;
    for (int i = 1; i < CTagItemList::kItemCount; ++i) {
        if (!m_tagList->item(i)->isHidden())
            names << m_tagList->item(i)->getTagName();
    }
    return names;
}

ObjcetCheckUpItem *CDataSetCreatePage::itemNamed(const QString &name) const
{
    for (int i = 1; i < CTagItemList::kItemCount; ++i) {
        if (!m_tagList->item(i)->isHidden() && m_tagList->item(i)->getTagName() == name)
            return m_tagList->item(i);
    }
    return nullptr;
}

bool CDataSetCreatePage::checkTagNames()
{
    QStringList names;
    QString problem;
    if (!m_tagList->collectNames(names, problem)) {
        m_handOff->showFailure(problem);
        return false;
    }
    CDataCenter *center = CDataCenter::instance();
    std::string error;
    bool failed = false;
    if (!m_editFlag) {
        for (const QString &name : names) {
            if (!center->judgeLabelNameLegal(m_dataSet.dataSetID, name.toStdString(), error)) {
                if (ObjcetCheckUpItem *item = itemNamed(name))
                    item->setErrorMark(true);
                m_handOff->showFailure(QString::fromStdString(error));
                return false;
            }
        }
    } else {
        const int id = m_dataSet.dataSetID;
        for (auto it = m_loadedTags.begin(); !failed && it != m_loadedTags.end();) {
            if (m_currentTags.contains(it.key())) {
                ++it;
                continue;
            }
            if (!center->DeleteCheckLabel(id, it.value(), error))
                failed = true;
            else
                it = m_loadedTags.erase(it);
        }
        for (int k = 0; !failed && k < m_loadedNames.size() && k < names.size(); ++k) {
            const QString &loaded = m_loadedNames.at(k);
            if (names.at(k) != loaded && m_loadedTags.contains(loaded) &&
                !center->ModifyCheckLabel(id, names.at(k).toStdString(), m_loadedTags.value(loaded), error))
                failed = true;
        }
        for (int k = m_loadedNames.size(); !failed && k < names.size(); ++k) {
            std::string newId;
            if (!center->CreateCheckLabel(id, names.at(k).toStdString(), newId, error))
                failed = true;
        }
    }
    if (failed)
        m_handOff->showFailure(QString::fromStdString(error));
    else
        m_handOff->showSuccess(QString::fromUtf8("保存成功"));
    m_currentTags.clear();
    m_loadedNames.clear();
    m_editFlag = false;
    return true;
}

bool CDataSetCreatePage::createTags()
{
    CDataCenter *center = CDataCenter::instance();
    for (const QString &name : shownNames()) {
        if (name.isEmpty() || m_createdTags.contains(name))
            continue;
        std::string newId;
        std::string error;
        if (!center->CreateCheckLabel(m_dataSet.dataSetID, name.toStdString(), newId, error)) {
            m_handOff->showFailure(QString::fromStdString(error));
            return false;
        }
        m_createdTags.insert(name, newId);
    }
    return true;
}

bool CDataSetCreatePage::slotBtnOk()
{
    const auto mayUpload = [this] {
        if (!m_editFlag && !createTags())
            return false;
        return CMarkToolHandOff::workspaceIsOneOf(
            {APPLICATION_DETECTION, APPLICATION_BLEND, APPLICATION_BLEND_DETECTION});
    };
    return m_handOff->uploadToFreshRecord(m_dataSet.dataSetID, mayUpload, [this] { emit signalModelCreateFinshed(); });
}

void CDataSetCreatePage::slotsConfirDelTag()
{
    QPointer<ObjcetCheckUpItem> item(qobject_cast<ObjcetCheckUpItem *>(sender()));
    if (item && m_tagList->confirmDelete(item->getTagName()) && item)
        slotBtnDeleted(item);
}

void CDataSetCreatePage::slotBtnDeleted(pTagFrame selFrame)
{
    const int count = m_tagList->tagCount();
    if (!selFrame || count < 1 || selFrame == m_tagList->item(0))
        return;
    QStringList names;
    int position = -1;
    for (int i = 0; i <= count; ++i) {
        if (m_tagList->item(i) == selFrame)
            position = names.size();
        names << m_tagList->item(i)->getTagName();
    }
    if (position < 1)
        return;
    if (m_editFlag) {
        if (position - 1 < m_loadedNames.size())
            m_loadedNames.removeAt(position - 1);
        m_currentTags.remove(names.at(position));
    }
    // In create mode too a confirmed deletion removes the row.
    ObjcetCheckUpItem *last = m_tagList->item(count);
    last->hide();
    last->setTagName(QString());
    names.removeAt(position);
    m_tagList->countRowRemoved();
    for (int i = 0; i < names.size(); ++i)
        m_tagList->item(i)->setTagName(names.at(i));
}

void CDataSetCreatePage::slotSelectMarkType()
{
    m_handOff->startWithChosenShape(m_dataSet, [this](MARKTYPE shape) { openMarkTool(shape); });
}

void CDataSetCreatePage::slotsMarkBtnClicked()
{
    slotSelectMarkType();
}

bool CDataSetCreatePage::openMarkTool(MARKTYPE markType)
{
    const bool allowed = CMarkToolHandOff::workspaceIsOneOf(
        {APPLICATION_SINGLE_CLASSIFY, APPLICATION_DETECTION, APPLICATION_BLEND_DETECTION});
    // The tool gets the names the rows show, on the fresh record's kind.
    m_handOff->startForFreshRecord(m_dataSet.dataSetID, allowed, markType,
                                   [this](const _DataSetVerInfo_ &fresh, _DataSetTagInfo_ &tags) {
                                       tags.dataSetType = fresh.dataSetType;
                                       tags.hybridType = fresh.hybridType;
                                       for (ObjcetCheckUpItem *item : m_tagList->items()) {
                                           if (item->isHidden() || item->getTagName().isEmpty())
                                               continue;
                                           _BasicTag_ tag;
                                           tag.tagName = item->getTagName().toUtf8().toStdString();
                                           tags.basicTags.push_back(tag);
                                       }
                                   });
    return false;
}

void CDataSetCreatePage::saveMarkFilePath(QString qstrFilePath)
{
    m_handOff->takeReportedPath(qstrFilePath, m_dataSet.dataSetID);
}

void CDataSetCreatePage::showWiddgetWithAlreadySet(int DatasetID)
{
    _DataSetVerInfo_ record;
    if (CDataCenter::instance()->getDataSetByID(DatasetID, record)) {
        InitTipsWidgetWithDatasetID(record);
        return;
    }
    TARNET_LOG(TARNET_ERROR, "TalveroUI", "[%s line=%d]  can not get dataset setid= %d",
               "CDataSetCreatePage::showWiddgetWithAlreadySet", __LINE__, DatasetID);
    m_handOff->showFailure(QString::fromUtf8("获取数据集失败"));
}

void CDataSetCreatePage::InitTipsWidgetWithDatasetID(DataSetVerInfo tDataSetVerInfo)
{
    ClearContent();
    m_editFlag = true;
    m_stepBar->hide();
    m_nameStep->hide();
    m_markView->hide();
    m_tagList->show();
    m_dataSet = tDataSetVerInfo;
    _DataSetTagInfo_ tags;
    CDataCenter::instance()->getDataSetTag(m_dataSet, tags, false);
    if (!detectionWorkspace())
        return;
    // Row 0 shows the no-target tag; a set with more tags than rows shows
    // the first 64.
    const taglistorder::TagRows rows = taglistorder::tagRows(tags.basicTags);
    for (size_t i = 0; i < rows.rows.size() && m_tagList->tagCount() < CTagItemList::kLastItem; ++i) {
        const QString name = QString::fromStdString(rows.rows[i].tagName);
        const std::string &id = rows.rows[i].tagID;
        m_currentTags.insert(name, id);
        m_loadedTags.insert(name, id);
        m_loadedNames << name;
        const int row = m_tagList->countNextRow();
        if (row >= 0) {
            m_tagList->item(row)->show();
            m_tagList->item(row)->setTagName(name);
        }
    }
    m_tagList->updateAddButton();
}

void CDataSetCreatePage::ClearContent()
{
    m_markView->clearPath();
    m_stepBar->show();
    showView(1);
    m_nameStep->nameEdit()->clear();
    m_dataSet = _DataSetVerInfo_();
    m_currentTags.clear();
    m_loadedTags.clear();
    m_loadedNames.clear();
    m_createdTags.clear();
    m_editFlag = false;
    m_handOff->forget();
    m_tagList->reset();
    m_nameStep->clearError();
}
