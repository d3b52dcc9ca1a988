/*
 * Runs a form that turns a tagged data set into a training request. showOrdinaryWidget loads the
 * models and data sets into two combos and keeps one data-set record per row; choosing a row makes
 * that record current, rebuilds the tag tree and judges both switches again. The tree's items
 * carry the tag records, so the user's ticks are later read straight back from the item model.
 * BeginBasicTrain picks the tag depth from the application type, collects the form's data and
 * calls the data center. clearContent forgets the current set, so that the next choice builds the
 * tree anew.
 */
#include "training/CMixedCreateTrainModelChildPage.h"

#include "data-set-creation/CreationForm.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/ShowMessageTip.h"
#include "training/CApplicationTypeViewPort.h"
#include "training/CApplicationTypeWidgets.h"
#include "training/TrainFormSupport.h"
#include "ui_CMixedCreateTrainModelChildPage.h"

#include "Tarnet.h"

#include <QStandardItemModel>
#include <QStyle>

CMixedCreateTrainModelChildPage::CMixedCreateTrainModelChildPage(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CMixedCreateTrainModelChildPage)
{
    // The child widgets exist only after setupUi, so it has to come before initPage, which
    // dereferences them.
    m_ui->setupUi(this);
    // The version tips of the chooser float over the form, beside its rows.
    setProperty(CApplicationTypeViewPort::kTipsAnchorProperty, true);
    initPage();
}

// Defaulted in this file because the generated ui header included above completes the type that
// QScopedPointer deletes.
CMixedCreateTrainModelChildPage::~CMixedCreateTrainModelChildPage() = default;

CApplicationTypeWidgets *CMixedCreateTrainModelChildPage::applicationTypes() const
{
    return m_ui->ApplicationTypeWidget;
}

void CMixedCreateTrainModelChildPage::initPage()
{
    // Comes first because it creates m_tagModel, which clearContent and the fill methods use
    // without a null check.
    initTagTree();
    m_ui->VersionComBox->hide();
    m_ui->switchctrl->setCloseOpenTime(0);
    m_ui->switchctrl->setSizetype(0);
    trainform::setUpSearchCombo(m_ui->ModelcomboBox);
    trainform::setUpSearchCombo(m_ui->VersionComBox);
    m_ui->highPrecisionSwitchCtrl->setEnabled(false);
    m_ui->createDataSetTipsBtn->setMode(1);
    m_ui->createDataSetTipsBtn->showHoverCursor(true);

    // The signal gives a row, while the slot works by text, so the lambda translates between them.
    // The overload is named because older Qt 5 releases also have a currentIndexChanged that
    // carries a string.
    connect(m_ui->VersionComBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onVersionCurrentTextChanged(m_ui->VersionComBox->itemText(index)); });
    connect(m_ui->treeView, &QAbstractItemView::clicked, this, &CMixedCreateTrainModelChildPage::TreeViewClicked);
    connect(m_ui->createDataSetTipsBtn, &QPushButton::clicked, this,
            &CMixedCreateTrainModelChildPage::skipToCreateSetTipsBtn);
    connect(this, &CMixedCreateTrainModelChildPage::updateCurrentSelectApplicationType, m_ui->ApplicationTypeWidget,
            &CApplicationTypeWidgets::InitOridinaryWidget, Qt::UniqueConnection);
    // Queued, so the check runs from the event loop once the code that emitted the change has
    // returned, and not in the middle of it.
    connect(m_ui->ApplicationTypeWidget, &CApplicationTypeWidgets::checkStateChanged, this,
            &CMixedCreateTrainModelChildPage::checkHighPrecisionTrainModelProperty, Qt::QueuedConnection);
}

