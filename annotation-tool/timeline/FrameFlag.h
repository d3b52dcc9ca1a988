#pragma once

#include "SliceItemBase.h"

class QMenu;
class SliceScene;

// One annotated frame on the track: a small diamond. Hovering shows the
// frame and its target count; a left press selects (through the scene), a
// double click seeks, the right button selects and opens the "删除" menu.
class FrameFlag : public SliceItemBase
{
    Q_OBJECT
public:
    FrameFlag(const SliceInfo &info, QObject *parentObject, int type);
    ~FrameFlag() override;

    // The tool tip text of the flag.
    QString ToolTipText() const;
    // The menu with its one entry "删除".
    QMenu *ContextMenu();

    QRectF boundingRect() const override;
    bool DrawItem(QPainter *painter) override;

    int m_frame = -1;
    int m_targetCount = 0;
    int m_type;
    bool m_hovered = false;
    bool m_selected = false;
    QString m_picturePath;

signals:
    void Sig_DeleteFrameInfo(ulong frame);
    void Sig_FramePressed(ulong frame);

public slots:
    void slotRemoveItem();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    SliceScene *m_scene;
    QMenu *m_menu = nullptr;
};
