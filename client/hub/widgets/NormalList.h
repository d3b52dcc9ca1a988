#pragma once

#include "CListView.h"

class QStandardItemModel;

// Base of lists whose delegate (a NormalDelegate) draws clickable areas: it
// hands every mouse and hover event of its viewport to the delegate of the
// item under the cursor and turns button releases into clicked signals that
// carry the index and, when an area was hit, that area's role.
class NormalList : public Lumafold::CListView
{
    Q_OBJECT

public:
    explicit NormalList(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    virtual void setListDelegate(QAbstractItemDelegate *delegate);
    QStandardItemModel *standardModel() const { return m_model; }

signals:
    void signalModelChanged();
    void signalClicked(QModelIndex iIndex);
    void signalClicked(QModelIndex iIndex, int role);
    void signalDoubleClicked(QModelIndex iIndex);
    void signalRightBtnClicked(QModelIndex iIndex);
    void signalRightBtnClicked(QModelIndex iIndex, int role);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    QStyleOptionViewItem optionFor(const QModelIndex &index) const;

    QStandardItemModel *m_model = nullptr;
};
