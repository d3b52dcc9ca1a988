#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

class QStandardItemModel;
class QVBoxLayout;
class VideoMarkSiderSubctrl;
namespace Lumafold {
class CScrollArea;
}

// The behaviours of the video being marked, one tag row per tag with its
// behaviour rows ("行为ID:n"), laid out as the picture pages' mark side bar.
// Hovering, selecting and deleting come back as behaviour ids and tag ids.
class VideoMarkSiderBar : public QWidget
{
    Q_OBJECT

public:
    explicit VideoMarkSiderBar(QWidget *parent = nullptr);

    void setModel(QStandardItemModel *model, int minWidth);
    void clearRows();
    QList<VideoMarkSiderSubctrl *> rows() const;
    QStandardItemModel *model() const;
    QVector<int> selectedIds() const { return m_selectedIds; }

signals:
    void hover(QVector<int> &vecSelectIndex, QVector<int> &vecHoverRegion);
    void leave();
    void select(QVector<int> &vecSelectIndex, QVector<int> &vecHoverRegion);
    void rootSelect(QString qstrTagLabelID);
    void Tagdelete(int qstrLabelDeleteID);
    void rootTagDelete(QString qstrTagLabelID);

public slots:
    void onHover(int id, bool flag);
    void onHover(int id) { onHover(id, false); }
    void onLeave();
    void onSelect(int id, bool flag);
    void onSelect(int id) { onSelect(id, false); }
    void onRootHover(QString tagId);
    void onRootSelected(QString tagId);
    void onAlreadyDelTag(quintptr pointer);
    void onDeleteTag(quintptr pointer, VideoMarkSiderSubctrl *row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void resetOtherRows(QObject *sender);
    bool hasBehavior(int id) const;

    Lumafold::CScrollArea *m_scrollArea = nullptr;
    QWidget *m_contents = nullptr;
    QVBoxLayout *m_rowList = nullptr;
    QPointer<QStandardItemModel> m_model;
    QVector<int> m_selectedIds;
};