// Returns false when the lists cannot be loaded; the target types have been announced and
// m_dataSets emptied by then. With no data set at all it still returns true, but shows the frame
// for a missing set in place of the version combo.
bool CMixedCreateTrainModelChildPage::showOrdinaryWidget()
{
    CDataCenter *center = CDataCenter::instance();
    emit updateCurrentSelectApplicationType(center->getApplicationType());
    m_dataSets.clear();
    m_models.clear();
    const DATASET_TYPE setType = center->getDataSetType();
    // Loaded into a local list first, so that m_dataSets can grow in step with the combo in the
    // loop below. A row handled by the change slot therefore has its record already.
    std::vector<_DataSetVerInfo_> dataSets;
    if (!trainform::loadChoices(m_ui->ModelcomboBox, m_ui->VersionComBox, m_models, dataSets)) {
        TARNET_LOG(TARNET_ERROR, kModule, "can not get current modellist");
        return false;
    }

    if (!dataSets.empty()) {
        m_ui->m_WithoutModelSetFrame->hide();
        m_ui->VersionComBox->show();
        // Only detection and blended sets name their marking shape in the row text. The same
        // suffixed text later reaches onVersionCurrentTextChanged, so it is also what
        // m_currentDataSetName holds.
        const bool withShape = setType == DATASET_DETECTION || setType == DATASET_BLEND;
        for (const _DataSetVerInfo_ &dataSet : dataSets) {
            QString text = QString::fromStdString(dataSet.dataName);
            if (withShape)
                text += dataSet.taggingMode == MARKTYPE_QUAD ? QStringLiteral("（四边形标注）")
                                                             : QStringLiteral("（矩形标注）");
            // The record first: adding the first row chooses it at once.
            m_dataSets.push_back(dataSet);
            m_ui->VersionComBox->addItem(text);
        }
        m_ui->VersionComBox->setCurrentIndex(0);
    } else {
        m_ui->VersionComBox->hide();
        m_ui->m_WithoutModelSetFrame->show();
    }

    // Only these four kinds get the smart-tuning and high-precision rows. For other kinds this
    // block leaves both frames as they were, and clearContent is what hides them.
    if (setType == DATASET_MULTI_CLASSIFY || setType == DATASET_SINGLE_CLASSIFY || setType == DATASET_DETECTION
        || setType == DATASET_BLEND) {
        m_ui->viewDictionaryFrame->show();
        m_ui->highPrecisionFrame->show();
        if (!m_ui->switchctrl->isToggled())
            m_ui->switchctrl->setToggle(true);
        // The first data set was chosen while the rows may still have been
        // hidden: judge it now, as every later choice is judged.
        if (!m_dataSets.empty() && !m_currentDataSetName.isEmpty())
            judgeSmartTuning();
    }
    if (setType == DATASET_VIDEO_CLASSIFY)
        m_ui->label_6->setText(QStringLiteral("为保证模型的质量，少于300个视频的标签不可选择"));
    else if (setType == DATASET_VIDEO_BEHAVIOR)
        m_ui->label_6->setText(QStringLiteral("为保证模型的质量，少于300个行为的标签不可选择"));
    else
        m_ui->label_6->setText(QStringLiteral("为保证模型的质量，少于40张图片的标签不可选择"));
    return true;
}

