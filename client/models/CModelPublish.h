#pragma once

#include "CModelChoicePage.h"

#include <vector>

// The "发布模型" tab: the user picks a model of the open kind and one of its
// cloud versions and publishes it as a cloud inference service, or, for a
// published version, opens the publication's detail.
class CModelPublish : public CModelChoicePage
{
    Q_OBJECT

public:
    explicit CModelPublish(QWidget *parent = nullptr);
    ~CModelPublish() override;

    void loadModelList();

    Lumafold::CPrimaryButton *publishButton() const { return m_actionButton; }
    const std::vector<_ModelInfo_> &listedModels() const { return m_models; }
    const _ModelVerInfo_ &heldVersion() const { return m_heldVersion; }

signals:
    void skipToIssueWidget(int iModelID, int iModelVerID);

public slots:
    void SlotChangeModel(const QString &strCurrentData);
    void SlotChangeVersion(const QString &strCurrentData);
    void SlotPublish();

protected:
    void versionsRenewed() override;

private:
    void issueModel();
    void forceIssueModel();
    void updatePublishText();
    Lumafold::CModalTipDialog *openQuestion(int mode);

    _ModelVerInfo_ m_heldVersion;
};
