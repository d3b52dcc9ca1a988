/*
 * Runs the tag side of the marking page: it finds the label for the current box, can hold one
 * locked label that skips the choice, and mirrors the boxes in the side bar. SlotSelectTag either
 * applies the locked label or opens the detection, blend or OCR dialog, whose signals come back to
 * the slots that label the box or drop it. m_tagInfo holds the loaded tags and m_orderedTagInfo
 * the user's order; reloadTags merges them before the pane gets the tags. The keyboard is given up
 * before a dialog opens and has to be taken back when the choice ends.
 */
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "ui_CActiveLearnMarkWidget.h"

#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/DeletedTag.h"
#include "hub/widgets/QCRDirectionChooseWidget.h"
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "picture-marking/MarkChooserDialogs.h"
#include "picture-marking/MarkSideBarItems.h"
#include "picture-marking/MarkTagRules.h"
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/MarkSideBar.h"
#include "tags/singleTagPopWidget.h"

#include "picture-marking/ocr-cut/OcrRegionCut.h"

#include "CDialogWithBottom.h"
#include "Tarnet.h"

#include <QImage>
#include <QStandardItemModel>

#include <memory>

// ---- Tag locking ---------------------------------------------------------------------

void CActiveLearnMarkWidget::lockTag(const _BasicTag_ &tag)
{
    // Host mode 1 alone can lock a tag; in another mode the label, the button and the flag stay
    // untouched.
    if (m_hostMode != 1)
        return;
    // Built from an empty label, so that no field of an earlier lock, such as its startIndex,
    // stays in the new one.
    m_lockedTag = _MarkLabel_();
    m_lockedTag.labelName = tag.tagName;
    m_lockedTag.labelTagId = tag.tagID;
    const QString text = QString::fromUtf8("已锁定:") + QString::fromStdString(tag.tagName);
    m_ui->LockTagBtn->show();
    m_ui->LockTagBtn->setText(text);
    m_ui->LockTagBtn->setToolTip(text);
    m_ui->LockTagBtn->setChecked(true);
    // SlotSelectTag reads this flag, not the button, to decide whether a new box skips the dialog.
    m_tagLocked = true;
}

void CActiveLearnMarkWidget::unlockTag()
{
    m_ui->LockTagBtn->hide();
    m_ui->LockTagBtn->setChecked(false);
    m_tagLocked = false;
    m_lockedTag = _MarkLabel_();
}

// Checks the lock against m_tagInfo, so callers run reloadTags first. The tag is looked up by its
// id; its name may have changed in the meantime.
void CActiveLearnMarkWidget::refreshLockedTag()
{
    // lockTag does nothing in host mode 2, so there is no lock to bring up to date.
    if (m_hostMode == 2)
        return;
    const int application = CDataCenter::instance()->getApplicationType();
    // Stays null for an application other than detection and blend, and a null result releases the
    // lock just as a deleted tag does.
    const _BasicTag_ *found = nullptr;
    if (application == APPLICATION_DETECTION)
        found = marktags::findDetectionTag(m_tagInfo, m_lockedTag.labelTagId);
    else if (application == APPLICATION_BLEND)
        found = marktags::findFirstLevelTag(m_tagInfo, m_lockedTag.labelTagId);
    if (!found) {
        unlockTag();
        return;
    }
    if (found->tagName != m_lockedTag.labelName) {
        m_lockedTag.labelName = found->tagName;
        m_ui->LockTagBtn->setText(QString::fromUtf8("已锁定:") + QString::fromStdString(found->tagName));
    }
}

// The button is shown by lockTag and hidden by unlockTag, so using it means releasing the lock,
// whatever its checked state has become.
void CActiveLearnMarkWidget::SlotLockTag(bool bChecked)
{
    Q_UNUSED(bChecked);
    unlockTag();
}

void CActiveLearnMarkWidget::SlotlsTagLoacked(BasicTag particularBasicTag, bool IsLocked)
{
    if (IsLocked)
        lockTag(particularBasicTag);
    else
        unlockTag();
}

