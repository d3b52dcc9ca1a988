#pragma once

#include "DataSetDefine.h"

#include <QModelIndex>
#include <QScopedPointer>
#include <QWidget>

#include <vector>

class QStandardItemModel;

namespace Ui {
class CSelectCheckSetLayout;
}
namespace Lumafold {
class CSearchLine;
class CTableView;
}

// The panel of the dialog "选择校验集": the check sets of the current model
// kind whose mark shape is the checked version's, each with its name and its
// marked/total picture counts, narrowed by a case-sensitive regular
// expression on the name. A row click selects a check set; the dialog's
// confirm button reports it.
class CSelectCheckSetLayout : public QWidget
{
    Q_OBJECT
public:
    // Role under which each cell keeps its check set's id.
    static constexpr int kCheckSetIdRole = Qt::UserRole + 1001;

    explicit CSelectCheckSetLayout(QWidget *parent = nullptr);
    ~CSelectCheckSetLayout() override;

    // Lists the check sets of the current kind with this mark shape (1
    // rectangle, 2 quadrilateral). Asks the platform for the list and, except
    // for single-label and video classification sets, for each listed set's
    // mark statistics; blocks until all have come.
    void showCheckSetList(int markType);

    int selectedCheckSetId() const { return m_selectedId; }
    const std::vector<_DataSetVerInfo_> &checkSets() const { return m_checkSets; }
    QStandardItemModel *model() const { return m_model; }
    Lumafold::CTableView *tableView() const;
    Lumafold::CSearchLine *searchLine() const;

public slots:
    void slotsConfirmBtnClicked();
    void SlotSelectModel(QModelIndex index);
    void SlotSearchCeckSet(QString strFliter);
    void SlotClearSearch();

signals:
    void SignalSelectCheckSetID(int iSetID);
    void SignalClickCheckSet(bool bSelect);
    void closeDialog();

private:
    void resetTable();
    // What the empty table says: no check set, none of the version's mark
    // shape, or no match for the search.
    void showEmptyReason(bool searching);
    void appendCheckSetRow(const _DataSetVerInfo_ &record);

    QScopedPointer<Ui::CSelectCheckSetLayout> m_ui;
    QStandardItemModel *m_model = nullptr;
    std::vector<_DataSetVerInfo_> m_checkSets;
    int m_markType = MARKTYPE_RECT;
    int m_selectedId = -1;
};
