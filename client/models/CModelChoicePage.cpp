/*
 * Builds the model and version choice that derived pages use, and keeps its entries current while
 * trainings run. A derived page fills m_models and the model box and calls listVersions for the
 * version entries. The refresh object reports renewed versions to showRenewedVersions, which
 * updates m_models first, then the version box, and last calls the versionsRenewed hook.
 */
#include "CModelChoicePage.h"

#include "ModelChoice.h"
#include "ModelFormParts.h"
#include "hub/CDataCenter.h"
#include "hub/CApplicationTypeModel.h"
#include "hub/ModelVersionsRefresh.h"

#include "CBaseComboBox.h"
#include "CLabel.h"
#include "CPartAlertMsg.h"
#include "CPrimaryButton.h"
#include "CSearchComboBox.h"
#include "LumafoldGlobal.h"

CModelChoicePage::CModelChoicePage(const char *buttonName, const QString &buttonText, const QString &hint,
                                   QWidget *parent)
    : QWidget(parent)
{
    const modelform::ChoiceForm form = modelform::buildChoiceForm(this, buttonName, buttonText);
    m_modelBox = form.modelBox;
    m_modelTip = form.modelTip;
    m_versionBox = form.versionBox;
    m_versionTip = form.versionTip;
    m_actionButton = form.button;
    m_applicationTypes = new CApplicationTypeModel(this);
    // The result is kept because listVersions asks for target groups only if the file could be
    // read.
    m_applicationTypesRead =
        m_applicationTypes->ReadXML(QString::fromLatin1(CApplicationTypeModel::kConfigFile), APPLICATION_DETECTION);
    m_hintBar = modelform::makeHintBar(this, hint);
    m_refresh = new ModelVersionsRefresh(this);
    connect(m_refresh, &ModelVersionsRefresh::refreshed, this, &CModelChoicePage::showRenewedVersions);
    // The check reads m_models whenever it is called, so it follows a list that is filled or
    // replaced after construction.
    m_refresh->renewWhileShown(this, [this]() { return ModelVersionsRefresh::modelsUnderWay(m_models); });
}

void CModelChoicePage::showRenewedVersions()
{
    bool changed = false;
    for (_ModelInfo_ &model : m_models)
        changed = ModelVersionsRefresh::takeRenewed(model) || changed;
    if (!changed)
        return;
    // No chosen model means no entries to renew, but the hook below still runs because m_models
    // has changed.
    if (const _ModelInfo_ *model = ModelChoice::chosenModel(m_modelBox, m_models))
        ModelChoice::renewVersionEntries(m_versionBox, *model);
    versionsRenewed();
}

CModelChoicePage::~CModelChoicePage() = default;

void CModelChoicePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can come before the constructor has made the bar.
    if (m_hintBar)
        modelform::placeHintBar(m_hintBar, this);
}

void CModelChoicePage::selectModelVersion(int modelId, int versionId)
{
    m_modelTip->clear();
    m_versionTip->clear();
    _ModelVerInfo_ version;
    if (!CDataCenter::instance()->getModelVerByID(modelId, versionId, version))
        return;
    const int model = m_modelBox->findData(static_cast<int>(version.modelID), ModelChoice::ModelIdRole);
    if (model < 0)
        return;
    // The model must be set before the version is searched, so that entries listed in response to
    // this change are found. If the version is missing, the model stays chosen and the version box
    // is left alone.
    m_modelBox->setCurrentIndex(model);
    const int entry = m_versionBox->findData(versionId, ModelChoice::VersionIdRole);
    if (entry >= 0)
        m_versionBox->setCurrentIndex(entry);
}

// Adds entries in the order of model.versions and does not empty the box itself.
void CModelChoicePage::listVersions(const _ModelInfo_ &model,
                                    const std::function<bool(const _ModelVerInfo_ &)> &listed)
{
    for (const _ModelVerInfo_ &version : model.versions) {
        if (!listed(version))
            continue;
        // Without the application types the versions are still listed, just with an empty group.
        const QString group = m_applicationTypesRead
                                  ? m_applicationTypes->groupOfTarget(CDataCenter::getDeployTypeName(version.platform))
                                  : QString();
        ModelChoice::addVersionForUse(m_versionBox, version, group);
    }
    // A version still training stays in view with its state, but the box
    // starts on the newest one that can be delivered.
    ModelChoice::chooseFirstUsable(m_versionBox);
}

void CModelChoicePage::showFailure(const QString &title, const QString &text)
{
    // An earlier dialog is not closed here; lastDialog() simply moves on to the new one.
    m_lastDialog = modelform::messageDialog(this, Lumafold::TipModelFailure);
    m_lastDialog->setContentTitle(title);
    m_lastDialog->setContentText(text);
    m_lastDialog->show();
}
