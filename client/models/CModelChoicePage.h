#pragma once

#include "ModelDefine.h"

#include "CModalTipDialog.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class CApplicationTypeModel;
class ModelVersionsRefresh;

namespace Lumafold {
class CBaseComboBox;
class CLabel;
class CPartAlertMsg;
class CPrimaryButton;
class CSearchComboBox;
}

// What the export and publish tabs share: a hint bar over a centred column
// of the model box, the version box, their error lines and the action
// button, and the application types of the deploy targets.
class CModelChoicePage : public QWidget
{
    Q_OBJECT

public:
    ~CModelChoicePage() override;

    Lumafold::CSearchComboBox *modelBox() const { return m_modelBox; }
    Lumafold::CBaseComboBox *versionBox() const { return m_versionBox; }
    Lumafold::CLabel *modelTip() const { return m_modelTip; }
    Lumafold::CLabel *versionTip() const { return m_versionTip; }
    Lumafold::CPartAlertMsg *hintBar() const { return m_hintBar; }
    // The last message dialog the page opened; null once it is closed.
    Lumafold::CModalTipDialog *lastDialog() const { return m_lastDialog; }

    // Preselects the listed model of that version and, among its listed
    // versions, that version (a training record's, say); a model or version
    // the page does not list stays unchosen. Both error lines are emptied.
    void selectModelVersion(int modelId, int versionId);

    // Renews the trainings under way among the listed models while the page
    // is shown; the version entries follow them.
    ModelVersionsRefresh *modelRefresh() const { return m_refresh; }

protected:
    CModelChoicePage(const char *buttonName, const QString &buttonText, const QString &hint, QWidget *parent);

    // The version box lists the versions of `model` that `listed` accepts,
    // each with the group of its deploy target; an unfinished version's entry
    // is greyed out with its state, and the newest finished one is chosen.
    // The detection section names the targets of every kind.
    void listVersions(const _ModelInfo_ &model, const std::function<bool(const _ModelVerInfo_ &)> &listed);
    // A failure dialog that does not block.
    void showFailure(const QString &title, const QString &text);
    // The listed models took their renewed versions and the version entries
    // show their states; the page brings what it holds of its choice up to
    // date.
    virtual void versionsRenewed() {}

    void resizeEvent(QResizeEvent *event) override;

    Lumafold::CSearchComboBox *m_modelBox = nullptr;
    Lumafold::CLabel *m_modelTip = nullptr;
    Lumafold::CBaseComboBox *m_versionBox = nullptr;
    Lumafold::CLabel *m_versionTip = nullptr;
    Lumafold::CPrimaryButton *m_actionButton = nullptr;
    QPointer<Lumafold::CModalTipDialog> m_lastDialog;
    // The models the model box lists, in its order.
    std::vector<_ModelInfo_> m_models;

private:
    void showRenewedVersions();

    Lumafold::CPartAlertMsg *m_hintBar = nullptr;
    CApplicationTypeModel *m_applicationTypes = nullptr;
    bool m_applicationTypesRead = false;
    ModelVersionsRefresh *m_refresh = nullptr;
};