// Makes the named row's record current and derives the rest from it: tags, tree, smart tuning and
// the high-precision switch. A text without a row, or a row without a record yet, changes nothing;
// with one record stored, for example, row 1 is refused because 1 >= 1.
void CMixedCreateTrainModelChildPage::onVersionCurrentTextChanged(const QString &text)
{
    const int row = trainform::rowNamed(m_ui->VersionComBox, text);
    if (row < 0 || row >= static_cast<int>(m_dataSets.size()))
        return;
    const _DataSetVerInfo_ &record = m_dataSets[static_cast<size_t>(row)];
    // Choosing the current set again must not rebuild the tree, since that would drop the user's
    // ticks. The id is compared as well as the name because two sets may share a name.
    if (text == m_currentDataSetName && record.dataSetID == m_currentDataSet.dataSetID)
        return;
    m_currentDataSetName = text;
    m_currentDataSet = record;

    _DataSetTagInfo_ tags;
    CDataCenter *center = CDataCenter::instance();
    center->getDataSetTag(m_currentDataSet, tags, true);
    judgeSmartTuning();

    const DATASET_TYPE setType = center->getDataSetType();
    const DATASET_BIRD_TYPE birdType = center->getDataSetBirdType();
    // The shape decides which of the three tag lists is read and how deep the tree becomes. For a
    // blended set the bird type settles it: BIRD_TYPE_BLEND_DETECTION gives a flat list,
    // BIRD_TYPE_ONE_LEVEL two levels and BIRD_TYPE_BLEND three. A combination not named here stays
    // Unchanged and leaves the tree alone.
    enum { Flat, TwoLevel, ThreeLevel, Unchanged } shape = Unchanged;
    if (setType == DATASET_BLEND && birdType == BIRD_TYPE_BLEND_DETECTION)
        shape = Flat;
    else if (setType == DATASET_SINGLE_CLASSIFY || setType == DATASET_DETECTION || setType == DATASET_VIDEO_BEHAVIOR
             || setType == DATASET_VIDEO_CLASSIFY)
        shape = Flat;
    else if (setType == DATASET_BLEND && birdType == BIRD_TYPE_BLEND)
        shape = ThreeLevel;
    else if ((setType == DATASET_BLEND && birdType == BIRD_TYPE_ONE_LEVEL) || setType == DATASET_MULTI_CLASSIFY)
        shape = TwoLevel;

    // Only the list that belongs to the shape is tested. An empty one clears the tree, so the tags
    // of the previously chosen set cannot stay on show and be collected for this one.
    const bool empty = (shape == Flat && tags.basicTags.empty()) || (shape == TwoLevel && tags.classifyTags.empty())
                       || (shape == ThreeLevel && tags.blendTags.empty());
    if (shape != Unchanged) {
        if (empty) {
            m_tagModel->clear();
        } else {
            // A flat list has no branches to set off, so it gets neither indentation nor left
            // padding; trees get 16 and 8 pixels.
            m_ui->treeView->setIndentation(shape == Flat ? 0 : 16);
            m_ui->treeView->setStyleSheet(shape == Flat ? QStringLiteral("Lumafold--CTreeView::item{padding-left:0px;};")
                                                        : QStringLiteral("Lumafold--CTreeView::item{padding-left:8px;};"));
            style()->polish(m_ui->treeView);
            if (shape == Flat)
                fillBasicTagTree(tags.basicTags);
            else if (shape == TwoLevel)
                fillClassifyTagTree(tags.classifyTags);
            else
                fillBlendTagTree(tags.blendTags);
        }
    }
    // The marking mode of the new set is one half of the high-precision condition, so the switch
    // has to be judged again even if the targets did not change.
    checkHighPrecisionTrainModelProperty();
}

// Sets the smart-tuning switch on and usable, or off and greyed, in one go. A set of 199 pictures
// turns it off, one of 200 turns it on, and a set marked with quadrilaterals turns it off at any
// size. A choice the user made on the switch is overwritten.
void CMixedCreateTrainModelChildPage::judgeSmartTuning()
{
    // isHidden tells whether the frame itself was hidden explicitly, so the answer is also right
    // while the whole form is not yet on screen; isVisible would be false then. A hidden frame
    // counts as eligible, which just puts the switch back to its default.
    const bool eligible = m_ui->viewDictionaryFrame->isHidden()
                          || (m_currentDataSet.fileNum >= kMinSmartTuningPictures
                              && m_currentDataSet.taggingMode != MARKTYPE_QUAD);
    m_ui->switchctrl->setToggle(eligible);
    m_ui->switchctrl->setEnabled(eligible);
}

// The toggle alone is not enough, because a hidden frame leaves the switch on: clearContent and
// judgeSmartTuning both do so. Asking for the frame first makes kinds without this option report
// false.
bool CMixedCreateTrainModelChildPage::isSmartTuningOn() const
{
    return !m_ui->viewDictionaryFrame->isHidden() && m_ui->switchctrl->isEnabled() && m_ui->switchctrl->isToggled();
}

