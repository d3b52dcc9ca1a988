#pragma once

// A tab widget whose pages lie in a QStackedWidget that it hands out: tab i
// always shows stacked page i. It has a control for adding a tab (a new
// empty container, reported with addedItem) and, while tabs are closable, a
// close control on each tab: tabCloseRequested is emitted while the tab is
// still there, and the tab is removed afterwards (unless the slot already
// removed it).

#include <QFrame>

class QPushButton;
class QStackedWidget;

namespace Lumafold {

class CFancyTabBar;

class CFancyTabWidget : public QFrame
{
    Q_OBJECT

public:
    explicit CFancyTabWidget(QWidget *parent = nullptr);

    // Looks of the library: kept for style sheets as properties.
    void setButtonMode(int mode);
    void setStyleMode(int mode);
    void setTabHeight(int height);
    void setTabWidth(int width);

    // The widget takes ownership of page. Returns the new tab's index.
    int addTab(QWidget *page, const QString &text);
    // Removes the tab and frees its page (later, so that a slot running on
    // the page may finish).
    void removeTab(int index);
    void setTabText(int index, const QString &text);
    QString tabText(int index) const;
    void setTabsClosable(bool closable);
    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QWidget *widget(int index) const;
    QStackedWidget *stackedWidget() const { return m_stack; }
    QPushButton *addButton() const { return m_addButton; }
    CFancyTabBar *tabBar() const { return m_tabBar; }

signals:
    void currentChanged(int index);
    void tabBarClicked(int index);
    void addedItem(int index, QWidget *widget);
    void tabCloseRequested(int index);

private:
    void onCurrentTabChanged(int index);
    void onAddClicked();
    void onCloseRequested(int index);

    CFancyTabBar *m_tabBar = nullptr;
    QPushButton *m_addButton = nullptr;
    QStackedWidget *m_stack = nullptr;
};

} // namespace Lumafold
