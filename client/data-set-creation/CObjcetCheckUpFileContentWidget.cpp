/*
 * Lets the user edit the tags of a data set in a fixed set of rows, then start the mark tool and
 * upload the result. InitTipsWidgetWithDatasetID must supply the data set first, since later calls
 * use its id. For each row m_itemTags holds the id and name last known to the platform, and
 * m_newFlags tells whether a save has to create or rename. The row slots compare the text with
 * that record, call the data center and update the record on success. Mark tool, upload and
 * messages go through m_handOff.
 */
#include "CObjcetCheckUpFileContentWidget.h"

#include "CDataSetNameStep.h"
#include "CMarkFileView.h"
#include "CMarkToolHandOff.h"
#include "CreationForm.h"
#include "CTagItemList.h"
#include "CWizardStepBar.h"
#include "ObjcetCheckUpItem.h"

#include "hub/CDataCenter.h"
#include "tags/TagListOrder.h"

#include "CLineEdit.h"
#include "CPushButton.h"
#include "Tarnet.h"

#include <QPointer>
#include <QVBoxLayout>

CObjcetCheckUpFileContentWidget::CObjcetCheckUpFileContentWidget(QWidget *parent)
    : QWidget(parent)
{
    initUi();
}

void CObjcetCheckUpFileContentWidget::initUi()
{
    m_stepBar = new CWizardStepBar(creationSteps(false), this);
    m_stepBar->setObjectName(QStringLiteral("m_stepBarwidget"));
    QVBoxLayout *column = openCreationForm(this, "CObjcetCheckUpFileContentWidget", 812, 1489, m_stepBar);
    m_nameRow = new CDataSetNameStep(CDataSetNameStep::namePattern(true), this);
    m_nameRow->hide();
    column->addWidget(m_nameRow, 0, Qt::AlignHCenter);
    m_tagList = new CTagItemList(this);
    column->addWidget(m_tagList, 0, Qt::AlignHCenter);
    m_markView = new CMarkFileView(CMarkFileView::IconHeading, perTagPicturesHint(), this);
    m_markView->hide();
    m_handOff = closeCreationForm(this, column, m_markView, m_stepBar);

    connect(m_markView->markButton(), &QPushButton::clicked, this,
            &CObjcetCheckUpFileContentWidget::slotSelectMarkType);
    m_core = CDataCenter::instance()->getCore();
    // Queued, so the path is handled in this widget's own thread, from its event loop, whichever
    // thread sends the signal.
    if (m_core)
        connect(m_core, &TalveroCore::MarkFilePathSignal, this, &CObjcetCheckUpFileContentWidget::saveMarkFilePath,
                Qt::QueuedConnection);
    // A row that comes into view counts as new, so its first save creates a tag instead of
    // renaming one.
    connect(m_tagList, &CTagItemList::rowShown, this, [this](int row) { m_newFlags[row] = true; });
    // Sets the length as well as the values; the flags have to exist for every row before one is
    // looked up by index.
    m_newFlags.fill(true, CTagItemList::kItemCount);
    m_newFlags[0] = false;
    // Queued slots run after the item's own event handling has returned, which matters as they may
    // ask a question or move row contents. Qt still supplies sender() to them.
    const auto queuedUnique = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
    for (int i = 0; i < CTagItemList::kItemCount; ++i) {
        ObjcetCheckUpItem *item = m_tagList->item(i);
        m_itemTags.insert(i, SavedTag{std::string(), item->getTagName()});
        // Row 0 has a record but no delete or save connection, so it can't be changed through
        // these slots.
        if (i == 0)
            continue;
        connect(item, &ObjcetCheckUpItem::sigDelBtnClicked, this, &CObjcetCheckUpFileContentWidget::slotsConfirDelTag,
                queuedUnique);
        connect(item, &ObjcetCheckUpItem::sigSaveBtnClicked, this,
                &CObjcetCheckUpFileContentWidget::slotTipsEditFinshed, queuedUnique);
    }
}

void CObjcetCheckUpFileContentWidget::showSuccessTip(const QString &text)
{
    m_handOff->showSuccess(text);
}

void CObjcetCheckUpFileContentWidget::showErrorTip(const QString &text)
{
    m_handOff->showFailure(text);
}

int CObjcetCheckUpFileContentWidget::rowOf(QObject *row) const
{
    // Gives -1 for an object that is not a row. The slots that change tags reject anything below
    // 1, which covers both this case and the fixed row 0.
    return m_tagList->items().indexOf(qobject_cast<ObjcetCheckUpItem *>(row));
}

void CObjcetCheckUpFileContentWidget::showView(int step)
{
    m_tagList->setVisible(step == 1);
    m_markView->setVisible(step == 2);
    // Steps count from 1 and the bar from 0, so step 2 shows the mark view and bar position 1.
    m_stepBar->showStep(step - 1);
}