// ---- Side bar ------------------------------------------------------------------------

QStandardItemModel &CActiveLearnMarkWidget::ensureSideBarModel()
{
    // Created on first use. onSideBarSelect takes a null model as the sign that the side bar has
    // not been filled yet.
    if (!m_sideBarModel)
        m_sideBarModel.reset(new QStandardItemModel);
    return *m_sideBarModel;
}

// The model type decides here, while the choice of dialog in SlotSelectTag goes by the application
// type.
void CActiveLearnMarkWidget::refreshSideBar(const _DownloadPicInfo_ &picture)
{
    if (CDataCenter::instance()->getModelType() == MODEL_BLEND)
        fillBlendMarkSideBar(picture);
    else
        fillMarkSideBar(picture);
}

void CActiveLearnMarkWidget::fillMarkSideBar(const _DownloadPicInfo_ &picture)
{
    QStandardItemModel &model = ensureSideBarModel();
    marksidebar::fillMarkItems(model, picture.marks, m_tagInfo, m_dataSet.dataSetType, m_dataSet.hybridType);
    // The side bar gets the address of a model that this page owns and refills, so the model has
    // to stay alive while the side bar shows it.
    sideBar()->initSideBarItems(&model, -1);
}

void CActiveLearnMarkWidget::fillBlendMarkSideBar(const _DownloadPicInfo_ &picture)
{
    QStandardItemModel &model = ensureSideBarModel();
    marksidebar::fillBlendMarkItems(model, picture.marks, m_tagInfo, m_dataSet.dataSetType, m_dataSet.hybridType);
    sideBar()->initSideBarItems(&model, -1);
}

void CActiveLearnMarkWidget::onSideBarSelect(QVector<int> &selected, QVector<int> &highlighted)
{
    if (!m_sideBarModel)
        return;
    // The pane works on copies, so nothing it does to the lists reaches the vectors of the caller.
    QVector<int> chosen = selected;
    QVector<int> pointed = highlighted;
    pane()->setSelectMarks(chosen, pointed);
}

// Leaving the side bar is passed on as a selection of nothing: two empty lists replace what
// onSideBarSelect had set.
void CActiveLearnMarkWidget::onSideBarLeave()
{
    QVector<int> none;
    QVector<int> noneHighlighted;
    pane()->setSelectMarks(none, noneHighlighted);
}

void CActiveLearnMarkWidget::deleteMarkByIndex(int index)
{
    pane()->deleteMarkByIndex(index);
}

void CActiveLearnMarkWidget::deleteMarksByIndex(QVector<int> &indices)
{
    QVector<int> marks = indices;
    pane()->deleteMarksByIndex(marks);
}

// The way back from onSideBarSelect: the selection is read from the pane and shown in the side
// bar.
void CActiveLearnMarkWidget::SlotSelectHoverRegion()
{
    QVector<int> selected;
    QVector<int> highlighted;
    pane()->getSelectMarks(selected, highlighted);
    sideBar()->setSideBarSelectState(selected, highlighted);
}

// ---- Tag choice --------------------------------------------------------------------------

void CActiveLearnMarkWidget::reloadTags()
{
    CDataCenter::instance()->getDataSetTag(m_dataSet, m_tagInfo, false);
    // In the order the chooser and the manager keep, from their first
    // opening on.
    onUpdateTagOrder(m_orderedTagInfo, m_tagInfo);
    // Comes after the merge, which receives m_tagInfo by reference and can reorder it; handed over
    // earlier, the pane could miss that order.
    pane()->setDataSetTagInfo(m_tagInfo);
}

