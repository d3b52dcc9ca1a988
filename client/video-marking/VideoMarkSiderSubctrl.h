#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class AILabel;
class QAbstractItemModel;
class QLabel;
class QModelIndex;
namespace Lumafold {
class CIconPushButton;
class CLabel;
}

// Item roles of the behaviour side bar's model.
namespace VideoSideBarRoles {
constexpr int TextsRole = Qt::UserRole + 311;         // behaviour row: its text lines
constexpr int WidgetRole = Qt::UserRole + 1001;       // written by the bar: the row's widget
constexpr int IdRole = Qt::UserRole + 1002;           // tag row: tag id; behaviour row: behaviour id
constexpr int InFrameRole = Qt::UserRole + 1003;      // behaviour row: a box in the shown frame
constexpr int SpanCompleteRole = Qt::UserRole + 1004; // behaviour row: at least 4 boxes
}  // namespace VideoSideBarRoles

// One tag row of the behaviour side bar with its behaviour rows.
class VideoMarkSiderSubctrl : public QFrame
{
    Q_OBJECT

public:
    explicit VideoMarkSiderSubctrl(QWidget *parent = nullptr);

    void setupRow(const QModelIndex &index, QAbstractItemModel *model, int minWidth);
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    void clearSelection();
    void clearHover();
    // Forgets a behaviour row (its frame is deleted later).
    void removeBehaviorRow(QFrame *frame);

    QString tagId() const { return m_tagId; }
    QFrame *tagFrame() const { return m_tagFrame; }
    QWidget *currentRow() const { return m_currentRow; }
    QList<QPair<QFrame *, int>> behaviorRows() const { return m_rows; }
    Lumafold::CLabel *arrow() const { return m_arrow; }

signals:
    void deleteBtnClicked();
    void hover(int qIntlabelID, bool IsChildTag);
    void hover(int qIntlabelID);
    void leave();
    void select(int qIntlabelID, bool IsChildTag);
    void select(int qIntlabelID);
    void tagdelete(quintptr pointer);
    void rootHover(QString qstrTagLabelID);
    void rootSelect(QString qstrTagLabelID);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *createBehaviorRow(const QStringList &texts, int minWidth, bool complete, bool inFrame);
    void createTagRow(const QString &name, int minWidth);
    void styleTagRow(bool selected);
    void hoverTagRow(bool hovered);
    void styleBehaviorRow(QFrame *frame, bool selected);
    void hoverBehaviorRow(QFrame *frame, bool hovered);
    bool flagOf(const QList<QPair<QFrame *, bool>> &flags, QFrame *frame, bool fallback) const;
    int idOf(QFrame *frame) const;
    static void restyle(QWidget *widget, const QString &style);

    Lumafold::CLabel *m_arrow = nullptr;
    QLabel *m_tagIcon = nullptr;
    AILabel *m_tagName = nullptr;
    Lumafold::CIconPushButton *m_tagDelete = nullptr;
    bool m_expanded = true;
    QFrame *m_tagFrame = nullptr;
    QList<QPair<QFrame *, int>> m_rows;
    QList<QPair<QFrame *, bool>> m_inFrame;
    QList<QPair<QFrame *, bool>> m_complete;
    QString m_tagId;
    QWidget *m_currentRow = nullptr;
};
