#pragma once

#include "ModelDefine.h"

#include "CModalTipDialog.h"

#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

class CAIPagingCtrl;
class CCreateModelWidget;
class CTableOperatorIndexWidget;
class QStandardItemModel;

namespace Lumafold {
class CDialogWithBottom;
class CIconTextPushButton;
class CSearchLine;
class CTableView;
}

// The model list of the model area: the models of the open model kind from
// the core's cache as a paged, searchable table with their version count
// and authorization, and the operations view, edit and delete. Models are
// created and edited in a pop-up holding the create and edit form.
class CModelTableView : public QWidget
{
    Q_OBJECT

public:
    enum Roles { ModelIdRole = Qt::UserRole + 1001, ModelNameRole = Qt::UserRole + 1002 };
    enum Column { ColName, ColVersions, ColAuthorized, ColOperations, ColumnCount };

    explicit CModelTableView(QWidget *parent = nullptr);
    ~CModelTableView() override;

    // Reads the list of the open kind again from the core's cache and shows
    // its first page; the search is dropped.
    void showModelInfo();

    // Makes one operation cell ahead for the rows of a page to come, inside
    // the table and styled but hidden, so that drawing a page only fills
    // rows; false once `wanted` cells wait unused.
    bool prepareSpareCell(int wanted);
    int spareCellCount() const { return m_spareCells.size(); }

    // What the area, tests and the benchmark look at.
    Lumafold::CTableView *tableView() const { return m_tableView; }
    QStandardItemModel *model() const { return m_itemModel; }
    CAIPagingCtrl *pagingCtrl() const { return m_pagingCtrl; }
    Lumafold::CSearchLine *searchLine() const { return m_searchLine; }
    Lumafold::CIconTextPushButton *createButton() const { return m_addModelBtn; }
    // The create pop-up and its form, made when first asked for.
    Lumafold::CDialogWithBottom *createDialog()
    {
        ensureCreateDialog();
        return m_createDialog;
    }
    CCreateModelWidget *createForm()
    {
        ensureCreateDialog();
        return m_createForm;
    }
    const std::vector<_ModelInfo_> &allModels() const { return m_allModels; }
    const std::vector<_ModelInfo_> &shownModels() const { return m_shownModels; }
    QStringList searchStrings() const { return m_searchStrings; }
    // The last prompt or message dialog the page opened; null when closed.
    Lumafold::CModalTipDialog *lastDialog() const { return m_lastDialog; }

signals:
    void signalTableIndexButtonClicked(int operatorIndex, QModelIndex modelIndex);
    void signalModelViewed(int ModelType, int ModelIndex, QString strModelName);
    // "确定" on "请至第2步创建数据集": the user goes on to create a data set.
    void signalCreateDataSet();

public slots:
    void slotCreateModelViewClicked();
    void slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex);
    void slotpageNumberChange(int number);
    void slotcurrentpageChange(int cur, int pre);
    void onSearch(const QString &fliterKey);
    void onSearch(int Index);
    void searchTextChanged(const QString &text);
    void saveSearchString(const std::vector<_ModelInfo_> &vDateSetList, QStringList &stringlist);
    bool setModelTypeByModelKey(const std::vector<_ModelInfo_> &vModelVerList, std::vector<_ModelInfo_> &proxymodelTypeList,
                                QString ModelKey);
    void ClearSearch();
    void InitCreateModelPopWidget();
    void ensureCreateDialog();

private:
    void buildForm();
    void initPage();
    void initTable();
    void showModelPage(int start, int end, const std::vector<_ModelInfo_> &list);
    void appendRow();
    void placeCell(int row);
    CTableOperatorIndexWidget *takeCell();
    void fillRow(int row, const _ModelInfo_ &model);
    void resetPaging();
    void deleteModel(const QVariant &idData);
    Lumafold::CModalTipDialog *openDialog(int mode);

    Lumafold::CIconTextPushButton *m_addModelBtn = nullptr;
    Lumafold::CSearchLine *m_searchLine = nullptr;
    Lumafold::CTableView *m_tableView = nullptr;
    CAIPagingCtrl *m_pagingCtrl = nullptr;

    QStandardItemModel *m_itemModel = nullptr;
    std::vector<_ModelInfo_> m_allModels;
    std::vector<_ModelInfo_> m_shownModels;
    QStringList m_searchStrings;
    QList<CTableOperatorIndexWidget *> m_spareCells;
    Lumafold::CDialogWithBottom *m_createDialog = nullptr;
    CCreateModelWidget *m_createForm = nullptr;
    QPointer<Lumafold::CModalTipDialog> m_lastDialog;
};