void CObjcetCheckUpFileContentWidget::InitTipsWidgetWithDatasetID(DataSetVerInfo tDataSetVerInfo)
{
    // Has to come before m_dataSetInfo is set, because it blanks that record and the saved tags.
    // The parameter is a copy and isn't touched by it.
    ClearContent();
    m_nameRow->hide();
    m_markView->hide();
    m_tagList->show();
    m_dataSetInfo = tDataSetVerInfo;
    _DataSetTagInfo_ tags;
    CDataCenter *center = CDataCenter::instance();
    center->getDataSetTag(m_dataSetInfo, tags, false);
    const int kind = center->getDataSetType();
    // A blend set passes only with the detection bird type. The kind comes from the data center's
    // current state, not from the record passed in; for other kinds the rows stay empty.
    const bool detection = kind == DATASET_SINGLE_CLASSIFY || kind == DATASET_DETECTION ||
                           (kind == DATASET_BLEND && center->getDataSetBirdType() == BIRD_TYPE_BLEND_DETECTION);
    if (!detection)
        return;
    // Row 0 keeps its text and takes the no-target tag's id.
    const taglistorder::TagRows rows = taglistorder::tagRows(tags.basicTags);
    if (!rows.noTarget.tagID.empty())
        m_itemTags[0] = SavedTag{rows.noTarget.tagID, QString::fromStdString(rows.noTarget.tagName)};
    // Tag rows start at 1 and the list at 0, so three tags fill rows 1 to 3 from entries 0 to 2.
    // Tags beyond the last row are not shown.
    for (int i = 1; i <= static_cast<int>(rows.rows.size()) && i < CTagItemList::kItemCount; ++i) {
        const _BasicTag_ &tag = rows.rows[static_cast<size_t>(i - 1)];
        const QString name = QString::fromStdString(tag.tagName);
        m_tagList->countNextRow();
        ObjcetCheckUpItem *item = m_tagList->item(i);
        item->show();
        item->setTagName(name);
        // Cleared after the row is shown, since rowShown would set it again and a later save would
        // create the tag twice.
        m_newFlags[i] = false;
        m_itemTags[i] = SavedTag{tag.tagID, name};
    }
    m_tagList->updateAddButton();
}

void CObjcetCheckUpFileContentWidget::showWiddgetWithAlreadySet(int DatasetID)
{
    _DataSetVerInfo_ record;
    if (CDataCenter::instance()->getDataSetByID(DatasetID, record)) {
        InitTipsWidgetWithDatasetID(record);
        return;
    }
    TARNET_LOG(TARNET_ERROR, "TalveroUI", "[%s line=%d]  can not get dataset setid= %d",
               "CObjcetCheckUpFileContentWidget::showWiddgetWithAlreadySet", __LINE__, DatasetID);
    showErrorTip(QString::fromUtf8("获取数据集失败"));
}

// Saves one row: creates the tag if the row is new, otherwise renames it by its saved id. The
// record and flag change after the platform agrees, so after a failure the same text still counts
// as a change and can be sent again.
void CObjcetCheckUpFileContentWidget::slotTipsEditFinshed()
{
    const int row = rowOf(sender());
    if (row < 1)
        return;
    ObjcetCheckUpItem *item = m_tagList->item(row);
    const QString text = item->getTagName();
    SavedTag &saved = m_itemTags[row];
    // Unchanged text sends no request. The message appears when the saved name is empty too, as in
    // a fresh row with nothing typed.
    if (saved.name == text) {
        if (text.isEmpty())
            showErrorTip(QString::fromUtf8("标签内容不能为空"));
        return;
    }
    CDataCenter *center = CDataCenter::instance();
    std::string error;
    if (m_newFlags[row]) {
        std::string newId;
        if (!center->CreateCheckLabel(m_dataSetInfo.dataSetID, text.toUtf8().toStdString(), newId, error)) {
            showErrorTip(QString::fromStdString(error));
            item->focusTagName();
            return;
        }
        // Keeps the new id, which later renames and deletions of this row need.
        saved = SavedTag{newId, text};
        item->setErrorMark(false);
        showSuccessTip(QString::fromUtf8("标签创建成功"));
        m_newFlags[row] = false;
        return;
    }
    if (!center->ModifyCheckLabel(m_dataSetInfo.dataSetID, text.toUtf8().toStdString(), saved.id, error)) {
        showErrorTip(QString::fromStdString(error));
        item->focusTagName();
        return;
    }
    showSuccessTip(QString::fromUtf8("标签修改成功"));
    saved.name = text;
    m_newFlags[row] = false;
}

void CObjcetCheckUpFileContentWidget::slotsConfirDelTag()
{
    // Guarded because the row is used again after the question, when it could have been destroyed.
    QPointer<ObjcetCheckUpItem> item(qobject_cast<ObjcetCheckUpItem *>(sender()));
    if (!item)
        return;
    // The tag the platform holds for the row goes; a row not yet saved shows
    // the name it was given.
    const QString saved = m_itemTags.value(rowOf(item)).name;
    if (m_tagList->confirmDelete(saved.isEmpty() ? item->getTagName() : saved) && item)
        slotBtnDeleted(item);
}

