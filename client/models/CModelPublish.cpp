/*
 * Lists models with live cloud versions once a background call has updated them, then publishes
 * the chosen version or opens its publication. m_heldVersion is the state shared by all steps: a
 * copy of the chosen version that the change slots reset and refill, that decides the button text
 * and that the issue methods send. A click runs from SlotPublish() over a confirmation to
 * issueModel(), and from there to forceIssueModel() if the resource is occupied and the user
 * agrees. Success is announced with skipToIssueWidget.
 */
#include "CModelPublish.h"

#include "ModelChoice.h"
#include "ModelFormParts.h"
#include "ModelTexts.h"
#include "hub/CDataCenter.h"
#include "hub/CoreCallRunner.h"
#include "hub/ModelVersionsRefresh.h"

#include "CBaseComboBox.h"
#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CSearchComboBox.h"
#include "LumafoldGlobal.h"

#include <algorithm>

namespace {

// A cloud version that can be listed: not stopped and not failed.
bool isPublishable(const _ModelVerInfo_ &version)
{
    // Versions in training pass, so they can be chosen; SlotPublish() then explains why they
    // cannot be published yet.
    return ModelChoice::isCloudTarget(version.platform) && version.trainState != TRAIN_STATE_STOPPED
           && version.trainState != TRAIN_STATE_FAILED;
}

// Both the button's label and the value SlotPublish() compares it with. If the two differed, a
// version already released would get the publish question instead of its detail.
const char kViewDetail[] = "查看发布详情";

}  // namespace

CModelPublish::CModelPublish(QWidget *parent)
    : CModelChoicePage("publishBtn", QString::fromUtf8("发布"),
                       QString::fromUtf8("只有云服务类型的模型可发布，发布完成后可在 模型管理 中查看"), parent)
{
    setObjectName(QStringLiteral("CModelPublish"));
    setWindowTitle(QStringLiteral("CModelPublish"));
    resize(1146, 561);
    connect(m_modelBox, &QComboBox::currentTextChanged, this, &CModelPublish::SlotChangeModel);
    connect(m_versionBox, &QComboBox::currentTextChanged, this, &CModelPublish::SlotChangeVersion);
    connect(m_actionButton, &QPushButton::clicked, this, &CModelPublish::SlotPublish);
    // 96 px holds "发布" but not "查看发布详情": the button grows with its text.
    m_actionButton->setExpand(true, 96, 192);
    m_loader = new CoreCallRunner(this);
}

CModelPublish::~CModelPublish() = default;

void CModelPublish::loadModelList(int modelId, int versionId)
{
    m_modelTip->clear();
    m_versionTip->clear();
    // Nothing to choose, and so nothing to publish, until the list is read.
    m_models.clear();
    ModelChoice::fillModels(m_modelBox, m_models);
    m_heldVersion = _ModelVerInfo_();
    m_actionButton->setText(QString::fromUtf8("发布"));
    // Captured by value below, so the models listed at the end are of the kind that was requested,
    // even if the open kind has changed by then.
    const MODEL_TYPE kind = CDataCenter::instance()->getModelType();
    // Every page of the kind's models and each model's versions: many
    // requests, which must not hold the window.
    m_loader->run([kind](TalveroCore &core) { core.updateModelList(kind); },
                  [this, kind, modelId, versionId]() {
                      listModels(kind);
                      // A negative id asks for no selection, while 0 counts as an id. The choice
                      // has to wait for listModels(), which fills the box anew.
                      if (modelId >= 0)
                          selectModelVersion(modelId, versionId);
                  });
}

bool CModelPublish::isLoading() const
{
    return m_loader->isRunning();
}

void CModelPublish::listModels(MODEL_TYPE kind)
{
    std::vector<_ModelInfo_> cached;
    CDataCenter::instance()->getModelList(kind, cached);
    m_models.clear();
    for (const _ModelInfo_ &model : cached) {
        // Stopped and failed states are not tested here; isPublishable() drops those versions when
        // the version box is filled.
        const bool listed = std::any_of(model.versions.begin(), model.versions.end(), [](const _ModelVerInfo_ &v) {
            return ModelChoice::isLive(v) && ModelChoice::isCloudTarget(v.platform);
        });
        if (listed)
            m_models.push_back(model);
    }
    ModelChoice::fillModels(m_modelBox, m_models);
    // Refilling the box can run the change slots, so the held version and the button text are put
    // back to the start afterwards.
    m_heldVersion = _ModelVerInfo_();
    m_actionButton->setText(QString::fromUtf8("发布"));
    // A list read while the page shows is renewed at once.
    modelRefresh()->renewShown();
}

void CModelPublish::updatePublishText()
{
    m_actionButton->setText(m_heldVersion.releaseStatus == 1 ? QString::fromUtf8(kViewDetail)
                                                             : QString::fromUtf8("发布"));
}

void CModelPublish::SlotChangeModel(const QString &)
{
    m_modelTip->clear();
    m_versionBox->clear();
    // Nothing chosen holds nothing: the button never acts on an earlier choice.
    m_heldVersion = _ModelVerInfo_();
    // Filling the version box can run SlotChangeVersion(), which sets m_heldVersion. The reset
    // above must therefore come first, or it would wipe that choice.
    if (const _ModelInfo_ *model = ModelChoice::chosenModel(m_modelBox, m_models))
        listVersions(*model, isPublishable);
    updatePublishText();
}

