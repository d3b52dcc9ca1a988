#pragma once

#include <QList>
#include <QWidget>

class CNavigetonChildBar;

// The vertical list of the workspace's five areas. Exactly one entry is
// selected; pressing another selects it and reports the change, and the
// workspace can move the selection back without a report.
class CNavigationBar : public QWidget
{
    Q_OBJECT
public:
    explicit CNavigationBar(QWidget *parent = nullptr);

    CNavigetonChildBar *entry(int index) const { return m_items.value(index); }
    int entryCount() const { return m_items.size(); }

signals:
    void NavgationIndexChanged(int prerIndex, int curIndex);

public slots:
    void viewBtnChanged();
    // Both select entry Index silently (an index outside the entries only
    // deselects the current one).
    void setIndexClicked(int Index);
    int getIndexSelected();
    void setIndexSelected(int Index);

private:
    void initItems();

    QList<CNavigetonChildBar *> m_items;
    int m_currentIndex = 0;
};
