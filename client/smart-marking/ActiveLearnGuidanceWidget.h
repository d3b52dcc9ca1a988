#pragma once

#include "smart-marking/SmartMarkForm.h"

#include "DataSetDefine.h"

#include <QWidget>

// The "主动学习" tab of the smart-marking dialog: what active learning does
// and whether the data set meets its three conditions, which a start needs.
class ActiveLearnGuidanceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ActiveLearnGuidanceWidget(QWidget *parent = nullptr);

    // Reads the data set's mark statistics and shows the three rows afresh.
    void setDataSetInfo(_DataSetVerInfo_ stDataSet);

    const smartmark::ConditionRow &markedRow() const { return m_marked; }
    const smartmark::ConditionRow &unmarkedRow() const { return m_unmarked; }
    const smartmark::ConditionRow &waitingRow() const { return m_waiting; }
    // Why active learning cannot start: the first of the three rows shown as
    // not met; empty when it may start.
    QString startBlocker() const { return smartmark::firstUnmetCondition({m_marked, m_unmarked, m_waiting}); }

signals:
    // The three rows were shown afresh.
    void readinessChanged();

private:
    smartmark::ConditionRow m_marked;
    smartmark::ConditionRow m_unmarked;
    smartmark::ConditionRow m_waiting;
};
