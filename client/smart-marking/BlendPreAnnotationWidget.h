#pragma once

#include "smart-marking/SmartMarkForm.h"

#include "DataSetDefine.h"
#include "ModelDefine.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class ModelVersionsRefresh;
class QStandardItemModel;

namespace Lumafold {
class CTreeView;
}

// The "预标注" tab of the smart-marking dialog for mixed data sets: a trained
// mixed model version and the checked tags of its three-level tag tree.
class BlendPreAnnotationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BlendPreAnnotationWidget(QWidget *parent = nullptr);

    // Loads the data set; true when the core lists models of the kind.
    bool setDataSetInfo(_DataSetVerInfo_ stDataSet);

    // The checked leaves of a tag tree in their tag and sub-tag.
    static bool collectCheckedTags(const QStandardItemModel *model, std::vector<_BlendOfBlendTag_> &tags);

    const smartmark::PreAnnotationForm &form() const { return m_form; }
    Lumafold::CTreeView *tagTree() const { return m_treeView; }
    QStandardItemModel *tagModel() const { return m_tagModel; }
    // Why marking cannot start on this page: the first readiness row shown
    // as not met, else a chosen version that has not finished training;
    // empty when it may start.
    QString startBlocker() const;
    // Renews the trainings under way among the listed models while the page
    // is shown; the version entries follow them.
    ModelVersionsRefresh *modelRefresh() const { return m_refresh; }

signals:
    // The readiness rows were shown afresh.
    void readinessChanged();

public slots:
    void onShowDataSetTreeView();
    void slotChangeModel(QString strCurrentData);
    void slotChangeVersion(QString strCurrentData);
    bool slotBeginAnnotation();

private:
    bool InitModelComboxWithTrainedModel();
    void resetPage();
    void initPage();
    void initTreeView();
    bool getCurrentModelInfo(_ModelInfo_ &model) const;
    bool getCurrentVersionInfo(_ModelVerInfo_ &version) const;
    bool getCurrentVersionName(std::string &name) const;
    void fillTagTree(const std::vector<_BlendOfBlendTag_> &tags);
    bool getCheckedTags(std::vector<_BlendOfBlendTag_> &tags) const;
    bool getDataSetInfo(_DataSetVerInfo_ &record) const;
    bool checkSelection();
    void updateConditions(const _DataSetVerInfo_ &record);
    void showErrorTip(const std::string &strError, const QString &strTitle);
    void showRenewedVersions();

    smartmark::PreAnnotationForm m_form;
    QMap<QString, _ModelInfo_> m_models;
    QMap<QString, _ModelVerInfo_> m_versions;
    QStandardItemModel *m_tagModel = nullptr;
    _DataSetVerInfo_ m_dataSet;
    Lumafold::CTreeView *m_treeView = nullptr;
    ModelVersionsRefresh *m_refresh = nullptr;
};
