#pragma once

#include "CPopoverDialog.h"

#include "ModelDefine.h"

#include <QModelIndex>

#include <vector>

class QSortFilterProxyModel;

namespace Lumafold {
class CTableView;
class CTreeViewModel;
}

// The pop-over of the home window's "训练结果": the most recent trainings
// started from this client, with "校验" and "导出/发布" on finished ones.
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

public slots:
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

    std::vector<_ModelVerInfo_> m_records;
    Lumafold::CTableView *m_tableView = nullptr;
    Lumafold::CTreeViewModel *m_treeModel = nullptr;
    QSortFilterProxyModel *m_proxyModel = nullptr;
    QWidget *m_content = nullptr;
    bool m_tableSetUp = false;
};