// High precision needs a checked cloud target and a set that is not marked with quadrilaterals.
// When both hold the switch only becomes usable and the user still has to turn it on; when either
// fails it is turned off as well as greyed, so collectCommon does not see a leftover toggle.
void CMixedCreateTrainModelChildPage::checkHighPrecisionTrainModelProperty()
{
    if (m_ui->ApplicationTypeWidget->IsCloudApplyChecked() && m_currentDataSet.taggingMode != MARKTYPE_QUAD) {
        if (!m_ui->highPrecisionSwitchCtrl->isEnabled())
            m_ui->highPrecisionSwitchCtrl->setEnabled(true);
        return;
    }
    m_ui->highPrecisionSwitchCtrl->setToggle(false);
    m_ui->highPrecisionSwitchCtrl->setEnabled(false);
}

bool CMixedCreateTrainModelChildPage::checkCurrentInputData()
{
    return trainform::checkChoices(m_ui->ModelcomboBox, m_ui->ApplicationTypeWidget, m_ui->VersionComBox,
                                   m_ui->TipsLabel_1, m_ui->TipsLabel_2, m_ui->TipsLabel_3);
}

bool CMixedCreateTrainModelChildPage::GetCurrentModelInfo(_ModelInfo_ &Info)
{
    return trainform::namedRecord(m_ui->ModelcomboBox, m_models, Info);
}

bool CMixedCreateTrainModelChildPage::GetCurrentSetInfo(_DataSetVerInfo_ &Info)
{
    return trainform::namedRecord(m_ui->VersionComBox, m_dataSets, Info);
}

// Gathers what the three GetCurrentSelectedData overloads share, with the form check first so that
// nothing is written for an invalid form. A later failure can leave the output arguments partly
// filled, so callers should use them only after true.
bool CMixedCreateTrainModelChildPage::collectCommon(std::vector<_ApplyTypeValue_> &vecApplyType,
                                                    _ModelInfo_ &stModelInfo, _DataSetVerInfo_ &stDataSetVerInfo)
{
    if (!checkCurrentInputData())
        return false;
    // Remembers the length on entry, so that the loop leaves earlier entries of the caller alone.
    // If the list arrives with two entries, rewriting starts at index 2.
    const size_t first = vecApplyType.size();
    m_ui->ApplicationTypeWidget->getCheckedApplyTypes(vecApplyType);
    if (m_ui->highPrecisionSwitchCtrl->isToggled()) {
        for (size_t i = first; i < vecApplyType.size(); ++i) {
            // High-precision mode is passed on through the platform value alone: 1 becomes 6, and
            // entries for other platforms stay as they are.
            if (vecApplyType[i].platform == 1)
                vecApplyType[i].platform = 6;
        }
    }
    return GetCurrentModelInfo(stModelInfo) && GetCurrentSetInfo(stDataSetVerInfo);
}

bool CMixedCreateTrainModelChildPage::GetCurrentSelectedData(std::vector<_ApplyTypeValue_> &vecApplyType,
                                                             _ModelInfo_ &stModelInfo,
                                                             _DataSetVerInfo_ &stDataSetVerInfo,
                                                             std::vector<_BasicTag_> &vTagList)
{
    // The short circuit means the tags are read only after the common part has succeeded;
    // otherwise vTagList keeps its old content. The three overloads differ just in the list type,
    // which selects the matching collector.
    return collectCommon(vecApplyType, stModelInfo, stDataSetVerInfo) && collectBasicTags(m_tagModel, vTagList);
}

bool CMixedCreateTrainModelChildPage::GetCurrentSelectedData(std::vector<_ApplyTypeValue_> &vecApplyType,
                                                             _ModelInfo_ &stModelInfo,
                                                             _DataSetVerInfo_ &stDataSetVerInfo,
                                                             std::vector<_ClassifyOfBlendTag_> &vTagList)
{
    return collectCommon(vecApplyType, stModelInfo, stDataSetVerInfo) && collectClassifyTags(m_tagModel, vTagList);
}

bool CMixedCreateTrainModelChildPage::GetCurrentSelectedData(std::vector<_ApplyTypeValue_> &vecApplyType,
                                                             _ModelInfo_ &stModelInfo,
                                                             _DataSetVerInfo_ &stDataSetVerInfo,
                                                             std::vector<_BlendOfBlendTag_> &vTagList)
{
    return collectCommon(vecApplyType, stModelInfo, stDataSetVerInfo) && collectBlendTags(m_tagModel, vTagList);
}

