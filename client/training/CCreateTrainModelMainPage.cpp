/*
 * Hosts three training forms in a stacked widget and drives the shared start and cancel buttons.
 * Three values from CDataCenter steer it: the model type picks the visible form, the application
 * type picks the form to fill, and the data set type picks the form to start. They have to agree,
 * or a form other than the visible one is filled or started. m_starting spans the blocking start
 * and is consulted by the start, cancel and reset paths.
 */
#include "training/CCreateTrainModelMainPage.h"

#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "training/CCreeateOCRTrainModelChildPage.h"
#include "training/CMixedCreateTrainModelChildPage.h"
#include "training/CreateCPTrainModelChildPage.h"
#include "training/TrainingResources.h"
#include "ui_CCreateTrainModelMainPage.h"

#include "Tarnet.h"

CCreateTrainModelMainPage::CCreateTrainModelMainPage(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CCreateTrainModelMainPage)
{
    initTrainingResources();
    m_ui->setupUi(this);
    // Created without a parent because addWidget hands the form to the stacked widget, which then
    // owns it; the same holds for the two forms below.
    m_MixedTrainModelChildPage = new CMixedCreateTrainModelChildPage(nullptr);
    m_MixedTrainModelChildPage->setObjectName(QStringLiteral("m_MixedTrainModelChildPage"));
    m_ui->TrainChildPagestackedWidget->addWidget(m_MixedTrainModelChildPage);
    m_OCRTrainModelChildPage = new CCreeateOCRTrainModelChildPage(nullptr);
    m_OCRTrainModelChildPage->setObjectName(QStringLiteral("m_OCRTrainModelChildPage"));
    m_ui->TrainChildPagestackedWidget->addWidget(m_OCRTrainModelChildPage);
    m_ContrastTrainModelChildPage = new CreateCPTrainModelChildPage(nullptr);
    m_ContrastTrainModelChildPage->setObjectName(QStringLiteral("m_ContrastTrainModelChildPage"));
    m_ui->TrainChildPagestackedWidget->addWidget(m_ContrastTrainModelChildPage);
    m_ui->TrainChildPagestackedWidget->setCurrentIndex(0);
    m_ui->TrainChildPagestackedWidget->setStyleSheet(
        QStringLiteral("QWidget#TrainChildPagestackedWidget{background-color:#ffffff;}"));
    m_ui->BeginTrainBtn->showHoverCursor(true);
    m_ui->CancelBtn->showHoverCursor(true);
    // Comes last, since it connects signals of the three forms and of the buttons made by setupUi.
    initChildPages();
}

CCreateTrainModelMainPage::~CCreateTrainModelMainPage() = default;

CMixedCreateTrainModelChildPage *CCreateTrainModelMainPage::tagForm() const
{
    return m_MixedTrainModelChildPage;
}

CCreeateOCRTrainModelChildPage *CCreateTrainModelMainPage::ocrForm() const
{
    return m_OCRTrainModelChildPage;
}

CreateCPTrainModelChildPage *CCreateTrainModelMainPage::contrastForm() const
{
    return m_ContrastTrainModelChildPage;
}

// Forwards the forms' signals signal to signal, so the owner of this page need not know which form
// is in use.
void CCreateTrainModelMainPage::initChildPages()
{
    connect(m_MixedTrainModelChildPage, &CMixedCreateTrainModelChildPage::skipToCreateSetTipsView, this,
            &CCreateTrainModelMainPage::skipToCreateSetTipsView);
    // A form's wish to go to the models view leaves this page as signalCancelBtnClicked, just like
    // a press on the cancel button. The receiver cannot tell the two apart, and for a form that
    // emits it on a successful start it arrives while m_starting is still true.
    connect(m_MixedTrainModelChildPage, &CMixedCreateTrainModelChildPage::skipToTrainModelsView, this,
            &CCreateTrainModelMainPage::signalCancelBtnClicked);
    connect(m_OCRTrainModelChildPage, &CCreeateOCRTrainModelChildPage::skipToCreateSetTipsView, this,
            &CCreateTrainModelMainPage::skipToCreateSetTipsView);
    connect(m_OCRTrainModelChildPage, &CCreeateOCRTrainModelChildPage::skipToTrainModelsView, this,
            &CCreateTrainModelMainPage::signalCancelBtnClicked);
    connect(m_ContrastTrainModelChildPage, &CreateCPTrainModelChildPage::skipToCreateSetTipsView, this,
            &CCreateTrainModelMainPage::skipToCreateSetTipsView);
    connect(m_ContrastTrainModelChildPage, &CreateCPTrainModelChildPage::skipToTrainModelsView, this,
            &CCreateTrainModelMainPage::signalCancelBtnClicked);
    connect(m_ui->BeginTrainBtn, &QPushButton::clicked, this, &CCreateTrainModelMainPage::slotBeginTrain);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &CCreateTrainModelMainPage::slotClickCancelBtn);
}