void CActiveLearnMarkWidget::SlotSelectTag()
{
    // With a lock the label goes straight onto the box. No dialog opens, so the keyboard is not
    // given up and need not be taken back.
    if (m_tagLocked) {
        pane()->setSelectMarkTag(m_lockedTag);
        pane()->setSelectTagState(false);
        showMarksInSideBar();
        return;
    }
    // The dialog needs the keyboard. SlotCheckTagSelected, SlotBlendTagSelected, SlotMarkOCR,
    // SlotCloseDialog and leaveTagChoice take it back; a new way out of a choice must do so too.
    giveUpKeyboard();
    switch (CDataCenter::instance()->getApplicationType()) {
    case APPLICATION_DETECTION:
        openDetectionChooser();
        break;
    case APPLICATION_BLEND:
        openBlendChooser();
        break;
    case APPLICATION_OCR:
        openOcrDialog();
        break;
    default:
        break;
    }
}

void CActiveLearnMarkWidget::openDetectionChooser()
{
    ensureSetTags();
    // Closing only hides the dialog, so the one from an earlier choice is deleted here. On the
    // first opening the pointer is null and the delete does nothing.
    delete m_detectionDialog.data();
    const markchoosers::DetectionDialog made = markchoosers::createDetectionDialog(this, 481, 660);
    m_detectionDialog = made.dialog;
    singleTagPopWidget *chooser = made.chooser;
    // Qt calls slots in the order they were connected: the dialog is hidden first, then
    // SlotCloseDialog takes the keyboard back and tidies the page.
    connect(chooser, &TagChooserBase::CloseBtnClicked, made.dialog, &QWidget::hide);
    connect(chooser, &TagChooserBase::CloseBtnClicked, this, &CActiveLearnMarkWidget::SlotCloseDialog);
    connect(chooser, &singleTagPopWidget::tagSelected, this, &CActiveLearnMarkWidget::SlotCheckTagSelected);
    connect(chooser, &TagChooserBase::tagLocked, this, &CActiveLearnMarkWidget::SlotlsTagLoacked);
    connect(chooser, &TagChooserBase::tagOrderChange, this, &CActiveLearnMarkWidget::onCheckTagOrderChanged);
    made.dialog->show();
    // The connections are already in place, so a signal sent while the chooser fills itself
    // reaches the page.
    chooser->InitDtataSet(m_dataSet.dataSetID, m_tagInfo, 3);
    chooser->setTagEditable(m_tagEditable);
}

void CActiveLearnMarkWidget::openBlendChooser()
{
    ensureSetTags();
    delete m_blendDialog.data();
    const markchoosers::BlendDialog made = markchoosers::createBlendDialog(this, 906, 651);
    m_blendDialog = made.dialog;
    BlendMarkTagPopWidget *chooser = made.chooser;
    // getCurMark gets both a rectangle and a quadrilateral to fill; shape tells which of them to
    // read.
    int shape = 0;
    _MarkRect_ rect;
    _MarkQuad_ quad;
    pane()->getCurMark(shape, rect, quad);
    const _MarkLabel_ tag = shape == MARKTYPE_RECT ? rect.markLabel : quad.markLabel;
    made.dialog->show();
    // A box without a tag id starts a fresh choice; one that already has a tag hands its label to
    // the chooser.
    if (tag.labelTagId.empty())
        chooser->showParticularTagInfo(m_dataSet.dataSetID, m_tagInfo, 2);
    else
        chooser->showParMarkedTagInfo(m_dataSet.dataSetID, tag, m_tagInfo);
    connect(chooser, &BlendMarkTagPopWidget::closeDialog, made.dialog, &QWidget::hide);
    connect(chooser, &BlendMarkTagPopWidget::signalsSelectPictureTag, this,
            &CActiveLearnMarkWidget::SlotBlendTagSelected);
    connect(chooser, &BlendMarkTagPopWidget::closeDialog, this, &CActiveLearnMarkWidget::SlotCloseDialog);
    // The signal passes the id by reference, and the lambda hands a copy on to the slot, which
    // takes it by value.
    connect(chooser, &BlendMarkTagPopWidget::onTagOrderChanged, this,
            [this](QString &id) { onBlendTagOrderChanged(id); });
}