// The application type selects the tag depth: 0, 1, 4, 6 and 7 train on a flat list, 3 on two
// levels and 2 on three. The declared type of tags in each case picks the overload that reads the
// tree at that depth, so the two must be changed together. A form that fails its check ends the
// start here, without reaching handleTrainResult.
void CMixedCreateTrainModelChildPage::BeginBasicTrain()
{
    std::vector<_ApplyTypeValue_> applyTypes;
    _ModelInfo_ model;
    _DataSetVerInfo_ dataSet;
    int code = 0;
    std::string error;
    CDataCenter *center = CDataCenter::instance();
    const int applicationType = center->getApplicationType();
    const bool smartTuning = isSmartTuningOn();
    bool started = false;
    switch (applicationType) {
    case 0:
    case 1:
    case 4:
    case 6:
    case 7: {
        std::vector<_BasicTag_> tags;
        if (!GetCurrentSelectedData(applyTypes, model, dataSet, tags))
            return;
        started = center->TrainSingleLabelModel(applyTypes, model, dataSet, tags, code, error, false, smartTuning);
        break;
    }
    case 3: {
        std::vector<_ClassifyOfBlendTag_> tags;
        if (!GetCurrentSelectedData(applyTypes, model, dataSet, tags))
            return;
        started = center->TrainTwoLabelModel(applyTypes, model, dataSet, tags, code, error, smartTuning);
        break;
    }
    case 2: {
        std::vector<_BlendOfBlendTag_> tags;
        if (!GetCurrentSelectedData(applyTypes, model, dataSet, tags))
            return;
        started = center->TrainThreeLabelModel(applyTypes, model, dataSet, tags, code, error, smartTuning);
        break;
    }
    // Returns instead of breaking, because with started still false an unknown type would
    // otherwise be reported as a failed training with an empty error text.
    default:
        return;
    }
    handleTrainResult(started, code, error);
}

// A training that did not start ends in one of two messages: codes that unverifiedCode accepts go
// to the unverified-user tip, and the rest go to the general error. The code is looked at only
// when started is false.
void CMixedCreateTrainModelChildPage::handleTrainResult(bool started, int code, const std::string &error)
{
    if (started)
        onTrainStarted();
    else if (unverifiedCode(code))
        ShowMessageTip::instance()->showUnverifiedUserTip(1, QString::fromStdString(error));
    else
        showTrainError(error);
}

void CMixedCreateTrainModelChildPage::onTrainStarted()
{
    emit skipToTrainModelsView();
    trainform::showStartedNotice(this, trainform::startedText());
}

void CMixedCreateTrainModelChildPage::showTrainError(const std::string &error)
{
    trainform::showTrainError(this, error);
}

void CMixedCreateTrainModelChildPage::clearContent()
{
    m_ui->ModelcomboBox->clear();
    m_ui->VersionComBox->clear();
    m_dataSets.clear();
    m_models.clear();
    m_tagModel->clear();
    m_currentDataSet = _DataSetVerInfo_();
    // Hiding the frame makes isSmartTuningOn false although the switch is set on two lines below.
    // showOrdinaryWidget shows the frame again for the kinds that have the option.
    m_ui->viewDictionaryFrame->hide();
    m_ui->highPrecisionFrame->hide();
    m_ui->switchctrl->setToggle(true);
    m_ui->switchctrl->setEnabled(true);
    // Together with the reset record this defeats the early return in onVersionCurrentTextChanged.
    // Without it, choosing the same set after a clear would look like no change and leave the
    // emptied tree empty.
    m_currentDataSetName.clear();
    m_ui->highPrecisionSwitchCtrl->setEnabled(false);
    m_ui->TipsLabel_1->clear();
    m_ui->TipsLabel_2->clear();
    m_ui->TipsLabel_3->clear();
}

void CMixedCreateTrainModelChildPage::skipToCreateSetTipsBtn()
{
    // The form is emptied before the signal goes out, so a receiver that changes the view leaves
    // no old choice behind.
    clearContent();
    emit skipToCreateSetTipsView();
}

