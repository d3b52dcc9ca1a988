#pragma once

#include "TargetInfo.h"

#include <QList>
#include <QScopedPointer>
#include <QStringList>
#include <QWidget>

class QTableWidgetItem;

namespace Ui {
class TargetInfoList;
}

// The table of the targets of the frame on the canvas ("序号", "类别",
// "大小") with the current target's ID, class and size above it. The canvas
// sends whole lists, single changes, the current target and deletions; a
// click on a row asks the canvas to select that target. Cells are recycled,
// so switching frames refills rows in place.
class TargetInfoList : public QWidget
{
    Q_OBJECT
public:
    explicit TargetInfoList(QWidget *parent = nullptr);
    ~TargetInfoList() override;

    // The held list of the frame's targets; null before the first list and
    // after a null one.
    TargetListInfoPtr HeldList() const { return m_pTargetListInfo; }
    int PooledCellCount() const { return m_listItemPool.size(); }

signals:
    void Sig_SetSelTarget(int nTargetID);

public slots:
    // A whole new list for the frame; null empties the table, the labels and
    // the held list.
    void On_UpdateTargetInfoList(TargetListInfoPtr pTargetListInfo);
    void On_AddTargetInfoItem(TargetInfoPtr pTargetInfo);
    // One target changed: nType 0 its size, 1 its class.
    void On_UpdateTargetInfoItem(TargetInfoPtr pTargetInfo, int nType);
    void On_ItemClicked(int row, int column);
    void On_SetCurTarget(int nTargetID);
    void On_DelCurTarget(int nTargetID);

private:
    void ClearTargetInfoList();
    void clearLabels();
    QTableWidgetItem *takeCell();
    void fillRow(int row, const TargetInfo &info);
    void returnRow(int row);
    int rowOfTarget(int targetID) const;

    QScopedPointer<Ui::TargetInfoList> ui;
    QStringList m_listHeaderLabels;
    QList<QTableWidgetItem *> m_listItemPool;
    TargetListInfoPtr m_pTargetListInfo;
};
