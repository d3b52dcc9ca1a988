#pragma once

#include <QWidget>

class q_tabtest_widget;
class s_testTabWidget;
class z_tabtest_widget;
class QTabWidget;

// The workspace's test page: sample versions of data set screens in three
// tabs (filter bar and import dialog, version panel, data set card).
class tmpTestClass : public QWidget
{
    Q_OBJECT
public:
    explicit tmpTestClass(QWidget *parent = nullptr);

    QTabWidget *tabWidget() const { return m_tabWidget; }
    s_testTabWidget *filterTab() const { return m_sTab; }
    z_tabtest_widget *versionTab() const { return m_zTab; }
    q_tabtest_widget *card() const { return m_card; }

private:
    void initCardTab();

    QTabWidget *m_tabWidget = nullptr;
    s_testTabWidget *m_sTab = nullptr;
    z_tabtest_widget *m_zTab = nullptr;
    QWidget *m_qTab = nullptr;
    q_tabtest_widget *m_card = nullptr;
};