// ---- The tag tree -------------------------------------------------------------

void CMixedCreateTrainModelChildPage::initTagTree()
{
    m_ui->treeView->setCheckBoxSeparation(true);
    // Created once and kept, so calling this public method again neither replaces the model nor
    // loses its tags. The tree view is its parent and deletes it.
    if (!m_tagModel) {
        // One column from the start: its resize mode is set before any tag.
        m_tagModel = new QStandardItemModel(0, 1, m_ui->treeView);
        m_ui->treeView->setModel(m_tagModel);
    }
    m_ui->treeView->setHeaderHidden(true);
    m_ui->treeView->ExpandAll(QModelIndex());
    m_ui->treeView->setColumnResizeToContents(0);
    m_ui->treeView->setCheckBoxSeparation(true);
}

void CMixedCreateTrainModelChildPage::applyPictureRule(QStandardItem *item, int pictures, bool exempt)
{
    const bool enough = exempt || pictures >= kMinTagPictures;
    // Disabling stops the user from ticking the item, but setData from code still works. That is
    // why setSubtreeCheckState tests a count of its own. With the limit of 40, a tag of 39
    // pictures is greyed and one of 40 is not, unless exempt is set.
    item->setEnabled(enough);
    // A greyed tag says why it cannot be ticked.
    item->setToolTip(enough ? QString()
                            : QString::fromUtf8("该标签有%1张图片，少于%2张图片的标签不可选择")
                                  .arg(pictures)
                                  .arg(kMinTagPictures));
}

// Taking the base type by reference means that a two- or three-level tag is stored as its
// _BasicTag_ part only. Its nested lists are not in the record; the collectors rebuild them from
// the child items. The caller must append the returned item, which hands its ownership to the
// model.
QStandardItem *CMixedCreateTrainModelChildPage::newTagItem(const _BasicTag_ &tag)
{
    auto *item = new QStandardItem(QString::fromStdString(tag.tagName));
    item->setData(QVariant::fromValue(tag), TagRecordRole);
    return item;
}

void CMixedCreateTrainModelChildPage::fillBasicTagTree(const std::vector<_BasicTag_> &tags)
{
    m_tagModel->clear();
    m_ui->treeView->setCheckboxConnect(0);
    const int type = CDataCenter::instance()->getApplicationType();
    // Application types 6 and 7 are exempt from the picture limit, so their tags stay selectable
    // whatever fileNum says.
    const bool videoKind = type == 6 || type == 7;
    for (const _BasicTag_ &tag : tags) {
        QStandardItem *item = newTagItem(tag);
        item->setData(QString::fromStdString(tag.tagID), TopTagIdRole);
        m_tagModel->appendRow(item);
        // A click ticks or unticks: a tag is never half chosen by the user.
        item->setCheckable(true);
        applyPictureRule(item, tag.fileNum, videoKind);
    }
}

// Builds tags with their labels beneath them. Each level is greyed by its own fileNum, while
// MarkedCountRole keeps labelImgNum for the cascade in setSubtreeCheckState, so the two limits
// rest on different counts.
void CMixedCreateTrainModelChildPage::fillClassifyTagTree(const std::vector<_ClassifyOfBlendTag_> &tags)
{
    m_tagModel->clear();
    m_ui->treeView->setCheckboxConnect(0);
    for (const _ClassifyOfBlendTag_ &tag : tags) {
        QStandardItem *item = newTagItem(tag);
        item->setData(QString::fromStdString(tag.tagID), TopTagIdRole);
        item->setData(tag.labelImgNum, MarkedCountRole);
        m_tagModel->appendRow(item);
        item->setCheckable(true);
        applyPictureRule(item, tag.fileNum, false);
        for (const _BasicTag_ &label : tag.items) {
            QStandardItem *child = newTagItem(label);
            child->setCheckable(true);
            // A label carries its parent's id under the top role and its own under the second.
            // collectClassifyTags skips labels without a second id, so this role must be set for
            // them to be collected.
            child->setData(QString::fromStdString(tag.tagID), TopTagIdRole);
            child->setData(QString::fromStdString(label.tagID), SecondTagIdRole);
            child->setData(label.labelImgNum, MarkedCountRole);
            item->appendRow(child);
            applyPictureRule(child, label.fileNum, false);
        }
    }
}

