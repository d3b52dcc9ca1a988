#pragma once

#include "CPopoverDialog.h"

#include "ModelDefine.h"

#include <QModelIndex>

#include <vector>

class ModelVersionsRefresh;
class QSortFilterProxyModel;

namespace Lumafold {
class CTableView;
class CTreeViewModel;
}

// The pop-over of the home window's "训练结果": the most recent trainings
// started from this client, with "校验" and "导出/发布" on finished ones.
// Its states are as fresh as the training records page's: every opening,
// and every few seconds while it is open, renews those trainings' models in
// the core's model cache (off the GUI thread, `ModelVersionsRefresh`) and
// shows what the cache then holds. Choosing an action closes it.
class CTrainResultTable : public Lumafold::CPopoverDialog
{
    Q_OBJECT
public:
    static constexpr int kVerifyCode = 11;
    static constexpr int kExportCode = 12;

    explicit CTrainResultTable(QWidget *parent = nullptr);
    ~CTrainResultTable() override;

    Lumafold::CTableView *tableView() const { return m_tableView; }
    QSortFilterProxyModel *proxyModel() const { return m_proxyModel; }

    static QString stateText(int state);
    static QString appTypeText(int deployCode);

    // Time between two renewals while the pop-over is open; tests shorten it.
    void setRefreshIntervalMs(int intervalMs);
    ModelVersionsRefresh *modelRefresh() const { return m_refresh; }

public slots:
    // Shows the cached records at once; opening it renews them (see above).
    void slotReadTrainResult();
    void slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex);

signals:
    void signalTableIndexButtonClicked(int operatorIndex, QModelIndex modelIndex);
    void signalTrainResultVerify(long modelID, long verID, QString dataSetName, QString dataSetApp,
                                 QString dataSetVersion);
    void signalTrainResultExport(long modelID, long verID, QString dataSetName, QString dataSetApp,
                                 QString dataSetVersion);

private:
    void initWindow();
    void initHeader();
    // Fills the table from the cache; unchanged records keep the rows shown.
    void showRecords();

    std::vector<_ModelVerInfo_> m_records;
    Lumafold::CTableView *m_tableView = nullptr;
    Lumafold::CTreeViewModel *m_treeModel = nullptr;
    QSortFilterProxyModel *m_proxyModel = nullptr;
    QWidget *m_content = nullptr;
    bool m_tableSetUp = false;
    bool m_rowsShown = false;
    ModelVersionsRefresh *m_refresh = nullptr;
};
