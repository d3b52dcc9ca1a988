#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QSet>
#include <QVariant>

class QFlowLayout;

namespace Lumafold {
class CScrollArea;
}

// A scroll frame that lays its caller's widgets out in a wrapping flow. It
// never deletes them: it places, hides and lists them.
class AIMultipleShowFrame : public QFrame
{
    Q_OBJECT

public:
    explicit AIMultipleShowFrame(QWidget *parent = nullptr);

    void addShowWidget(QWidget *widget, const QVariant &value);
    void clearShowWidgets();
    void refreshShowWidgets();
    void setMaxHeight(int height) { m_maxHeight = height; }
    int widgetCount() const { return m_widgets.size(); }
    QFlowLayout *flowLayout() const { return m_flowLayout; }
    // The widget that holds the flow: widgets made on it are added without
    // being moved (and styled) again.
    QWidget *showParent() const;

private:
    void initUi();
    int contentHeight() const;
    void updateHeight();

    QList<QPair<QWidget *, QVariant>> m_widgets;
    QSet<QWidget *> m_members;
    QFlowLayout *m_flowLayout = nullptr;
    int m_maxHeight = -1;
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    QFrame *m_contentFrame = nullptr;
    bool m_heightUpdatePending = false;
};
