/*
 * Declares a page that owns its choices as plain records and shows the scene sets through an item
 * model. showOrdinaryWidget has to be called to load the choices, and again after clearContent;
 * BeginBasicTrain then does the validation, collection and start in one go. The page does not
 * switch views itself but emits the skip signals for its surroundings to act on.
 */
#pragma once

#include "DataSetDefine.h"
#include "ModelDefine.h"

#include <QScopedPointer>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

class QStandardItemModel;

namespace Ui {
class CreateCPTrainModelChildPage;
}

// The training form of image-comparison models: targets, model, data set,
// the scene sets to train on (searchable) and whether people are ignored.
class CreateCPTrainModelChildPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SceneIdRole = Qt::UserRole + 1011;      // 1267
    static constexpr int SceneRecordRole = Qt::UserRole + 1015;  // 1271
    // Applies separately to background pictures and to labelled foreground pictures.
    static constexpr int kMinScenePictures = 40;

    explicit CreateCPTrainModelChildPage(QWidget *parent = nullptr);
    ~CreateCPTrainModelChildPage() override;

    void clearContent();
    // Created during construction and owned by the table view, so callers must not delete it.
    QStandardItemModel *sceneModel() const { return m_sceneModel; }

    // Scene sets whose name holds a match of the pattern (case-sensitive), in
    // order; false for an empty input list.
    static bool filterSceneSets(const std::vector<_BasicTag_> &sceneSets, std::vector<_BasicTag_> &result,
                                const QString &pattern);

signals:
    void skipToCreateSetTipsView();
    void skipToTrainModelsView();
    void updateCurrentSelectApplicationType(int SelectType);

public slots:
    // False when no model could be loaded.
    bool showOrdinaryWidget();
    void onVersionCurrentTextChanged(const QString &text);
    bool GetCurrentSelectedData(std::vector<_ApplyTypeValue_> &vecApplyType, _ModelInfo_ &stModelInfo,
                                _DataSetVerInfo_ &stDataSetVerInfo, std::vector<_BasicTag_> &vTagList);
    // Has visible effects: it writes the hint labels and may scroll to one or show a message.
    bool checkCurrentInputData();
    bool checkCurrentModelData();
    bool GetCurrentModelInfo(_ModelInfo_ &Info);
    bool GetCurrentSetInfo(_DataSetVerInfo_ &Info);
    void BeginBasicTrain();
    void skipToCreateSetTipsBtn();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onSearch(const QString &searchstring);
    void onSearch(int Index);
    void ClearSearch();
    void searchTextChanged(const QString &fliterKey);

private:
    void initPage();
    void initTableHeader();
    void fillSceneSetTable(std::vector<_BasicTag_> sceneSets);
    void fillSearchItems();
    bool collectSceneSets(QStandardItemModel *model, std::vector<_BasicTag_> &sceneSets);
    void clearSearchLine();
    void onTrainStarted(const QString &text);
    void showTrainError(const std::string &error);

    QScopedPointer<Ui::CreateCPTrainModelChildPage> m_ui;
    // One record per combo row, in row order.
    std::vector<_DataSetVerInfo_> m_dataSets;
    std::vector<_ModelInfo_> m_models;
    QStandardItemModel *m_sceneModel = nullptr;
    // The full list for the chosen data set, and the source of each search.
    std::vector<_BasicTag_> m_allSceneSets;
    // The part of that list last put in the table.
    std::vector<_BasicTag_> m_shownSceneSets;
    QStringList m_sceneSetNames;
};
