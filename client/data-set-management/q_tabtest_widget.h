/*
 * Declares a card widget that shows a data set's versions as table rows under a title bar. Callers
 * fill it through initData() or showRows(); the accessors hand out the inner widgets, which the
 * card keeps owning.
 */
#pragma once

#include "VersionRowInfo.h"

#include <QList>
#include <QWidget>

class CMoreDialog;
class QFrame;
class QLabel;
class QPushButton;
class QStandardItemModel;
namespace Lumafold {
class CIconPushButton;
class CTableView;
}

// A sample card of one data set and its versions: title bar with the fold
// button and "更多", a five-column version table, the empty label.
class q_tabtest_widget : public QWidget
{
    Q_OBJECT
public:
    explicit q_tabtest_widget(QWidget *parent = nullptr);

    void initData(const int &flag);
    // Replaces the present rows with those from start up to, but not including, end; an end past
    // the list is cut to its size.
    void showRows(unsigned start, unsigned end, const QList<VersionRowInfo> &list);

    QPushButton *foldButton() const { return m_foldBtn; }
    Lumafold::CTableView *table() const { return m_table; }
    QStandardItemModel *model() const { return m_model; }
    QLabel *emptyLabel() const { return m_defaultTipLabel; }
    CMoreDialog *moreMenu() const { return m_moreDialog; }
    Lumafold::CIconPushButton *moreButton() const { return m_moreBtn; }
    // Zero until the card has been shown once.
    int fullHeight() const { return m_fullHeight; }

public slots:
    void SlotExpandView();
    void SlotCreateVersion();
    void SlotShowAllVersion();
    void SlotShowMore();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void initUi();
    void initConnect();
    void initHeader();
    void fillRow(const VersionRowInfo &row);
    void showEmpty();
    void restyleFoldButton();

    QFrame *m_detailFrame = nullptr;
    QFrame *m_titleFrame = nullptr;
    QPushButton *m_foldBtn = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    Lumafold::CIconPushButton *m_createVersionBtn = nullptr;
    Lumafold::CIconPushButton *m_allVersionBtn = nullptr;
    Lumafold::CIconPushButton *m_moreBtn = nullptr;
    Lumafold::CTableView *m_table = nullptr;
    QLabel *m_defaultTipLabel = nullptr;
    // Created once during construction, then cleared and refilled, so the pointer stays the same
    // for the card's life.
    QStandardItemModel *m_model = nullptr;
    CMoreDialog *m_moreDialog = nullptr;
    // Height at the first show, before the empty label's share is taken off; unfolding computes
    // from it.
    int m_fullHeight = 0;
};