bool CActiveLearnMarkWidget::transSelectArea(std::vector<std::string> &paths, std::vector<int> &orientations,
                                             QString &text)
{
    // Entries are added only just before the successful return, so after a failure both lists are
    // empty, whatever an earlier call left in them.
    paths.clear();
    orientations.clear();
    int shape = 0;
    _MarkRect_ rect;
    _MarkQuad_ quad;
    pane()->getCurMark(shape, rect, quad);
    // Only a quadrilateral can be cut out as text; a rectangle ends the call before any file is
    // written.
    if (shape == MARKTYPE_RECT) {
        TARNET_LOG(TARNET_ERROR, kModule, "marktype is not quadrilateral");
        return false;
    }
    // The text the box already has becomes the starting text of the dialog.
    text = QString::fromStdString(quad.markLabel.labelName);
    // The work pictures stay in a folder of this page that only the user
    // can read, removed with the page.
    if (!m_ocrWorkFolder)
        m_ocrWorkFolder.reset(new QTemporaryDir);
    // A QTemporaryDir object can exist without a folder on disk, when creating it failed; isValid
    // tells the two apart.
    if (!m_ocrWorkFolder->isValid()) {
        TARNET_LOG(TARNET_ERROR, kModule, "save[%s] select region failed", "ocr_catch.jpeg");
        return false;
    }
    // The corners keep the order the pane gave them, index 0 to 3, and the cut is made from the
    // picture file, not from the screen.
    ocrcut::Point corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = ocrcut::Point{quad.corners[i].x, quad.corners[i].y};
    const ocrcut::Result cut =
        ocrcut::cutTextRegion(m_picture.localPath, corners, m_ocrWorkFolder->path().toStdString(), kCutFill);
    // Ok is the one listed status that goes on to the lists below; the others log their own cause
    // and return false.
    switch (cut.status) {
    case ocrcut::Status::Ok:
        break;
    case ocrcut::Status::EngineMissing:
        TARNET_LOG(TARNET_ERROR, kModule, "ocr cut engine unavailable");
        return false;
    case ocrcut::Status::PictureUnreadable:
        TARNET_LOG(TARNET_ERROR, kModule, "read[%s] picture failed", m_picture.localPath.c_str());
        return false;
    case ocrcut::Status::EmptyRegion:
        TARNET_LOG(TARNET_ERROR, kModule, "select region is empty");
        return false;
    case ocrcut::Status::RegionNotSaved:
        TARNET_LOG(TARNET_ERROR, kModule, "save[%s] select region failed", "ocr_catch.jpeg");
        return false;
    case ocrcut::Status::RotationNotSaved:
        TARNET_LOG(TARNET_ERROR, kModule, "save[%s] trans image failed", cut.failedFile.c_str());
        return false;
    case ocrcut::Status::CornersNotSaved:
        TARNET_LOG(TARNET_ERROR, kModule, "save[%s] deleteBlackArea image failed", cut.failedFile.c_str());
        return false;
    case ocrcut::Status::CornersNotFilled:
        TARNET_LOG(TARNET_ERROR, kModule, "deleteBlackArea[%s] failed", cut.failedFile.c_str());
        return false;
    }
    // The two lists run in parallel: paths[2] is the picture whose orientation is orientations[2].
    for (const ocrcut::Picture &picture : cut.pictures) {
        paths.push_back(picture.path);
        orientations.push_back(picture.orientation);
    }
    return true;
}

// Ends a choice for which no dialog opened. Unlike SlotCloseDialog it does not reload the tags, as
// no chooser was there to change them.
void CActiveLearnMarkWidget::leaveTagChoice()
{
    pane()->removeUntaggedCurMark();
    pane()->setSelectTagState(false);
    takeKeyboard();
    showMarksInSideBar();
}

