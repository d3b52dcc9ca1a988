#pragma once

#include "ModelDefine.h"

#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QScopedPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <vector>

class CApplicationTypeModel;
class CoreCallRunner;
class CTrainRecordDelegate;
class ModelVersionsRefresh;
class QStandardItem;
class QStandardItemModel;

namespace Lumafold {
class CPartAlertMsg;
}

namespace Ui {
class CTrainModelTableView;
}

// The trainings of the current model kind: one row per model version with
// its task, target, data set, times, version and state. The user filters by
// model name, target and state, pages, refreshes from the platform, stops a
// running training, copies a task id and opens a training's data set. All
// rows come from the core's cache. While the page is shown, the models with
// a training under way are renewed in that cache every few seconds (off the
// GUI thread) and their rows follow, so that a training that has ended reads
// as ended without "刷新".
class CTrainModelTableView : public QWidget
{
    Q_OBJECT

public:
    enum Column {
        ColumnModelName = 0,
        ColumnTaskId,
        ColumnApplyType,
        ColumnDataSet,
        ColumnPictures,
        ColumnStartTime,
        ColumnEndTime,
        ColumnVersion,
        ColumnState,
        ColumnOperation,
        ColumnCount
    };
    static constexpr int VersionIdRole = Qt::UserRole + 1001;  // on the operation cell
    static constexpr int ModelIdRole = Qt::UserRole + 1002;
    static constexpr int DataSetIdRole = Qt::UserRole + 1003;  // on the data set cell

    explicit CTrainModelTableView(QWidget *parent = nullptr);
    ~CTrainModelTableView() override;

    // (Re)loads the current kind's records and resets the filters; false
    // when the kind has no model.
    bool showModelItemInfo();
    // The target's name of a version; empty (and logged) without one.
    QString getcurrentModelType(const _ModelVerInfo_ &version);

    QStandardItemModel *itemModel() const { return m_itemModel; }
    Lumafold::CPartAlertMsg *hintBar() const { return m_hintBar; }
    const std::vector<_ModelVerInfo_> &shownVersions() const { return m_shownVersions; }
    // Renews the trainings under way while the page is shown; tests shorten its interval.
    ModelVersionsRefresh *modelRefresh() const { return m_refresh; }
    // "刷新" is reading the models from the platform.
    bool isReloading() const;

    // The failure tip shown when the platform gives no reason.
    static QString defaultFailureTip();

public slots:
    void onSearch();
    void Reset();
    QString getcurrentTrainState(MODELVER_TRAIN_STATE Trainstate);
    void slotpageNumberChange(int number);
    void slotcurrentpageChange(int cur, int pre);
    void updateTableview();

signals:
    void signalMouseButtonPress();
    void signalTableIndexButtonClicked(int operatorIndex, QModelIndex modelIndex);
    void signalStopTrainItems(QModelIndex modelIndex);
    void signlShowParticularSet(int iSetID, QString setName);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex);
    void slotsStopItemModelTrain(QModelIndex modelIndex);
    void slotTreeMenu(QPoint pos);
    void copyTableContents(QString qstrContents);
    void onLinkClicked(const QModelIndex &index);

private:
    void initPage();
    void initTableHeader();
    void fillTypeFilter();
    void fillSearchAdvice();
    void showPage(int start, int end, const std::vector<_ModelVerInfo_> &versions);
    void showRows(int start, int end, const std::vector<_ModelVerInfo_> &versions);
    void fillRow(const _ModelVerInfo_ &version);
    QList<QStandardItem *> rowItems(const _ModelVerInfo_ &version);
    // The models of the loaded versions whose training has not ended.
    std::vector<int> modelsUnderWay() const;
    // Takes the renewed versions from the cache into the lists and
    // replaces the rows of the page that changed, in place.
    void showRenewedVersions();
    QPixmap failureIcon();
    void showFirstPage();

    QScopedPointer<Ui::CTrainModelTableView> m_ui;
    QStandardItemModel *m_itemModel = nullptr;
    std::vector<_ModelInfo_> m_models;
    std::vector<_ModelVerInfo_> m_loadedVersions;
    std::vector<_ModelVerInfo_> m_shownVersions;
    QSet<QString> m_modelNames;
    Lumafold::CPartAlertMsg *m_hintBar = nullptr;
    CApplicationTypeModel *m_typeModel = nullptr;
    QPixmap m_failureIcon;
    CTrainRecordDelegate *m_recordDelegate = nullptr;
    ModelVersionsRefresh *m_refresh = nullptr;
    // Reads the kind's models for "刷新" off the GUI thread.
    CoreCallRunner *m_reload = nullptr;
};
