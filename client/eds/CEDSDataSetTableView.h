#pragma once

#include "DataSetDefine.h"

#include "CItemDataRole.h"

#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

class DataSetListReader;
class QStandardItem;
class QStandardItemModel;
class UploadPicProgressView;
class UploadProgressColumn;
namespace Lumafold {
class CGoPagingCtrl;
class CIconTextPushButton;
class CModalTipDialog;
class CNomalMessage;
class CSearchLine;
class CTableView;
}

// The material data sets of one kind: name (renamable), picture count,
// upload progress, view and delete; paged and searchable by name. The data
// sets are read off the GUI thread: the table says it loads until they come.
class CEDSDataSetTableView : public QWidget
{
    Q_OBJECT
public:
    enum Roles { DataSetIdRole = Qt::UserRole + 1001, DataSetNameRole = Qt::UserRole + 1002,
                 PictureCountRole = Qt::UserRole + 1003 };
    enum Columns { ColName = 0, ColCount, ColProgress, ColOperations, ColumnCount };

    explicit CEDSDataSetTableView(QWidget *parent = nullptr);
    ~CEDSDataSetTableView() override;

    void setDataSetType(int type, int birdType);
    // Asks for the kind's list; false when there is no kind to ask for. The
    // rows follow (rowsArrived), or signalListEmptied when the kind has none.
    bool showSetInfo();
    // True from showSetInfo until its rows are in.
    bool isLoading() const { return m_loading; }

    // Keeps the data sets whose name holds a match of `text` read as a
    // case-sensitive regular expression; false when `source` is empty.
    static bool filterByName(const std::vector<_DataSetVerInfo_> &source, std::vector<_DataSetVerInfo_> &target,
                             const QString &text);

    bool onUploadPicProcess(long lDataSetID, int iSuccess, int iFailed, int iSum, bool bUploadSuccess, bool bFinish);

    Lumafold::CTableView *tableView() const { return m_tableView; }
    QStandardItemModel *model() const { return m_model; }
    Lumafold::CGoPagingCtrl *pagingCtrl() const { return m_pagingCtrl; }
    Lumafold::CSearchLine *searchLine() const { return m_searchLine; }
    Lumafold::CIconTextPushButton *createButton() const { return m_addsetBtn; }
    Lumafold::CModalTipDialog *deleteDialog() const;
    Lumafold::CNomalMessage *message() const { return m_message; }
    const std::vector<_DataSetVerInfo_> &allDataSets() const { return m_allDataSets; }
    const std::vector<_DataSetVerInfo_> &shownDataSets() const { return m_shownDataSets; }
    UploadPicProgressView *progressView(int dataSetId) const;

signals:
    void signCreateDataSetViewClicked();
    void signalTableIndexButtonClicked(int operatorIndex, QModelIndex modelIndex);
    void signalsingleSetViewed(int setID, QString setTipsID, QString setName);
    void signalSkipToUploadFailedPicture(int setID);
    // The last data set of the kind was deleted: the list has nothing to show.
    void signalListEmptied();
    // The rows asked for by the last showSetInfo are in the table.
    void rowsArrived();

public slots:
    void slotCreateModelViewClicked();
    void slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex);
    void slotUpdateDataSetType(DATASET_TYPE dataSetType, DATASET_BIRD_TYPE dataSetBirdType);
    void slotTableRenameClicked(QModelIndex index, Lumafold::CItemDataRole role, QRect rect);
    void slotpageNumberChange(int number);
    void slotcurrentpageChange(int cur, int pre);
    void onSearch(const QString &searchstring);
    void slotSearch();
    void updateTable(const QString &searchstring);
    void slotUpdateTable();

private:
    void takeRows(std::vector<_DataSetVerInfo_> &rows);
    void buildForm();
    void initTable();
    void initTableHeader();
    void fillSearchItems();
    void showRows(int start, int end, const std::vector<_DataSetVerInfo_> &list);
    void fillRow(const _DataSetVerInfo_ &set);
    void resetPaging();
    void confirmDeleteDataSet();
    bool saveDataSetName(const QString &name, int id, const QModelIndex &index, QString &error);

    QStandardItemModel *m_model = nullptr;
    std::vector<_DataSetVerInfo_> m_allDataSets;
    std::vector<_DataSetVerInfo_> m_shownDataSets;
    DataSetListReader *m_reader = nullptr;
    bool m_loading = false;
    QStringList m_dataSetNames;
    int m_dataSetType = -1;
    int m_dataSetBirdType = -1;
    // The rows' upload cells and counts, drawn at each report.
    UploadProgressColumn *m_uploads = nullptr;
    QPointer<Lumafold::CModalTipDialog> m_deleteDialog;
    Lumafold::CNomalMessage *m_message = nullptr;

    Lumafold::CIconTextPushButton *m_addsetBtn = nullptr;
    Lumafold::CSearchLine *m_searchLine = nullptr;
    Lumafold::CTableView *m_tableView = nullptr;
    Lumafold::CGoPagingCtrl *m_pagingCtrl = nullptr;
};