void CActiveLearnMarkWidget::openOcrDialog()
{
    std::vector<std::string> paths;
    std::vector<int> orientations;
    QString text;
    bool cut = false;
    // Tries again after a failure and stops at the first success: if the second attempt works, cut
    // is true and a third is not made.
    for (int attempt = 0; attempt < kOcrCutAttempts && !cut; ++attempt)
        cut = transSelectArea(paths, orientations, text);
    if (!cut) {
        TARNET_LOG(TARNET_ERROR, kModule, "ocr transSelectArea failed");
        // The new box cannot get a text: it goes, and the page is usable again.
        leaveTagChoice();
        return;
    }

    delete m_ocrDialog.data();
    const markchoosers::OcrDialog made = markchoosers::createOcrDialog(this);
    Lumafold::CDialogWithBottom *dialog = made.dialog;
    QCRDirectionChooseWidget *chooser = made.chooser;
    m_ocrDialog = dialog;
    QList<QImage *> images;
    for (const std::string &path : paths)
        images.append(new QImage(QString::fromStdString(path)));

    QPushButton *confirm = dialog->GetConfirmBtn();
    // Shared, because the connection below lives as long as the dialog, which may outlast this
    // call; a reference to a local variable would then dangle.
    const auto cancelled = std::make_shared<bool>(false);
    connect(chooser, &QCRDirectionChooseWidget::closeDialog, dialog, &QWidget::hide);
    // Queued, so the chooser handles the confirmation from the event loop, after the button has
    // finished with its click.
    connect(confirm, &QPushButton::clicked, chooser, &QCRDirectionChooseWidget::slotsConfirmBtnClicked,
            Qt::QueuedConnection);
    connect(chooser, &QCRDirectionChooseWidget::signalConfirmBtnEnabled, confirm, [confirm](bool enabled) {
        if (confirm->isEnabled() != enabled)
            confirm->setEnabled(enabled);
    });
    connect(chooser, &QCRDirectionChooseWidget::particularImageSelected, this, &CActiveLearnMarkWidget::SlotMarkOCR);
    // The flag is set before the page is tidied, so the check after exec does not run
    // SlotCloseDialog a second time.
    connect(dialog->GetCancelBtn(), &QPushButton::clicked, this, [this, cancelled]() {
        *cancelled = true;
        SlotCloseDialog();
    });
    chooser->initChoices(images, orientations, text);
    // The pictures are freed before the dialog runs, so initChoices must take what it needs and
    // keep none of these pointers.
    qDeleteAll(images);
    // Blocks in an event loop of its own, which lets the queued confirmation and the Cancel
    // handler run while this function waits.
    dialog->exec();
    // Closed without either button (Escape): the same as cancelling.
    if (dialog->result() == QDialog::Rejected && !*cancelled)
        SlotCloseDialog();
}

void CActiveLearnMarkWidget::dropDeletedTagMarks(const DeletedTag &tag)
{
    // A negative id matches no set. Without the first test, a tag with -1 would match a page whose
    // own set id is -1.
    if (tag.dataSetId < 0 || tag.dataSetId != m_dataSet.dataSetID)
        return;
    // Otherwise the next box would silently get the deleted tag through the lock.
    if (m_tagLocked && tag.covers(m_lockedTag))
        unlockTag();
    // The marks live in two places, the stored picture record and the pane, and both must lose
    // them.
    tag.dropFrom(m_picture.marks);
    // The platform took the marks out already: what the user changed stays
    // unsaved, and nothing more is.
    if (!pane()->dropMarksUnder(tag))
        return;
    showMarksInSideBar();
    m_ui->ClearMarkBtn->setEnabled(!pane()->isMarkEmpty());
}

void CActiveLearnMarkWidget::SlotCheckTagSelected(int setID, QString qstrTagID, BasicTag particularBasicTag)
{
    Q_UNUSED(setID);
    Q_UNUSED(qstrTagID);
    takeKeyboard();
    pane()->setSelectTagState(false);
    // The chooser may have edited the tags, so they are loaded again before the label goes onto
    // the box.
    reloadTags();
    // Only after reloadTags, since the locked tag is looked up in the fresh m_tagInfo.
    refreshLockedTag();
    _MarkLabel_ tag;
    tag.labelName = particularBasicTag.tagName;
    tag.labelTagId = particularBasicTag.tagID;
    pane()->setSelectMarkTag(tag);
    showMarksInSideBar();
}

