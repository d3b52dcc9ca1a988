#pragma once

#include "CoreEnums.h"
#include "DataSetDefine.h"
#include "ModelDefine.h"

#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class ModelVersionsRefresh;
class QFrame;
class QLabel;
class QStandardItemModel;

namespace Lumafold {
class CLabel;
class CPrimaryButton;
class CPushButton;
class CRadioButton;
class CSearchComboBox;
class CTreeView;
class CModalTipDialog;
}

// The page on which the user starts machine marking of one data set: with a
// trained model version and the tags of it that shall be marked, or from the
// data set's marked pictures. A start the platform finds the compute busy for
// may be repeated with force after the user agrees.
class InitAutoMarkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit InitAutoMarkWidget(QWidget *parent = nullptr);
    ~InitAutoMarkWidget() override;

    // Resets the page and loads one data set; false when the core has no
    // model of the current model kind.
    bool initDataSet(long DatasetID);

    // Read access for the workspace and tests.
    Lumafold::CSearchComboBox *modelCombo() const { return m_modelCombo; }
    Lumafold::CSearchComboBox *versionCombo() const { return m_versionCombo; }
    Lumafold::CTreeView *tagTree() const { return m_treeView; }
    QStandardItemModel *tagModel() const { return m_tagModel; }
    Lumafold::CRadioButton *modelRadio() const { return m_radioWithModel; }
    Lumafold::CRadioButton *pictureRadio() const { return m_radioWithPicture; }
    Lumafold::CPrimaryButton *beginButton() const { return m_beginButton; }
    Lumafold::CPushButton *cancelButton() const { return m_cancelButton; }
    QString modelTip() const;
    QString versionTip() const;
    const _DataSetVerInfo_ &dataSet() const { return m_dataSetInfo; }
    // The last message dialog the page opened (tip, failure or busy prompt).
    Lumafold::CModalTipDialog *lastDialog() const;
    // Renews the trainings under way among the listed models while the page
    // is shown, so that a version whose training ended can start.
    ModelVersionsRefresh *modelRefresh() const { return m_refresh; }

signals:
    void signalsCancelBtnClicked();
    void signalMarkConfirmBtnClicked(QString qstrDataSetName, int qInteSetID, SmartMarkType enSmartMarkType);

public slots:
    void SlotChangeModel(QString strCurrentData);
    void SlotChangeVersion(QString strCurrentData);
    bool ChooseRadioWithModel(bool checked);
    bool ChooseRadioWithPicture(bool checked);
    void TreeViewClicked(QModelIndex index);
    void onShowDataSetTreeView();
    void slotsMarkBtnClicked();
    void slotsCancalBtnClicked();

private:
    void buildForm();
    void initControls();
    void initTagTree();
    void resetDialog();
    bool InitModelComboBoxWithAllModel();
    bool InitModelComboxWithTrainedModel();
    bool fillModelCombo(bool trainedOnly);
    bool getCurrentModelInfo(_ModelInfo_ &model) const;
    bool getCurrentVersionInfo(_ModelVerInfo_ &version) const;
    bool getCurrentVersionText(QString &text) const;
    bool getCurrentDataSet(_DataSetVerInfo_ &record) const;
    bool checkInput();
    bool getCheckedTags(std::vector<_BasicTag_> &tags) const;
    bool getCheckedMixedTags(std::vector<_BlendOfBlendTag_> &tags) const;
    void startAutoMark(_DataSetVerInfo_ record, _ModelVerInfo_ version, std::vector<_BasicTag_> tags,
                       std::vector<_BlendOfBlendTag_> mixedTags);
    void retryWithForce(_DataSetVerInfo_ record);
    // One start request of the current application type; false with the
    // error set when the core refused, or for a type that has no such model.
    bool requestStart(_DataSetVerInfo_ &record, const _ModelVerInfo_ &version, bool force,
                      std::vector<_BasicTag_> &tags, std::vector<_BlendOfBlendTag_> &mixedTags,
                      ASSIGN_RESOURCE_RESULT &answer, std::string &error, bool &knownType);
    void showErrorTip(const std::string &strError, const QString &strTitle);
    void showFailureDialog(const QString &title, const std::string &error);
    void showBusyPrompt(const _DataSetVerInfo_ &record);
    void showRenewedVersions();

    QMap<QString, _ModelInfo_> m_modelInfoMap;
    QMap<QString, _ModelVerInfo_> m_versionInfoMap;
    QStandardItemModel *m_tagModel = nullptr;
    QModelIndex m_clickedIndex;
    _DataSetVerInfo_ m_dataSetInfo;
    _ModelVerInfo_ m_pendingVersion;
    std::vector<_BasicTag_> m_pendingTags;
    std::vector<_BlendOfBlendTag_> m_pendingMixedTags;

    QFrame *m_titleFrame = nullptr;
    Lumafold::CRadioButton *m_radioWithModel = nullptr;
    Lumafold::CRadioButton *m_radioWithPicture = nullptr;
    QFrame *m_trainModelFrame = nullptr;
    Lumafold::CSearchComboBox *m_modelCombo = nullptr;
    Lumafold::CLabel *m_modelTip = nullptr;
    QFrame *m_versionFrame = nullptr;
    Lumafold::CSearchComboBox *m_versionCombo = nullptr;
    Lumafold::CLabel *m_versionTip = nullptr;
    QFrame *m_tagHeadFrame = nullptr;
    Lumafold::CLabel *m_tagCaption = nullptr;
    QLabel *m_tagStar = nullptr;
    Lumafold::CTreeView *m_treeView = nullptr;
    QFrame *m_bottomFrame = nullptr;
    Lumafold::CPrimaryButton *m_beginButton = nullptr;
    Lumafold::CPushButton *m_cancelButton = nullptr;
    QPointer<Lumafold::CModalTipDialog> m_lastDialog;
    ModelVersionsRefresh *m_refresh = nullptr;
};
