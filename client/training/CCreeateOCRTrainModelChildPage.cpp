/*
 * The training form for OCR models: a model box, the application type chooser and a data set box.
 * showOrdinaryWidget loads the choices and keeps their records in m_models and m_dataSets;
 * BeginBasicTrain checks the input, turns the selected entries back into records and sends the
 * request through CDataCenter. The boxes and the two vectors belong together, so they are filled
 * and cleared as pairs.
 */
#include "training/CCreeateOCRTrainModelChildPage.h"

#include "data-set-creation/CreationForm.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/ShowMessageTip.h"
#include "training/CApplicationTypeViewPort.h"
#include "training/CApplicationTypeWidgets.h"
#include "training/TrainFormSupport.h"
#include "ui_CCreeateOCRTrainModelChildPage.h"

#include "Tarnet.h"

CCreeateOCRTrainModelChildPage::CCreeateOCRTrainModelChildPage(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CCreeateOCRTrainModelChildPage)
{
    m_ui->setupUi(this);
    setProperty(CApplicationTypeViewPort::kTipsAnchorProperty, true);
    initPage();
}

CCreeateOCRTrainModelChildPage::~CCreeateOCRTrainModelChildPage() = default;

void CCreeateOCRTrainModelChildPage::initPage()
{
    // Stays hidden until showOrdinaryWidget has found at least one data set.
    m_ui->VersionComBox->hide();
    trainform::setUpSearchCombo(m_ui->ModelcomboBox);
    trainform::setUpSearchCombo(m_ui->VersionComBox);
    m_ui->createDataSetTipsBtn->setMode(1);
    m_ui->createDataSetTipsBtn->showHoverCursor(true);
    connect(m_ui->createDataSetTipsBtn, &QPushButton::clicked, this,
            &CCreeateOCRTrainModelChildPage::skipToCreateSetTipsBtn);
    // Within one thread this connection is direct, so the tree is chosen during the emit; the rows
    // themselves appear later, from the event loop.
    connect(this, &CCreeateOCRTrainModelChildPage::updateCurrentSelectApplicationType, m_ui->ApplicationTypeWidget,
            &CApplicationTypeWidgets::InitOridinaryWidget, Qt::UniqueConnection);
}

// Returns true even when the lists are empty. In that case the form is still shown, with the hint
// frame in place of the data set box.
bool CCreeateOCRTrainModelChildPage::showOrdinaryWidget()
{
    CDataCenter *center = CDataCenter::instance();
    emit updateCurrentSelectApplicationType(center->getApplicationType());
    m_dataSets.clear();
    m_models.clear();
    std::vector<_DataSetVerInfo_> dataSets;
    // Without a model the data sets are listed all the same.
    if (!trainform::loadChoices(m_ui->ModelcomboBox, m_ui->VersionComBox, m_models, dataSets))
        TARNET_LOG(TARNET_ERROR, kModule, "can not get current modellist");
    if (!dataSets.empty()) {
        m_ui->m_WithoutModelSetFrame->hide();
        m_ui->VersionComBox->show();
        // Kept so that GetCurrentSetInfo can find the full record for the entry selected in the
        // box.
        m_dataSets = dataSets;
        for (const _DataSetVerInfo_ &dataSet : m_dataSets)
            m_ui->VersionComBox->addItem(QString::fromStdString(dataSet.dataName));
        m_ui->VersionComBox->setCurrentIndex(0);
    } else {
        m_ui->VersionComBox->hide();
        m_ui->m_WithoutModelSetFrame->show();
    }
    return true;
}

bool CCreeateOCRTrainModelChildPage::checkCurrentInputData()
{
    return trainform::checkChoices(m_ui->ModelcomboBox, m_ui->ApplicationTypeWidget, m_ui->VersionComBox,
                                   m_ui->TipsLabel_1, m_ui->TipsLabel_2, m_ui->TipsLabel_3);
}

bool CCreeateOCRTrainModelChildPage::GetCurrentModelInfo(_ModelInfo_ &Info)
{
    return trainform::namedRecord(m_ui->ModelcomboBox, m_models, Info);
}

bool CCreeateOCRTrainModelChildPage::GetCurrentSetInfo(_DataSetVerInfo_ &Info)
{
    return trainform::namedRecord(m_ui->VersionComBox, m_dataSets, Info);
}

// Validates first, so nothing is written on bad input. After that the application types are
// appended before the records are looked up, so vecApplyType may be filled although the result is
// false, and stDataSetVerInfo is left alone if the model is not found. Callers must use the
// outputs only on true.
bool CCreeateOCRTrainModelChildPage::GetCurrentSelectedData(std::vector<_ApplyTypeValue_> &vecApplyType,
                                                            _ModelInfo_ &stModelInfo,
                                                            _DataSetVerInfo_ &stDataSetVerInfo)
{
    if (!checkCurrentInputData())
        return false;
    m_ui->ApplicationTypeWidget->getCheckedApplyTypes(vecApplyType);
    return GetCurrentModelInfo(stModelInfo) && GetCurrentSetInfo(stDataSetVerInfo);
}

// Ends in one of four ways: no request on incomplete input, the started notice, the tip for an
// unverified user, or the general error. The call blocks until TrainOCRModel returns, with code
// and error telling the failures apart.
void CCreeateOCRTrainModelChildPage::BeginBasicTrain()
{
    std::vector<_ApplyTypeValue_> applyTypes;
    _ModelInfo_ model;
    _DataSetVerInfo_ dataSet;
    if (!GetCurrentSelectedData(applyTypes, model, dataSet))
        return;
    int code = 0;
    std::string error;
    if (CDataCenter::instance()->TrainOCRModel(applyTypes, model, dataSet, code, error))
        onTrainStarted();
    else if (unverifiedCode(code))
        ShowMessageTip::instance()->showUnverifiedUserTip(1, QString::fromStdString(error));
    else
        showTrainError(error);
}

// The signal is handled before the notice appears, and this form is used again afterwards, so a
// directly connected receiver must not delete it.
void CCreeateOCRTrainModelChildPage::onTrainStarted()
{
    emit skipToTrainModelsView();
    trainform::showStartedNotice(this, trainform::startedText());
}

void CCreeateOCRTrainModelChildPage::showTrainError(const std::string &error)
{
    trainform::showTrainError(this, error);
}

// Leaves the application type rows alone; the next showOrdinaryWidget has them rebuilt unticked.
void CCreeateOCRTrainModelChildPage::clearContent()
{
    m_ui->ModelcomboBox->clear();
    m_ui->VersionComBox->clear();
    m_dataSets.clear();
    m_models.clear();
    m_ui->TipsLabel_1->clear();
    m_ui->TipsLabel_2->clear();
    m_ui->TipsLabel_3->clear();
}

// Empties the form before asking for the other view, so a return to it starts from fresh choices.
void CCreeateOCRTrainModelChildPage::skipToCreateSetTipsBtn()
{
    clearContent();
    emit skipToCreateSetTipsView();
}