void CActiveLearnMarkWidget::SlotBlendTagSelected(_MarkLabel_ markInfo)
{
    takeKeyboard();
    pane()->setSelectTagState(false);
    reloadTags();
    pane()->setSelectMarkTag(markInfo);
    showMarksInSideBar();
}

void CActiveLearnMarkWidget::SlotMarkOCR(int Index, QString strText)
{
    takeKeyboard();
    pane()->setSelectTagState(false);
    _MarkLabel_ tag;
    // An OCR label carries the chosen index and the text but no tag id; labelName is also where
    // transSelectArea reads the text of a box.
    tag.startIndex = Index;
    tag.labelName = strText.toUtf8().toStdString();
    pane()->setSelectMarkTag(tag);
    showMarksInSideBar();
}

// The box is dropped if it is still without a tag; one that had a tag stays, and its tips are
// refreshed after the reload in case that tag was changed in the dialog.
void CActiveLearnMarkWidget::SlotCloseDialog()
{
    takeKeyboard();
    pane()->removeUntaggedCurMark();
    pane()->setSelectTagState(false);
    reloadTags();
    pane()->refreshCurMarkTips();
    refreshLockedTag();
    showMarksInSideBar();
}

void CActiveLearnMarkWidget::onCheckTagOrderChanged(DataSetTagInfo TmpTag)
{
    if (m_dataSet.dataSetType != DATASET_DETECTION)
        return;
    // Only the remembered order changes here; m_tagInfo follows at the next reloadTags.
    m_orderedTagInfo.basicTags = marktags::userOrderedDetectionTags(TmpTag.basicTags, m_tagInfo.basicTags);
}

void CActiveLearnMarkWidget::onBlendTagOrderChanged(QString qstrTagID)
{
    std::vector<_BlendOfBlendTag_> tree = m_tagInfo.blendTags;
    marktags::moveBlendTagToFront(tree, qstrTagID.toUtf8().toStdString());
    // Both lists get the same tree, so the merge in reloadTags starts from the new order.
    m_tagInfo.blendTags = tree;
    m_orderedTagInfo.blendTags = tree;
}

// reloadTags passes the remembered order as stOrgTag and the freshly loaded tags as stDestTag.
// Both are references, so the merge can write to either.
void CActiveLearnMarkWidget::onUpdateTagOrder(DataSetTagInfo &stOrgTag, DataSetTagInfo &stDestTag)
{
    marktags::mergeTagOrder(m_dataSet.dataSetType, stOrgTag, stDestTag);
}

void CActiveLearnMarkWidget::switchMarkShape(MARKTYPE shape)
{
    // Choosing the current shape again must not go on, because a switch clears the marks.
    if (m_dataSet.taggingMode == shape)
        return;
    // The platform decides first. When it refuses, the page keeps its shape, its marks and its
    // tool.
    if (!CDataCenter::instance()->ModifyDateSetMarkTypeAPI(m_dataSet.dataSetID, shape)) {
        showErrorTip(QString::fromUtf8("修改标注方式失败，只有当数据集下没有已标注和待确认图片时，才能修改标注方式"));
        return;
    }
    m_dataSet.taggingMode = shape;
    pane()->setMarkType(shape);
    // The marks were drawn in the old shape, so they go once the pane has the new one; the current
    // tool is then set again.
    clearMarks();
    pane()->setToolType(m_currentTool);
    setToolState(m_currentTool);
    // Sent last, when the page is already consistent. CMarkingPictureList listens and updates its
    // own copy of the tagging mode.
    emit signalChangeMarkType(shape);
}

void CActiveLearnMarkWidget::SlotSelectRect()
{
    switchMarkShape(MARKTYPE_RECT);
}

void CActiveLearnMarkWidget::SlotSelectQuadrilateral()
{
    switchMarkShape(MARKTYPE_QUAD);
}

void CActiveLearnMarkWidget::SlotShowTextChange(int iState)
{
    Q_UNUSED(iState);
    // Read from the box itself: only the fully checked state shows the texts, a partial check
    // counts as off.
    pane()->setShowMarkText(m_ui->showLabelText->checkState() == Qt::Checked);
}
