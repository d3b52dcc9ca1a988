#pragma once

#include "DataSetDefine.h"
#include "ModelDefine.h"

#include <QModelIndex>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include <vector>

class CApplicationTypeWidgets;
class QStandardItem;
class QStandardItemModel;

namespace Ui {
class CMixedCreateTrainModelChildPage;
}

// The training form of every kind whose data is chosen by tags (application
// types 0 to 4, 6 and 7): targets, model, data set, its tags as a list or a
// tree, smart tuning and the high-precision mode. A start validates the
// choice and asks the core for a one-, two- or three-level training.
class CMixedCreateTrainModelChildPage : public QWidget
{
    Q_OBJECT

public:
    // Item data of the tag tree.
    enum TagRole {
        TopTagIdRole = Qt::UserRole + 1011,     // 1267: the level-1 tag's id
        SecondTagIdRole = Qt::UserRole + 1012,  // 1268: the level-2 tag's id
        ThirdTagIdRole = Qt::UserRole + 1013,   // 1269: the level-3 label's id
        MarkedCountRole = Qt::UserRole + 1014,  // 1270: marked pictures
        TagRecordRole = Qt::UserRole + 1015     // 1271: the whole _BasicTag_
    };
    static constexpr int kMinTagPictures = 40;
    static constexpr int kMinSmartTuningPictures = 200;

    explicit CMixedCreateTrainModelChildPage(QWidget *parent = nullptr);
    ~CMixedCreateTrainModelChildPage() override;

    void clearContent();
    bool isSmartTuningOn() const;

    // The tag tree.
    void initTagTree();
    void fillBasicTagTree(const std::vector<_BasicTag_> &tags);
    void fillClassifyTagTree(const std::vector<_ClassifyOfBlendTag_> &tags);
    void fillBlendTagTree(const std::vector<_BlendOfBlendTag_> &tags);
    void setSubtreeCheckState(QStandardItem *item, int state);
    bool collectBasicTags(QStandardItemModel *model, std::vector<_BasicTag_> &tags);
    bool collectClassifyTags(QStandardItemModel *model, std::vector<_ClassifyOfBlendTag_> &tags);
    bool collectBlendTags(QStandardItemModel *model, std::vector<_BlendOfBlendTag_> &tags);

    QStandardItemModel *tagModel() const { return m_tagModel; }
    CApplicationTypeWidgets *applicationTypes() const;

signals:
    void skipToCreateSetTipsView();
    void skipToTrainModelsView();
    void updateCurrentSelectApplicationType(int SelectType);

public slots:
    bool showOrdinaryWidget();
    void onVersionCurrentTextChanged(const QString &text);
    bool GetCurrentSelectedData(std::vector<_ApplyTypeValue_> &vecApplyType, _ModelInfo_ &stModelInfo,
                                _DataSetVerInfo_ &stDataSetVerInfo, std::vector<_BasicTag_> &vTagList);
    bool GetCurrentSelectedData(std::vector<_ApplyTypeValue_> &vecApplyType, _ModelInfo_ &stModelInfo,
                                _DataSetVerInfo_ &stDataSetVerInfo, std::vector<_ClassifyOfBlendTag_> &vTagList);
    bool GetCurrentSelectedData(std::vector<_ApplyTypeValue_> &vecApplyType, _ModelInfo_ &stModelInfo,
                                _DataSetVerInfo_ &stDataSetVerInfo, std::vector<_BlendOfBlendTag_> &vTagList);
    bool checkCurrentInputData();
    bool GetCurrentModelInfo(_ModelInfo_ &Info);
    bool GetCurrentSetInfo(_DataSetVerInfo_ &Info);
    void BeginBasicTrain();
    void skipToCreateSetTipsBtn();
    void TreeViewClicked(const QModelIndex &index);
    void checkHighPrecisionTrainModelProperty();

private:
    void initPage();
    void judgeSmartTuning();
    bool collectCommon(std::vector<_ApplyTypeValue_> &vecApplyType, _ModelInfo_ &stModelInfo,
                       _DataSetVerInfo_ &stDataSetVerInfo);
    void onTrainStarted();
    void showTrainError(const std::string &error);
    void handleTrainResult(bool started, int code, const std::string &error);
    QStandardItem *newTagItem(const _BasicTag_ &tag);
    // The 40-picture rule: a tag with fewer pictures is greyed out, with the
    // reason as its tip; `exempt` keeps it choosable (the video kinds, the
    // mixed sets' no-target tag).
    static void applyPictureRule(QStandardItem *item, int pictures, bool exempt);

    QScopedPointer<Ui::CMixedCreateTrainModelChildPage> m_ui;
    // One record per combo row, in row order: two entries of one name are
    // two records.
    std::vector<_DataSetVerInfo_> m_dataSets;
    std::vector<_ModelInfo_> m_models;
    QStandardItemModel *m_tagModel = nullptr;
    _DataSetVerInfo_ m_currentDataSet;
    QString m_currentDataSetName;
};
