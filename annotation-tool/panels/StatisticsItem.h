#pragma once

#include <QWidget>

class QLabel;

// One result row of the statistics dialog: a class text on the left, one or
// two counts on the right.
class StatisticsItem : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsItem(QWidget *parent = nullptr);

    QLabel *m_pClassLabel = nullptr;
    QLabel *m_pValueLabel1 = nullptr;
    QLabel *m_pValueLabel2 = nullptr;
};