// Builds three levels in which every item carries the ids of the path leading to it: a third-level
// label holds all three. An empty list still clears the old tree before returning.
void CMixedCreateTrainModelChildPage::fillBlendTagTree(const std::vector<_BlendOfBlendTag_> &tags)
{
    m_tagModel->clear();
    if (tags.empty())
        return;
    m_ui->treeView->setCheckboxConnect(1);
    for (const _BlendOfBlendTag_ &top : tags) {
        QStandardItem *topItem = newTagItem(top);
        const QString topId = QString::fromStdString(top.tagID);
        topItem->setData(topId, TopTagIdRole);
        topItem->setData(top.labelImgNum, MarkedCountRole);
        m_tagModel->appendRow(topItem);
        topItem->setCheckable(true);
        // The tag named kNoTarget is exempt from the picture limit. Only the top level is
        // compared, so a deeper tag of that name gets no exemption.
        applyPictureRule(topItem, top.fileNum, QString::fromStdString(top.tagName) == QString::fromUtf8(kNoTarget));
        for (const _ClassifyOfBlendTag_ &tag : top.tags) {
            QStandardItem *tagItem = newTagItem(tag);
            const QString tagId = QString::fromStdString(tag.tagID);
            tagItem->setData(topId, TopTagIdRole);
            tagItem->setData(tagId, SecondTagIdRole);
            tagItem->setData(tag.labelImgNum, MarkedCountRole);
            topItem->appendRow(tagItem);
            tagItem->setCheckable(true);
            applyPictureRule(tagItem, tag.fileNum, false);
            for (const _BasicTag_ &label : tag.items) {
                QStandardItem *labelItem = newTagItem(label);
                labelItem->setData(topId, TopTagIdRole);
                labelItem->setData(tagId, SecondTagIdRole);
                labelItem->setData(QString::fromStdString(label.tagID), ThirdTagIdRole);
                labelItem->setData(label.labelImgNum, MarkedCountRole);
                tagItem->appendRow(labelItem);
                labelItem->setCheckable(true);
                applyPictureRule(labelItem, label.fileNum, false);
            }
        }
    }
}

// Spreads a click through the tree. Ticking goes down to the children and also up to the
// ancestors: ticking a third-level label ticks its tag and its top tag too, which collectBlendTags
// needs because it skips anything below an unticked item. Unticking goes only down, so the
// ancestors keep their ticks. A partly checked state spreads nowhere.
void CMixedCreateTrainModelChildPage::TreeViewClicked(const QModelIndex &index)
{
    if (!index.isValid() || !m_tagModel)
        return;
    const int state = index.data(Qt::CheckStateRole).toInt();
    if (state == Qt::Checked) {
        setSubtreeCheckState(m_tagModel->itemFromIndex(index), Qt::Checked);
        QModelIndex current = index;
        while (current.parent().isValid() && current.parent().data(Qt::CheckStateRole).isValid()) {
            current = current.parent();
            // Only the ancestor itself is ticked. Going through setSubtreeCheckState here would
            // also tick the siblings of the clicked item.
            m_tagModel->setData(current, Qt::Checked, Qt::CheckStateRole);
        }
    } else if (state == Qt::Unchecked) {
        setSubtreeCheckState(m_tagModel->itemFromIndex(index), Qt::Unchecked);
    }
}

