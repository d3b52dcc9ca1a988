/*
 * Leads the user through naming a mixed data set, building its tag tree and uploading its
 * annotation file, with one of three views visible at a time. ChangeViewToNextIndex guards each
 * move forward: the name must be saved before the tree appears, and an incomplete tree needs the
 * user's confirmation. The record in m_dataSet links the steps, as marking and upload work with
 * its dataSetID. Editing an existing set skips the steps and shows the tree alone.
 */
#include "CSingleMixedCheckDataSetManger.h"

#include "CDataSetNameStep.h"
#include "CMarkFileView.h"
#include "CMarkToolHandOff.h"
#include "CreationForm.h"
#include "CMixedAddDataSetTreeWidget.h"
#include "CWizardStepBar.h"

#include "hub/CDataCenter.h"

#include "CModalTipDialog.h"
#include "CLineEdit.h"
#include "CPushButton.h"
#include "Tarnet.h"

#include <QVBoxLayout>

CSingleMixedCheckDataSetManger::CSingleMixedCheckDataSetManger(QWidget *parent)
    : QWidget(parent)
{
    initUi();
}

void CSingleMixedCheckDataSetManger::initUi()
{
    m_stepBar = new CWizardStepBar(creationSteps(true), this);
    m_stepBar->setObjectName(QStringLiteral("m_stepBarwidget"));
    QVBoxLayout *column = openCreationForm(this, "CSingleMixedCheckDataSetManger", 985, 1093, m_stepBar);
    m_nameStep = new CDataSetNameStep(CDataSetNameStep::namePattern(false), this);
    column->addWidget(m_nameStep, 0, Qt::AlignHCenter);
    m_tree = new CMixedAddDataSetTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("m_MixedDataShowWidget"));
    m_tree->setMinimumHeight(480);
    column->addWidget(m_tree, 1);
    m_markView = new CMarkFileView(CMarkFileView::CaptionHeading, perTagPicturesHint(), this);
    // With the mark view and the tree hidden only the name step remains, the same state
    // showView(1) gives.
    m_markView->hide();
    m_tree->hide();
    // Must follow the tree's addWidget, because this call appends the mark view and the closing
    // stretch to the column.
    m_handOff = closeCreationForm(this, column, m_markView, m_stepBar);
    connect(m_markView->markButton(), &QPushButton::clicked, this,
            &CSingleMixedCheckDataSetManger::slotsMarkBtnClicked);
    connect(m_tree, &CMixedAddDataSetTreeWidget::showErrInfo, this, &CSingleMixedCheckDataSetManger::showErrInfo);
    connect(m_tree, &CMixedAddDataSetTreeWidget::showSuccInfo, this, &CSingleMixedCheckDataSetManger::showSucInfo);
    // The connection below is queued, so saveMarkFilePath runs later from this widget's event loop
    // and not inside the emitter's call. Without a core no path is ever reported through this
    // signal.
    m_core = CDataCenter::instance()->getCore();
    if (m_core)
        connect(m_core, &TalveroCore::MarkFilePathSignal, this, &CSingleMixedCheckDataSetManger::saveMarkFilePath,
                Qt::QueuedConnection);
}

void CSingleMixedCheckDataSetManger::showSucInfo()
{
    m_handOff->showSuccess(QString::fromUtf8("保存成功"));
}

void CSingleMixedCheckDataSetManger::showErrInfo(QString Errrmsg)
{
    m_handOff->showFailure(Errrmsg);
}

void CSingleMixedCheckDataSetManger::showView(int step)
{
    m_nameStep->setVisible(step == 1);
    m_tree->setVisible(step == 2);
    m_markView->setVisible(step == 3);
    // Steps count from 1 here but from 0 in the bar: step 2 becomes index 1, which leaves the
    // first title finished, the second current and the third not reached.
    m_stepBar->showStep(step - 1);
}

bool CSingleMixedCheckDataSetManger::saveDataSet()
{
    // A refused save ends here without the success toast, and the caller then stays on the name
    // step.
    if (!m_nameStep->save(m_dataSet, DATASET_NATURE_TRAIN))
        return false;
    showSucInfo();
    return true;
}

