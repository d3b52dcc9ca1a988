#pragma once

#include <QWidget>

class CDataSetVersionWidget;

// Second tab of the test page: one version panel filling the tab.
class z_tabtest_widget : public QWidget
{
    Q_OBJECT
public:
    explicit z_tabtest_widget(QWidget *parent = nullptr);

    CDataSetVersionWidget *versionPanel() const { return m_panel; }

private:
    CDataSetVersionWidget *m_panel = nullptr;
};