void CModelPublish::SlotChangeVersion(const QString &)
{
    m_versionTip->clear();
    // Reset before the lookups, so a text that names no model or no version leaves nothing held
    // and the button reads "发布".
    m_heldVersion = _ModelVerInfo_();
    if (const _ModelInfo_ *model = ModelChoice::chosenModel(m_modelBox, m_models)) {
        if (const _ModelVerInfo_ *version = ModelChoice::chosenVersion(m_versionBox, *model))
            m_heldVersion = *version;
    }
    updatePublishText();
}

void CModelPublish::versionsRenewed()
{
    // The version held is the one chosen: it keeps being that one, in its
    // new state.
    const _ModelInfo_ *model = ModelChoice::chosenModel(m_modelBox, m_models);
    const _ModelVerInfo_ *version = model ? ModelChoice::chosenVersion(m_versionBox, *model) : nullptr;
    // The ids must match: if 7 is held and the box now stands on 9, or on nothing, the held
    // version stays as it was.
    if (version && version->versionID == m_heldVersion.versionID)
        m_heldVersion = *version;
}

Lumafold::CModalTipDialog *CModelPublish::openQuestion(int mode)
{
    auto *dialog = new Lumafold::CModalTipDialog(this);
    // The dialog deletes itself on closing, so callers set texts and connections before exec() and
    // must not use the pointer after it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setDialogModel(mode);
    dialog->SetConfirmBtnText(QString::fromUtf8("确定"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    m_lastDialog = dialog;
    return dialog;
}

void CModelPublish::SlotPublish()
{
    // Only the entries chosen count: a typed text that names no model is
    // refused, never replaced by the version of an earlier choice.
    const _ModelInfo_ *model = ModelChoice::chosenModel(m_modelBox, m_models);
    if (!model) {
        m_modelTip->SetText(QString::fromUtf8("请选择模型"));
        return;
    }
    m_modelTip->clear();
    const _ModelVerInfo_ *version = ModelChoice::chosenVersion(m_versionBox, *model);
    if (!version) {
        m_versionTip->SetText(QString::fromUtf8("请选择版本"));
        return;
    }
    // Taken again at the click, since the state may have been renewed since the choice. The text
    // has to follow at once because the next test reads it.
    m_heldVersion = *version;
    updatePublishText();
    if (m_actionButton->text() == QString::fromUtf8(kViewDetail)) {
        emit skipToIssueWidget(m_heldVersion.modelID, m_heldVersion.versionID);
        return;
    }
    Lumafold::CModalTipDialog *dialog = openQuestion(Lumafold::TipModelAsk);
    if (m_heldVersion.trainState != TRAIN_STATE_FINISHED) {
        // Turns the question into an error that can only be dismissed: without a confirm button
        // nothing can reach issueModel().
        dialog->setDialogModel(Lumafold::TipModelFailure);
        dialog->setContentTitle(QString::fromUtf8("错误"));
        dialog->SetConfirmBtnVisible(false);
        dialog->setContentText(modeltexts::unfinishedText(m_heldVersion.trainState));
        dialog->exec();
        return;
    }
    dialog->setContentTitle(QString::fromUtf8("确定发布该模型吗？"));
    dialog->setContentText(QString::fromUtf8("发布成功后可在云端进行调用"));
    // Publishing hangs on the confirm click alone; cancelling ends exec() with nothing sent.
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, &CModelPublish::issueModel);
    dialog->exec();
}

void CModelPublish::issueModel()
{
    ASSIGN_RESOURCE_RESULT result = ASSIGN_RESOURCE_SUCCESS;
    std::string error;
    // The return value tells whether the call worked, and result tells how the assignment ended.
    // An occupied resource thus arrives as true with ASSIGN_RESOURCE_OCCUPIED and leads to a
    // second question, not to this failure.
    if (!CDataCenter::instance()->IssueModel(m_heldVersion, false, result, error)) {
        showFailure(QString::fromUtf8("分配资源失败"), QString::fromStdString(error));
        return;
    }
    if (result == ASSIGN_RESOURCE_SUCCESS) {
        emit skipToIssueWidget(m_heldVersion.modelID, m_heldVersion.versionID);
    } else if (result == ASSIGN_RESOURCE_OCCUPIED) {
        Lumafold::CModalTipDialog *dialog = openQuestion(Lumafold::TipModelWarning);
        dialog->setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
        dialog->setContentTitle(QString::fromUtf8("资源被占用"));
        dialog->setContentText(
            QString::fromUtf8("当前存在已发布模型，继续发布模型将导致其他模型取消发布，是否继续操作？"));
        // m_heldVersion goes unchanged into the second attempt; what differs is the flag true that
        // forceIssueModel() passes.
        connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, &CModelPublish::forceIssueModel);
        dialog->exec();
    } else {
        showFailure(QString::fromUtf8("分配校验资源失败"), QString::fromStdString(error));
    }
}

void CModelPublish::forceIssueModel()
{
    // Starts as failed, so the attempt counts as a success only if the call sets the result to
    // success itself.
    ASSIGN_RESOURCE_RESULT result = ASSIGN_RESOURCE_FAILED;
    std::string error;
    const bool ok = CDataCenter::instance()->IssueModel(m_heldVersion, true, result, error);
    // Both values have to agree. A failed call is titled "错误", and a call that worked but assigned
    // nothing is titled "分配资源失败".
    if (ok && result == ASSIGN_RESOURCE_SUCCESS)
        emit skipToIssueWidget(m_heldVersion.modelID, m_heldVersion.versionID);
    else
        showFailure(ok ? QString::fromUtf8("分配资源失败") : QString::fromUtf8("错误"),
                    QString::fromUtf8("发布模型失败"));
}
