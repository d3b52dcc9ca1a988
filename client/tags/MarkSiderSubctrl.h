#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>

class QLabel;
class QModelIndex;
class QStandardItemModel;
class AILabel;

namespace Lumafold {
class CLabel;
}

// Item roles the side bar reads from and writes to its user's model.
namespace SideBarRoles {
enum : int {
    SideBarLinesRole = Qt::UserRole + 311,      // child: QStringList of lines
    SideBarWidgetRole = Qt::UserRole + 1001,    // written by the bar: group widget / row frame
    SideBarIdRole = Qt::UserRole + 1002,        // group: QList<int>; child: int
    SideBarConfidenceRole = Qt::UserRole + 1005 // group: confidence text
};
}

// One group of the tag side bar: a header (arrow, tag icon, title, optional
// confidence, delete button) and one row per child item. It turns pointer
// events into looks and signals; the bar decides what they mean.
class MarkSiderSubctrl : public QFrame
{
    Q_OBJECT

public:
    explicit MarkSiderSubctrl(QWidget *parent = nullptr);

    void setSideBarStyle(int style) { m_styleType = style; }
    void setTagDeleteDisabled(bool disabled) { m_tagDeleteDisabled = disabled; }
    bool isTagDeleteDisabled() const { return m_tagDeleteDisabled; }

    void initSubctrl(const QModelIndex &index, QStandardItemModel *model, int minWidth);
    // Shows another group in the widgets built for this one, as a group built
    // anew would look, when both are made alike: same style and minimum
    // width, a title, the same number of rows with as many lines each, a
    // confidence or none. Returns false and changes nothing otherwise.
    bool refillSubctrl(const QModelIndex &index, QStandardItemModel *model, int minWidth);
    void clearSelectState();
    void clearHoverState();
    // Both of the above in one pass.
    void clearStates();
    void setRootSelectStyle(bool selected);
    void setChildSelectStyle(QWidget *row, bool selected);
    void setRootHoverStyle(bool hovered);
    void setChildHoverStyle(QWidget *row, bool hovered);
    void setDeleteBtnVisible(QObject *owner, bool show);
    void removeChildRow(QObject *row, int id);
    void setExpandState(bool expanded);
    bool isExpanded() const { return m_expanded; }

    // Ctrl alone, as the application sees the keyboard now: Ctrl with
    // another modifier does not extend a selection.
    static bool isCtrlHeld();

    QFrame *headerFrame() const { return m_headerFrame; }
    QList<QFrame *> childRows() const;

signals:
    void hover(int qIntlabelID, bool IsChildTag = false);
    void leave();
    void select(int qIntlabelID, bool IsChildTag = false);
    void tagdelete(quintptr pointer);
    void rootHover(QList<int> IdList);
    void rootSelect(QList<int> IdList);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ChildRow
    {
        QFrame *frame = nullptr;
        int id = 0;
        QLabel *icon = nullptr;
        QList<AILabel *> names;
        QList<AILabel *> confidences;
        QWidget *deleteButton = nullptr;
        QString iconFile;
    };

    bool makeChildRow(ChildRow &row, const QStringList &lines, const QString &confidence, int minWidth);
    void restoreBuiltLooks();
    void applyPendingBuiltLooks();
    // Gives the widget the style unless it has it already; true if it changed.
    bool setLook(QWidget *widget, const QString &styleSheet);
    void setRowIconLook(ChildRow &row, const QString &file);
    void setRootTitleLooks(bool selected);
    void setChildLabelLooks(ChildRow &row, bool selected);
    static QString rootFrameStyle(bool selected);
    QString rootTitleStyle(bool selected) const;
    QString rootConfidenceStyle(bool selected) const;
    QString rootHoverStyle(bool hovered) const;
    QString childLabelStyle(bool selected, bool confidence) const;
    static QString childFrameStyle(bool selected);
    QString childHoverStyle(bool hovered) const;
    ChildRow *childRow(QObject *frame);
    void makeHeader(const QString &title, const QString &confidence, int minWidth);
    QWidget *makeDeleteButton(QWidget *parent, QObject *owner, const QString &styleSheet);
    void setRowIcon(QLabel *icon, const QString &file);
    bool dark() const { return m_styleType != 0; }

    Lumafold::CLabel *m_flexibleLabel = nullptr;
    QLabel *m_tagIcon = nullptr;
    AILabel *m_titleLabel = nullptr;
    AILabel *m_headerConfidence = nullptr;
    bool m_expanded = true;
    QFrame *m_headerFrame = nullptr;
    QWidget *m_headerDelete = nullptr;
    QList<ChildRow> m_childRows;
    QList<int> m_groupIds;
    int m_styleType = 0;
    bool m_tagDeleteDisabled = false;
    QWidget *m_currentSelected = nullptr;
    // What the widgets were built for, which a refill must match.
    bool m_refillable = false;
    int m_builtStyle = 0;
    int m_builtMinWidth = -1;
    bool m_builtConfidence = false;
    // Built looks to give back on the next turn of the event loop.
    QHash<QWidget *, QString> m_pendingBuiltLooks;
    bool m_builtLooksQueued = false;
};

Q_DECLARE_METATYPE(MarkSiderSubctrl *)
Q_DECLARE_METATYPE(QFrame *)
