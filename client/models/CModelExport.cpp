/*
 * Offers cached models that have a live device version and turns the chosen one into a package
 * download. Loading the list rebuilds m_models and fills the model box from it; a change of model
 * refills the version box, and the export click looks both choices up again instead of relying on
 * remembered ones. The box and m_models therefore have to be filled together. A missing or
 * unfinished choice ends the export before the folder dialog opens.
 */
#include "CModelExport.h"

#include "CExportModelWaitDlg.h"
#include "ModelChoice.h"
#include "ModelFormParts.h"
#include "ModelTexts.h"
#include "hub/CDataCenter.h"
#include "hub/ModelVersionsRefresh.h"

#include "CBaseComboBox.h"
#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CSearchComboBox.h"
#include "LumafoldGlobal.h"

#include <QFileDialog>

#include <algorithm>

namespace {

// A version that can be exported for a device: a named device target and
// not stopped or failed.
bool isDeviceVersion(const _ModelVerInfo_ &version)
{
    // Versions still in training pass this test, since by state only stopped and failed ones are
    // dropped. SlotExport() later refuses them with a text for their state.
    return !ModelChoice::isCloudTarget(version.platform) && version.platform != 200
           && !CDataCenter::getDeployTypeName(version.platform).isEmpty()
           && version.trainState != TRAIN_STATE_STOPPED && version.trainState != TRAIN_STATE_FAILED;
}

}  // namespace

CModelExport::CModelExport(QWidget *parent)
    : CModelChoicePage("ExportBtn", QString::fromUtf8("导出"),
                       QString::fromUtf8("将训练完成的模型导出至本地路径，导出后的模型可在Korvane设备中使用"), parent)
{
    setObjectName(QStringLiteral("CModelExport"));
    resize(1148, 521);
    m_chooseFolder = [](QWidget *parent, const QString &caption, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
    };
    // Qt emits this for changes made by code too, such as clear(), so the slots must cope with an
    // empty box.
    connect(m_modelBox, &QComboBox::currentTextChanged, this, &CModelExport::SlotChangeModel);
    connect(m_versionBox, &QComboBox::currentTextChanged, this, &CModelExport::SlotChangeVersion);
    connect(m_actionButton, &QPushButton::clicked, this, &CModelExport::SlotExport);
}

CModelExport::~CModelExport() = default;

void CModelExport::loadModelList()
{
    m_modelTip->clear();
    m_versionTip->clear();
    CDataCenter *center = CDataCenter::instance();
    std::vector<_ModelInfo_> cached;
    center->getModelList(center->getModelType(), cached);
    m_models.clear();
    for (const _ModelInfo_ &model : cached) {
        // One version has to meet both conditions: a model with a finished cloud version and a
        // failed device version is left out.
        const bool offered = std::any_of(model.versions.begin(), model.versions.end(), [](const _ModelVerInfo_ &v) {
            return ModelChoice::isLive(v) && isDeviceVersion(v);
        });
        if (offered)
            m_models.push_back(model);
    }
    // Only versions for a device are exported: without one the empty box says so.
    ModelChoice::fillModels(m_modelBox, m_models, QString::fromUtf8("暂无可导出的设备版本"));
    // A list read while the page shows is renewed at once.
    modelRefresh()->renewShown();
}

void CModelExport::SlotChangeModel(const QString &)
{
    m_modelTip->clear();
    m_versionBox->clear();
    if (const _ModelInfo_ *model = ModelChoice::chosenModel(m_modelBox, m_models))
        listVersions(*model, isDeviceVersion);
}

void CModelExport::SlotChangeVersion(const QString &)
{
    m_versionTip->clear();
}

void CModelExport::SlotExport()
{
    // Only the entries chosen count: a typed text that names no model, or a
    // model without a listed version, is never exported in their place.
    const _ModelInfo_ *model = ModelChoice::chosenModel(m_modelBox, m_models);
    if (!model) {
        m_modelTip->SetText(QString::fromUtf8("请选择模型"));
        return;
    }
    m_modelTip->clear();
    const _ModelVerInfo_ *chosen = ModelChoice::chosenVersion(m_versionBox, *model);
    if (!chosen) {
        m_versionTip->SetText(QString::fromUtf8("请选择版本"));
        return;
    }
    // A copy, because the folder dialog runs its own event loop: the list may be rebuilt in the
    // meantime, and a pointer into it would no longer hold.
    _ModelVerInfo_ version = *chosen;
    if (version.trainState != TRAIN_STATE_FINISHED) {
        showFailure(QString::fromUtf8("错误"), modeltexts::unfinishedText(version.trainState));
        return;
    }
    const QString start = m_lastFolder.empty() ? QStringLiteral("./") : QString::fromStdString(m_lastFolder);
    const QString folder = m_chooseFolder(this, QString::fromUtf8("请选择模型包保存路径..."), start);
    if (folder.isEmpty())
        return;
    // Kept before the download starts, so the next export opens here even if this one fails. A
    // cancelled dialog returns earlier and leaves the old folder.
    m_lastFolder = folder.toStdString();
    std::string error;
    if (!CDataCenter::instance()->DownloadModel(version, m_lastFolder, error)) {
        showFailure(QString::fromUtf8("错误"), QString::fromStdString(error.empty() ? std::string("获取模型包失败") : error));
        return;
    }
    auto *wait = new CExportModelWaitDlg(nullptr);
    wait->exec();
}