// Selects by widget, not by index, so the order in which the constructor added the forms does not
// matter here. A model type other than the two named ones gets the mixed form.
void CCreateTrainModelMainPage::slotUpdateChildTypePage()
{
    switch (CDataCenter::instance()->getModelType()) {
    case MODEL_OCR:
        m_ui->TrainChildPagestackedWidget->setCurrentWidget(m_OCRTrainModelChildPage);
        break;
    case MODEL_IMAGE_CONTRAST:
        m_ui->TrainChildPagestackedWidget->setCurrentWidget(m_ContrastTrainModelChildPage);
        break;
    default:
        m_ui->TrainChildPagestackedWidget->setCurrentWidget(m_MixedTrainModelChildPage);
        break;
    }
}

// Fills the form for the current application type without switching the visible page; that is the
// job of slotUpdateChildTypePage. Type 5 goes to the OCR form, 8 to the contrast form and the rest
// of 0 to 7 to the mixed form. Another value fills no form and returns false.
bool CCreateTrainModelMainPage::slotShowPrimaryWidget()
{
    switch (CDataCenter::instance()->getApplicationType()) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
        return m_MixedTrainModelChildPage->showOrdinaryWidget();
    case 5:
        return m_OCRTrainModelChildPage->showOrdinaryWidget();
    case 8:
        return m_ContrastTrainModelChildPage->showOrdinaryWidget();
    default:
        return false;
    }
}

void CCreateTrainModelMainPage::slotBeginTrain()
{
    // The forms' start waits for the platform in a local event loop: a
    // second click, or "取消" and a new visit, must not send a second request.
    if (m_starting)
        return;
    m_ui->BeginTrainBtn->setEnabled(false);
    CDataCenter *center = CDataCenter::instance();
    // Read once, before the start: the local event loop may run other code that changes the
    // current data set type.
    const DATASET_TYPE setType = center->getDataSetType();
    QWidget *form = nullptr;
    switch (setType) {
    case DATASET_SINGLE_CLASSIFY:
    case DATASET_DETECTION:
    case DATASET_VIDEO_BEHAVIOR:
    case DATASET_VIDEO_CLASSIFY:
    case DATASET_MULTI_CLASSIFY:
    case DATASET_BLEND:
        form = m_MixedTrainModelChildPage;
        break;
    case DATASET_OCR:
        form = m_OCRTrainModelChildPage;
        break;
    case DATASET_IMAGE_CONTRAST:
        form = m_ContrastTrainModelChildPage;
        break;
    default:
        break;
    }
    if (!form) {
        TARNET_LOG(TARNET_ERROR, kModule, "dont have this train data set type = [%d]", static_cast<int>(setType));
        return;
    }
    // Set before the form is called, because events handled during the wait can re-enter this
    // class.
    m_starting = true;
    m_ui->CancelBtn->setEnabled(false);
    if (form == m_MixedTrainModelChildPage)
        m_MixedTrainModelChildPage->BeginBasicTrain();
    else if (form == m_OCRTrainModelChildPage)
        m_OCRTrainModelChildPage->BeginBasicTrain();
    else
        m_ContrastTrainModelChildPage->BeginBasicTrain();
    // Cleared before the signal, so a slot that answers it by calling resetChildPages is not
    // treated as running during a start. The signal follows whatever the outcome was, since
    // BeginBasicTrain returns no result; the form itself reports errors.
    m_starting = false;
    emit signalConfirmBtnClicked();
    m_ui->BeginTrainBtn->setEnabled(true);
    m_ui->CancelBtn->setEnabled(true);
}

// The button is disabled during a start as well; the flag also covers a click that arrives by
// another way.
void CCreateTrainModelMainPage::slotClickCancelBtn()
{
    if (m_starting)
        return;
    emit signalCancelBtnClicked();
}

// Clears the three forms, not just the visible one, so that no input from an earlier visit is left
// when the model type changes.
void CCreateTrainModelMainPage::resetChildPages()
{
    m_MixedTrainModelChildPage->clearContent();
    m_OCRTrainModelChildPage->clearContent();
    m_ContrastTrainModelChildPage->clearContent();
    // A start still waiting for the platform keeps the button off until it
    // returns.
    if (!m_starting)
        m_ui->BeginTrainBtn->setEnabled(true);
}
