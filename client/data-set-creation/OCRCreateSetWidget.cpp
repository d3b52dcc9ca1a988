/*
 * Runs the two steps of creating an OCR data set: saving a name, then marking and uploading. The
 * record filled by the name step is the shared state, and both the tool start and the upload take
 * their id from it, so step 2 may be shown only after a successful save. The wizard frame drives
 * the page with step numbers that count from 1. After an upload the finish signal tells the frame
 * to clear the page for the next set.
 */
#include "OCRCreateSetWidget.h"

#include "CDataSetNameStep.h"
#include "CMarkFileView.h"
#include "CMarkToolHandOff.h"
#include "CreationForm.h"
#include "CWizardStepBar.h"

#include "hub/CDataCenter.h"

#include "CLineEdit.h"
#include "CPushButton.h"

#include <QVBoxLayout>

OCRCreateSetWidget::OCRCreateSetWidget(QWidget *parent)
    : QWidget(parent)
{
    initUi();
}

void OCRCreateSetWidget::initUi()
{
    m_stepBar = new CWizardStepBar(creationSteps(false), this);
    m_stepBar->setObjectName(QStringLiteral("m_stepBarwidget"));
    QVBoxLayout *column = openCreationForm(this, "OCRCreateSetWidget", 1124, 681, m_stepBar);
    m_nameStep = new CDataSetNameStep(CDataSetNameStep::namePattern(false), this);
    column->addWidget(m_nameStep, 0, Qt::AlignHCenter);
    m_markView = new CMarkFileView(CMarkFileView::IconHeading,
                                   QString::fromUtf8("进行模型训练前，要保证每个数据集下的图片\n不少于100张"), this);
    m_markView->setObjectName(QStringLiteral("m_SecondAddSetView"));
    m_markView->hide();
    // Closing the form needs the finished mark view and returns the hand-off, so m_handOff can't
    // be used before this line.
    m_handOff = closeCreationForm(this, column, m_markView, m_stepBar);
    // The user picks the annotation file: the page takes no reported path.
    connect(m_markView->markButton(), &QPushButton::clicked, this, &OCRCreateSetWidget::openMarkTool);
}

void OCRCreateSetWidget::showErrorTip(const QString &text)
{
    m_handOff->showFailure(text);
}

void OCRCreateSetWidget::showView(int step)
{
    m_nameStep->setVisible(step == 1);
    m_markView->setVisible(step == 2);
    // Steps count from 1 here but from 0 in the bar: step 2 shows the mark view and bar entry 1.
    m_stepBar->showStep(step - 1);
}

bool OCRCreateSetWidget::saveDataSet()
{
    if (!m_nameStep->save(m_dataSet, DATASET_NATURE_TRAIN))
        return false;
    m_handOff->showSuccess(QString::fromUtf8("保存成功"));
    return true;
}

// Returns true only when step 2 was reached. Index 1 just shows the name step and returns false; a
// failed save also returns false and leaves the name step on show.
bool OCRCreateSetWidget::ChangeViewToNextIndex(int Index)
{
    if (Index == 1) {
        showView(1);
        return false;
    }
    if (Index != 2 || !saveDataSet())
        return false;
    showView(2);
    return true;
}

void OCRCreateSetWidget::ChangeViewToPreviewIndex(int Index)
{
    if (Index == 1 || Index == 2)
        showView(Index);
}

void OCRCreateSetWidget::openMarkTool()
{
    const bool allowed = CDataCenter::instance()->getApplicationType() == APPLICATION_OCR;
    m_handOff->startForFreshRecord(
        m_dataSet.dataSetID, allowed, MARKTYPE_QUAD,
        [](const _DataSetVerInfo_ &, _DataSetTagInfo_ &tags) { tags.dataSetType = DATASET_OCR; },
        QString::fromUtf8("打开配置工具失败"));
    // The tool's report is not taken: the user chooses the file.
    m_handOff->forget();
}

bool OCRCreateSetWidget::slotBtnOk()
{
    // The application type is passed as a function and so is read when the hand-off asks, not when
    // the button is pressed.
    return m_handOff->uploadToFreshRecord(
        m_dataSet.dataSetID, [] { return CDataCenter::instance()->getApplicationType() == APPLICATION_OCR; },
        [this] { emit signalModelCreateFinshed(); });
}

void OCRCreateSetWidget::ClearContent()
{
    m_markView->clearPath();
    showView(1);
    m_stepBar->show();
    m_nameStep->nameEdit()->clear();
    // Dropping the record matters as much as the empty fields: its old id would otherwise serve
    // for the next tool start or upload.
    m_dataSet = _DataSetVerInfo_();
    m_nameStep->clearError();
}