// Index is the step to enter, not the one being left. The checks run before the view changes, so a
// refused move leaves the current view in place.
bool CSingleMixedCheckDataSetManger::ChangeViewToNextIndex(int Index)
{
    switch (Index) {
    case 1:
        showView(1);
        return false;
    case 2:
        if (!saveDataSet())
            return false;
        showView(2);
        m_tree->showTreeViewInfo(m_dataSet);
        return true;
    case 3: {
        if (m_tree->isTagTreeComplete()) {
            showView(3);
            return true;
        }
        // m_goOn outlives this call, so it is reset before each question; otherwise an earlier
        // confirmation would let a dialog that was merely closed count as a yes.
        m_goOn = false;
        // The last dialog stays alive after exec so that ruleDialog can return it, and is removed
        // only when the next one is due. On the first round the pointer is null and delete does
        // nothing.
        delete m_ruleDialog.data();
        auto *dialog = new Lumafold::CModalTipDialog(this);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setDialogModel(5);
        dialog->setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
        dialog->SetConfirmBtnVisible(true);
        dialog->setContentTitle(QString::fromUtf8("标签不符合规则"));
        dialog->setContentText(
            QString::fromUtf8("除“无目标”外，其他标签的叶子节点必须为二级分类标签，否则在标注工具中无法使用"));
        // Confirming switches the view and sets m_goOn while exec is still running; exec returns
        // after the dialog has closed, so the result below is settled by then. Closing it any
        // other way returns false and keeps the tree in view.
        connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this]() {
            showView(3);
            m_goOn = true;
        });
        m_ruleDialog = dialog;
        dialog->exec();
        return m_goOn;
    }
    default:
        return false;
    }
}

void CSingleMixedCheckDataSetManger::ChangeViewToPreviewIndex(int Index)
{
    // Going back saves and checks nothing, it only switches views. Values outside 1 to 3 are
    // ignored.
    if (Index >= 1 && Index <= 3)
        showView(Index);
}

bool CSingleMixedCheckDataSetManger::isTagTreeComplete()
{
    return m_tree->isTagTreeComplete();
}

// Edit mode: the record is looked up by ID into a local variable, and m_dataSet keeps what it
// held. When the lookup fails, the tree is not refilled and the user gets an error toast beside
// the log entry.
void CSingleMixedCheckDataSetManger::showWiddgetWithAlreadySet(int DatasetID)
{
    m_stepBar->hide();
    m_nameStep->hide();
    m_markView->hide();
    m_tree->show();
    _DataSetVerInfo_ record;
    if (CDataCenter::instance()->getDataSetByID(DatasetID, record)) {
        m_tree->showTreeViewInfo(record);
        return;
    }
    TARNET_LOG(TARNET_ERROR, "TalveroUI", "[%s line=%d]  can not get dataset setid= %d",
               "CSingleMixedCheckDataSetManger::showWiddgetWithAlreadySet", __LINE__, DatasetID);
    showErrInfo(QString::fromUtf8("获取数据集失败"));
}

void CSingleMixedCheckDataSetManger::slotsMarkBtnClicked()
{
    slotsManualTypeChoosed();
}

void CSingleMixedCheckDataSetManger::slotsManualTypeChoosed()
{
    // The tool is not opened directly: openMarkTool is reached through this callback, which brings
    // the chosen shape.
    m_handOff->startWithChosenShape(m_dataSet, [this](MARKTYPE shape) { openMarkTool(shape); });
}

void CSingleMixedCheckDataSetManger::openMarkTool(MARKTYPE shape)
{
    // Marking is allowed in APPLICATION_BLEND alone, whereas slotBtnOk accepts two more workspace
    // types for the upload.
    const bool allowed = CDataCenter::instance()->getApplicationType() == APPLICATION_BLEND;
    m_handOff->startForFreshRecord(m_dataSet.dataSetID, allowed, shape,
                                   [](const _DataSetVerInfo_ &fresh, _DataSetTagInfo_ &tags) {
                                       CDataCenter::instance()->getDataSetTag(fresh, tags, false);
                                   });
}

void CSingleMixedCheckDataSetManger::saveMarkFilePath(QString qstrFilePath)
{
    m_handOff->takeReportedPath(qstrFilePath, m_dataSet.dataSetID);
}

bool CSingleMixedCheckDataSetManger::slotBtnOk()
{
    const auto mayUpload = [] {
        return CMarkToolHandOff::workspaceIsOneOf(
            {APPLICATION_BLEND_DETECTION, APPLICATION_BLEND, APPLICATION_DETECTION});
    };
    // The end of the wizard is announced from the callback, not from the returned value.
    return m_handOff->uploadToFreshRecord(m_dataSet.dataSetID, mayUpload, [this] { emit signalModelCreateFinshed(); });
}

void CSingleMixedCheckDataSetManger::ClearContent()
{
    m_markView->clearPath();
    showView(1);
    // Brings back the bar that showWiddgetWithAlreadySet hides, so the page can be used for
    // creation after an edit.
    m_stepBar->show();
    m_nameStep->nameEdit()->clear();
    // An empty record drops the old dataSetID, so the next run does not refer to the previous data
    // set.
    m_dataSet = _DataSetVerInfo_();
    m_tree->clearTree();
    m_nameStep->clearError();
    m_handOff->forget();
}

Lumafold::CModalTipDialog *CSingleMixedCheckDataSetManger::ruleDialog() const
{
    return m_ruleDialog.data();
}