// Sets the item and then its descendants, depth first. The item itself is set without looking at
// its count; the limit applies to what lies beneath it.
void CMixedCreateTrainModelChildPage::setSubtreeCheckState(QStandardItem *item, int state)
{
    if (!item || !m_tagModel)
        return;
    m_tagModel->setData(item->index(), state, Qt::CheckStateRole);
    for (int row = 0; row < item->rowCount(); ++row) {
        QStandardItem *child = item->child(row, 0);
        if (!child)
            continue;
        // When ticking, a child with fewer than 40 marked pictures is skipped along with
        // everything under it: 39 is passed over, 40 is ticked. A missing count reads as 0 and is
        // skipped as well. Unticking has no such test, so ticks set in any other way are removed
        // too.
        if (state == Qt::Checked && child->data(MarkedCountRole).toInt() < kMinTagPictures)
            continue;
        m_tagModel->setData(child->index(), state, Qt::CheckStateRole);
        if (child->hasChildren())
            setSubtreeCheckState(child, state);
    }
}

// Replaces the content of tags with the ticked rows, in row order. False means that there is no
// model; true says that the rows were read, even if none was ticked and the list is empty.
bool CMixedCreateTrainModelChildPage::collectBasicTags(QStandardItemModel *model, std::vector<_BasicTag_> &tags)
{
    if (!model)
        return false;
    tags.clear();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (!index.isValid() || index.data(Qt::CheckStateRole).toInt() != Qt::Checked)
            continue;
        const QVariant record = index.data(TagRecordRole);
        if (index.data(TopTagIdRole).isValid() && record.canConvert<_BasicTag_>())
            tags.push_back(record.value<_BasicTag_>());
    }
    return true;
}

// A tag with labels is judged by them and not by its own tick: with two of three labels ticked it
// is collected with those two, and with none it is dropped even if ticked itself. A tag without
// labels has only its own tick to go by.
bool CMixedCreateTrainModelChildPage::collectClassifyTags(QStandardItemModel *model,
                                                          std::vector<_ClassifyOfBlendTag_> &tags)
{
    if (!model)
        return false;
    tags.clear();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStandardItem *top = model->item(row);
        if (!top)
            continue;
        _ClassifyOfBlendTag_ entry;
        // Only the base part is assigned, since that is what the item stores; entry.items starts
        // empty and is filled from the ticked children.
        static_cast<_BasicTag_ &>(entry) = top->data(TagRecordRole).value<_BasicTag_>();
        if (top->hasChildren()) {
            for (int c = 0; c < top->rowCount(); ++c) {
                const QStandardItem *child = top->child(c);
                if (child && child->checkState() == Qt::Checked && child->data(SecondTagIdRole).isValid()
                    && child->data(TagRecordRole).isValid())
                    entry.items.push_back(child->data(TagRecordRole).value<_BasicTag_>());
            }
            if (!entry.items.empty())
                tags.push_back(entry);
        } else if (top->checkState() == Qt::Checked) {
            tags.push_back(entry);
        }
    }
    return true;
}

// Unlike the two-level case, a tick is needed at every level on the way down, so a ticked label
// under an unticked tag is left out. A ticked top tag is kept even when no child was collected,
// and so is a ticked second-level tag without labels.
bool CMixedCreateTrainModelChildPage::collectBlendTags(QStandardItemModel *model, std::vector<_BlendOfBlendTag_> &tags)
{
    if (!model)
        return false;
    tags.clear();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStandardItem *top = model->item(row);
        if (!top || top->checkState() != Qt::Checked)
            continue;
        _BlendOfBlendTag_ entry;
        static_cast<_BasicTag_ &>(entry) = top->data(TagRecordRole).value<_BasicTag_>();
        for (int c = 0; c < top->rowCount(); ++c) {
            const QStandardItem *child = top->child(c);
            if (!child || child->checkState() != Qt::Checked)
                continue;
            _ClassifyOfBlendTag_ tag;
            static_cast<_BasicTag_ &>(tag) = child->data(TagRecordRole).value<_BasicTag_>();
            for (int l = 0; l < child->rowCount(); ++l) {
                const QStandardItem *label = child->child(l);
                if (label && label->checkState() == Qt::Checked && label->data(ThirdTagIdRole).isValid())
                    tag.items.push_back(label->data(TagRecordRole).value<_BasicTag_>());
            }
            if (child->data(SecondTagIdRole).isValid())
                entry.tags.push_back(tag);
        }
        tags.push_back(entry);
    }
    return true;
}