// Removes a tag on the platform first, then closes the gap by moving contents up; the row widgets
// stay in place. With count 4 and row 2, rows 2 and 3 take over from 3 and 4, and row 4 is emptied
// and hidden.
void CObjcetCheckUpFileContentWidget::slotBtnDeleted(pTagFrame selFrame)
{
    const int row = rowOf(selFrame);
    const int count = m_tagList->tagCount();
    if (!selFrame || selFrame->isHidden() || count < 1 || row < 1)
        return;
    const SavedTag saved = m_itemTags.value(row);
    // Without an id the tag was never created, so just the row goes. If the platform refuses, the
    // row stays as it is.
    if (!saved.id.empty()) {
        std::string error;
        if (!CDataCenter::instance()->DeleteCheckLabel(m_dataSetInfo.dataSetID, saved.id, error)) {
            showErrorTip(QString::fromStdString(error));
            return;
        }
        showSuccessTip(QString::fromUtf8("标签删除成功"));
    }
    // Text, saved tag and flag must move together, or a later rename would reach another tag's id.
    // The count leaves out row 0, so it is also the index of the last used row.
    for (int i = row; i < count; ++i) {
        m_tagList->item(i)->setTagName(m_tagList->item(i + 1)->getTagName());
        m_itemTags[i] = m_itemTags.value(i + 1);
        m_newFlags[i] = m_newFlags[i + 1];
    }
    ObjcetCheckUpItem *last = m_tagList->item(count);
    last->hide();
    last->setTagName(QString());
    m_itemTags[count] = SavedTag();
    m_tagList->countRowRemoved();
}

bool CObjcetCheckUpFileContentWidget::checkTagNames()
{
    QStringList names;
    QString problem;
    // Called for its verdict and error text; the collected names are dropped.
    if (!m_tagList->collectNames(names, problem)) {
        m_handOff->showFailure(problem);
        return false;
    }
    return true;
}

// Returns true just for step 2 with valid names. Step 1 changes the view but still returns false.
bool CObjcetCheckUpFileContentWidget::ChangeViewToNextIndex(int Index)
{
    if (Index == 1) {
        showView(1);
        return false;
    }
    if (Index != 2 || !checkTagNames())
        return false;
    showView(2);
    return true;
}

void CObjcetCheckUpFileContentWidget::ChangeViewToPreviewIndex(int Index)
{
    if (Index == 1)
        showView(1);
}

void CObjcetCheckUpFileContentWidget::slotSelectMarkType()
{
    m_handOff->startWithChosenShape(m_dataSetInfo, [this](MARKTYPE shape) { openMarkTool(shape); });
}

void CObjcetCheckUpFileContentWidget::slotsMarkBtnClicked()
{
    // This entry works in the detection application alone, while openMarkTool accepts three kinds.
    if (CDataCenter::instance()->getApplicationType() == APPLICATION_DETECTION)
        slotSelectMarkType();
}

void CObjcetCheckUpFileContentWidget::openMarkTool(MARKTYPE shape)
{
    const bool allowed = CMarkToolHandOff::workspaceIsOneOf(
        {APPLICATION_SINGLE_CLASSIFY, APPLICATION_DETECTION, APPLICATION_BLEND_DETECTION});
    // The tool gets the tags the platform holds, not the rows' texts.
    m_handOff->startForFreshRecord(m_dataSetInfo.dataSetID, allowed, shape,
                                   [this](const _DataSetVerInfo_ &, _DataSetTagInfo_ &tags) {
                                       CDataCenter::instance()->getDataSetTag(m_dataSetInfo, tags, false);
                                   });
}

void CObjcetCheckUpFileContentWidget::saveMarkFilePath(QString qstrFilePath)
{
    // The call is queued, so the id is the one held when the path is handled, not when it was
    // sent.
    m_handOff->takeReportedPath(qstrFilePath, m_dataSetInfo.dataSetID);
}

bool CObjcetCheckUpFileContentWidget::slotBtnOk()
{
    // The finish signal is handed over as a callback rather than sent from here.
    return m_handOff->uploadToFreshRecord(
        m_dataSetInfo.dataSetID,
        [] { return CDataCenter::instance()->getApplicationType() == APPLICATION_DETECTION; },
        [this] { emit signalModelCreateFinshed(); });
}

void CObjcetCheckUpFileContentWidget::ClearContent()
{
    m_stepBar->showStep(0);
    m_markView->clearPath();
    m_nameRow->hide();
    m_tagList->show();
    m_markView->hide();
    m_stepBar->show();
    m_nameRow->nameEdit()->clear();
    m_dataSetInfo = _DataSetVerInfo_();
    // Blanks the values but keeps the keys, so each row still has a record.
    for (auto it = m_itemTags.begin(); it != m_itemTags.end(); ++it)
        *it = SavedTag();
    m_tagList->reset();
    // Comes after the list reset, so the flags end up the same whatever rows that reset touches.
    m_newFlags.fill(true);
    m_newFlags[0] = false;
    m_nameRow->clearError();
    m_handOff->forget();
}
