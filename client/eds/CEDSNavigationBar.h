#pragma once

#include <QList>
#include <QWidget>

class CEDSNavigationChildBar;

// The material kinds of the enterprise data service, one item each; hidden
// items keep their index.
class CEDSNavigationBar : public QWidget
{
    Q_OBJECT
public:
    explicit CEDSNavigationBar(QWidget *parent = nullptr);

    const QList<CEDSNavigationChildBar *> &items() const { return m_listItems; }

signals:
    void NavgationIndexChanged(int prerIndex, int curIndex);

public slots:
    void viewBtnChanged();
    void setIndexClicked(int Index);
    int getIndexSelected() const { return m_nCurIndex; }

private:
    void initItems();

    QList<CEDSNavigationChildBar *> m_listItems;
    int m_nCurIndex = 0;
};
