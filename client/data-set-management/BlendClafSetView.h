#pragma once

#include "DataSetDefine.h"
#include "data-set-management/PagedList.h"

#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QStandardItemModel;

namespace Lumafold {
class CGoPagingCtrl;
class CIconTextPushButton;
class CTableView;
}

// The two-level classification tags of a multi-label data set: first-level
// tags with their picture counts, each with a nested table of its items.
// Tags and items are renamed and deleted here; items are also viewed.
class BlendClafSetView : public QWidget
{
    Q_OBJECT
public:
    enum Roles { TagIdRole = 1257, TagNameRole = 1258, ItemIdRole = 1259, ItemNameRole = 1260 };
    enum Column { ColBranch, ColName, ColCount, ColOperations, ColumnCount };

    explicit BlendClafSetView(QWidget *parent = nullptr);
    ~BlendClafSetView() override;

    // Loads the shown data set again.
    bool refreshSetInfo();

    Lumafold::CTableView *tableView() const { return m_tableView; }
    QStandardItemModel *model() const { return m_model; }
    Lumafold::CGoPagingCtrl *pagingCtrl() const { return m_pagingCtrl; }
    Lumafold::CIconTextPushButton *addButton() const { return m_addsetTipsBtn; }

signals:
    void signAddDataSetTipsViewClicked(int iDataSetId);
    void signalTableIndexButtonClicked(int operatorIndex, QModelIndex modelIndex);
    void signalTableChildIndexButtonClicked(int operatorIndex, QModelIndex modelIndex);
    void signalsingleSetViewed(int SetID, QString setTipsID, QString setTipsName, QString TagName);
    void signalDeleteTreeViewItems(QModelIndex modelIndex);
    void signalDeleteTreeViewChildItems(QModelIndex modelIndex);

public slots:
    bool showParticularSetInfo(int DatasetID);
    void slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex);
    void slotChildTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex);
    Lumafold::CTableView *InserChildTabView(std::vector<_BasicTag_> vItemList, QString strTagID, QString setTipsname);
    void insertRow(QStandardItemModel *model, _BasicTag_ vTag, Lumafold::CTableView *table, QString strTagID,
                   QString setTipsname);
    void ClearModel();
    void DeleteTreeViewItems(QModelIndex modelIndex);
    void DeleteTreeViewChildItems(QModelIndex modelIndex);

private slots:
    void slotAddSetTipsBtnClicked();

private:
    void buildForm();
    void initUi();
    void initHeader();
    void fillTagTree(const _ClassifyOfBlendTag_ &tag);
    void showRows(int begin, int end, const std::vector<_ClassifyOfBlendTag_> &list);
    void showFailToast(const QString &text);
    // The rename dialog; `save` runs with the typed name on "保存".
    void askName(const QString &current, const std::function<void(const QString &)> &save);
    // The question before a tag goes with its marks, naming the tag.
    void askDelete(const QString &tagName, const std::function<void()> &confirmed);
    void showResult(int model, const QString &text);
    void reportDeletion(bool done, const std::string &tagId, const std::string &message, const char *where);

    Lumafold::CIconTextPushButton *m_addsetTipsBtn = nullptr;
    Lumafold::CTableView *m_tableView = nullptr;
    Lumafold::CGoPagingCtrl *m_pagingCtrl = nullptr;
    QStandardItemModel *m_model = nullptr;
    _DataSetVerInfo_ m_dataSet;
    PagedList<_ClassifyOfBlendTag_> m_tags;
    int m_dataSetId = -1;
};
