#pragma once

#include "model-check-results/CheckWay.h"

#include "ModelDefine.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "model-check-results/CheckFlowDialogs.h"

#include <functional>
#include <vector>

class AILabel;
class CApplicationTypeModel;
class CCatModelDetailPopover;
class CSelectCheckWayCard;
class ModelVersionsRefresh;
class QPushButton;
class QStandardItemModel;
namespace Lumafold {
class CBaseComboBox;
class CDialogWithBottom;
class CLinkButton;
class CPrimaryButton;
class CSearchComboBox;
}

// The first step of a model check: the user picks a model of the current
// kind, one of its versions and a check way, and presses "确定". Only a
// finished version may be checked, and only once the platform assigned it a
// check resource; then the page asks for the local files (after the upload
// requirements) or for a check set and hands the choice on.
class CSelectModelCheckWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kUploadHintKey = "check_model_upload_pic_hint_tip";

    using FileChooser = CheckFlowDialogs::FileChooser;

    explicit CSelectModelCheckWidget(QWidget *parent = nullptr);
    ~CSelectModelCheckWidget() override;

    // Resets the page and offers the cached models of the current kind that
    // have a version worth listing; false when there is none.
    bool loadModelList();
    // Resets the page and chooses that version among the offered models.
    void selectModelVersion(long modelId, long versionId);
    void getCheckSelection(_ModelVerInfo_ &version, CheckWay &checkWay) const;
    void setModelVersion(_ModelVerInfo_ version);

    // The preparation once the resource is assigned: the comparison page,
    // the local files or the check set, by check way.
    void startCheckByWay();

    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    const std::vector<_ModelInfo_> &offeredModels() const { return m_models; }
    const _ModelVerInfo_ &currentVersion() const { return m_ModelVerInfo; }
    CheckWay checkWay() const { return m_checkWay; }
    Lumafold::CSearchComboBox *modelBox() const { return m_modelBox; }
    Lumafold::CBaseComboBox *versionBox() const { return m_versionBox; }
    Lumafold::CLinkButton *detailLink() const { return m_detailLink; }
    CSelectCheckWayCard *localCard() const { return m_localCard; }
    CSelectCheckWayCard *checkSetCard() const { return m_checkSetCard; }
    Lumafold::CPrimaryButton *startButton() const { return m_saveButton; }
    CCatModelDetailPopover *popover() const { return m_popover; }
    // Renews the trainings under way among the offered models while the page
    // is shown; the version entries and "确定" follow them.
    ModelVersionsRefresh *modelRefresh() const { return m_refresh; }
    Lumafold::CDialogWithBottom *preparationDialog() const;

signals:
    void signalIsCheckModel(bool);
    void signalFilePathChoose(QStringList FilePathList);
    void signalCheckSetChoose(int iCheckSetId);

public slots:
    void SlotChangeModel(QString strCurrentData);
    void SlotChangeVersion(QString strCurrentData);
    void SlotSelectCheckWay(CheckWay enCheckWay);
    void SlotShowShadow(CheckWay enCheckWay, bool bShowShadow);
    void SlotStartCheckModel();
    void slotShowUploadBtnClicked();
    void SlotCloseDialog();
    void SlotSelectCheckSet(int iSetID);
    void SlotClickCheckSet(bool bSelect);
    void SlotCatModelInfo();
    void SlotLeaveCat();

private:
    // "确定" only while a model and a finished version are chosen; its tip
    // says what is missing.
    void updateStartButton();
    void showRenewedVersions();
    void buildForm();
    void reset();
    QString applicationTypeOf(const QString &deployName) const;
    const _ModelInfo_ *chosenModel() const;
    void replacePreparationDialog(Lumafold::CDialogWithBottom *dialog);

    std::vector<_ModelInfo_> m_models;
    _ModelVerInfo_ m_ModelVerInfo;
    CApplicationTypeModel *m_applicationTypes = nullptr;
    QStandardItemModel *m_applicationTree = nullptr;
    CCatModelDetailPopover *m_popover = nullptr;
    CheckWay m_checkWay = CHECK_WAY_LOCAL_UPLOAD;
    QPointer<QPushButton> m_checkSetConfirm;
    QPointer<Lumafold::CDialogWithBottom> m_dialog;
    FileChooser m_fileChooser;
    QString m_listedModelText;  // the model text the version list was made for
    ModelVersionsRefresh *m_refresh = nullptr;

    AILabel *m_modelTips = nullptr;
    Lumafold::CSearchComboBox *m_modelBox = nullptr;
    Lumafold::CBaseComboBox *m_versionBox = nullptr;
    Lumafold::CLinkButton *m_detailLink = nullptr;
    CSelectCheckWayCard *m_localCard = nullptr;
    CSelectCheckWayCard *m_checkSetCard = nullptr;
    Lumafold::CPrimaryButton *m_saveButton = nullptr;
};
