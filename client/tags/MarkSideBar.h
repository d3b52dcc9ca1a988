#pragma once

#include <QList>
#include <QVector>
#include <QWidget>

class QAbstractItemModel;
class QModelIndex;
class QStandardItemModel;
class QVBoxLayout;
class MarkSiderSubctrl;

namespace Lumafold {
class CScrollArea;
}

// The scrollable list beside a picture that shows its marks grouped by tag.
// Its user fills a one-column item model (see SideBarRoles) with IDs of its
// own choosing; pointing, clicking and deleting come back as those IDs.
class MarkSideBar : public QWidget
{
    Q_OBJECT

public:
    explicit MarkSideBar(QWidget *parent = nullptr);

    void initSideBarItems(QAbstractItemModel *model, int minWidth);
    void clearSideBar();
    void setSideBarSelectState(const QVector<int> &selected, QVector<int> highlighted);
    void setSideBarStyle(int style) { m_styleType = style; }
    void setTagDeleteDisabled(bool disabled) { m_tagDeleteDisabled = disabled; }
    bool isTagDeleteDisabled() const { return m_tagDeleteDisabled; }

    QList<MarkSiderSubctrl *> groups() const;

signals:
    void hover(QVector<int> &vecSelectIndex, QVector<int> &vecHoverRegion);
    void leave();
    void select(QVector<int> &vecSelectIndex, QVector<int> &vecHoverRegion);
    void Tagdelete(int qstrLabelDeleteID);
    void rootTagDelete(QVector<int> &vecDeleteIndex);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void onHover(int qstrlabelID, bool IsChildTag = false);
    void onLeave();
    void onSelect(int qstrlabelID, bool IsChildTag = false);
    void onDeleteTag(quintptr pointer);
    void onRootHover(QList<int> IdList);
    void onRootSelected(QList<int> IdList);

private:
    void onSubctrlSelect();
    // Each group (model order) that has a child with this ID adds it once.
    QVector<int> idsInGroups(int id) const;
    QList<MarkSiderSubctrl *> otherGroups(QObject *sender) const;
    void removeGroup(int row);
    // A spare group that now shows the item, taken from the spares.
    MarkSiderSubctrl *refilledGroup(QList<MarkSiderSubctrl *> &spare, const QModelIndex &index, int minWidth);
    MarkSiderSubctrl *newGroup(const QModelIndex &index, int minWidth);

    QStandardItemModel *m_model = nullptr;
    int m_styleType = 0;
    bool m_tagDeleteDisabled = false;
    QVector<int> m_selectedIds;
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    QWidget *m_contents = nullptr;
    QVBoxLayout *m_rowList = nullptr;
};
