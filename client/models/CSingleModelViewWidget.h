#pragma once

#include "ModelDefine.h"

#include "CItemDataRole.h"

#include "CModalTipDialog.h"
#include "CNomalMessage.h"

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <vector>

class CAIRadioGroup;
class CApplicationTypeModel;
class ModelVersionsRefresh;
class QStandardItemModel;

namespace Lumafold {
class CBaseComboBox;
class CBaseDialog;
class CGoPagingCtrl;
class CTableView;
}

// The trained versions of one model: grouped by deploy-target category (a
// row of category buttons), filtered by application type, in a paged table
// with their state and publication, and per row the evaluation report and
// deletion. Data come from the core's caches; refreshing a model, reading a
// report and deleting a version ask the platform. While the page is shown
// and a version of its model is still training, the model is renewed in
// the core's model cache every few seconds (off the GUI thread) and the
// page follows, so that a training that has ended reads as ended.
class CSingleModelViewWidget : public QWidget
{
    Q_OBJECT

public:
    using ModelVerInfo = _ModelVerInfo_;

    enum Column { ColType, ColVersion, ColDataSet, ColFiles, ColState, ColPublished, ColOperations, ColumnCount };
    enum Roles {
        VersionIdRole = Qt::UserRole + 1001,         // 1257, on the operations cell's item
        PublishedModelIdRole = Qt::UserRole + 1020,  // 1276, on a published cloud version's column 5
        PublishedVersionIdRole = Qt::UserRole + 1021 // 1277
    };

    explicit CSingleModelViewWidget(QWidget *parent = nullptr);
    ~CSingleModelViewWidget() override;

    // Shows the versions of a model from the core's cache. False when the
    // cached model has no version; true otherwise, also when the model is
    // not cached (the page then keeps what it showed).
    bool showParticularModelInfo(int modelType, int modelId);
    // Has the core reload the kept model's versions, then shows them.
    bool showprevirerModelInfo();

    // The deploy-target name of a code, logged when it has none.
    static QString getcurrentModelType(int platform);
    // The state text of a training state.
    static QString trainStateText(int state);

    // What the area and tests look at.
    CAIRadioGroup *categoryGroup() const { return m_categoryGroup; }
    Lumafold::CBaseComboBox *typeCombo() const { return m_typeCombo; }
    Lumafold::CTableView *tableView() const { return m_tableView; }
    QStandardItemModel *model() const { return m_model; }
    Lumafold::CGoPagingCtrl *pagingCtrl() const { return m_pagingCtrl; }
    const std::vector<_ModelVerInfo_> &shownVersions() const { return m_shownVersions; }
    int publishColumnFlag() const { return m_publishColumnFlag; }
    Lumafold::CBaseDialog *reportDialog() const { return m_reportDialog; }
    Lumafold::CModalTipDialog *lastDialog() const { return m_lastDialog; }
    Lumafold::CNomalMessage *toast() const { return m_toast; }
    int modelId() const { return m_modelId; }
    // Renews a training model while the page is shown; tests shorten its interval.
    ModelVersionsRefresh *modelRefresh() const { return m_refresh; }

signals:
    void signalTableIndexButtonClicked(int operatorIndex, QModelIndex modelIndex);
    void signalTablePublishDetailClicked(int iModelID, int iModelVerID);
    void signlShowParticularSet(int iSetID, QString setName);
    void signalInitTabGroupFrame();

public slots:
    void slotsTitleFrameClicked(int Index);
    void slotpageNumberChange(int number);
    void slotcurrentpageChange(int cur, int pre);
    void slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex);
    void showView(int startNumber, int endNumber, std::vector<ModelVerInfo> &proxymodelTypeList);
    void slotPublishIconClicked(QModelIndex miIndex, Lumafold::CItemDataRole enumTypeRole);

private slots:
    void InitTabGroupFrame();
    void SlotChangeTypetext();
    void slotsComboxChange(int index);

private:
    void buildForm();
    void initTableHeader();
    void initPage();
    bool showModel(int modelId);
    void fillTypeFilter(int index);
    void showFirstPage();
    void fillVersionTable(const _ModelVerInfo_ &version);
    void fillRows(int startNumber, int endNumber, const std::vector<ModelVerInfo> &versions);
    // Takes the renewed versions of the model from the cache and shows the
    // current page again when one of its rows changed.
    void showRenewedVersions();
    void showReport(const QModelIndex &modelIndex);
    void deleteModelVersion(const QVariant &versionId);
    Lumafold::CModalTipDialog *openDialog(int mode);
    // Empties the combo, the shown versions, the table and the paging.
    void clearVersions();

    CAIRadioGroup *m_categoryGroup = nullptr;
    Lumafold::CBaseComboBox *m_typeCombo = nullptr;
    Lumafold::CTableView *m_tableView = nullptr;
    Lumafold::CGoPagingCtrl *m_pagingCtrl = nullptr;

    _ModelInfo_ m_currentModel;
    int m_modelType = -1;
    int m_modelId = -1;
    std::vector<_ModelVerInfo_> m_allVersions;
    std::vector<_ModelVerInfo_> m_shownVersions;
    int m_publishColumnFlag = -1;
    QMap<QString, QList<QPair<QString, int>>> m_categories;
    CApplicationTypeModel *m_applicationTypes = nullptr;
    QStandardItemModel *m_model = nullptr;
    Lumafold::CBaseDialog *m_reportDialog = nullptr;
    QPointer<Lumafold::CModalTipDialog> m_lastDialog;
    QPointer<Lumafold::CNomalMessage> m_toast;
    ModelVersionsRefresh *m_refresh = nullptr;
};
