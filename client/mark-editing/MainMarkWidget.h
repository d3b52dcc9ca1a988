#pragma once

#include "mark-editing/MarkRecordTypes.h"
#include "mark-editing/MarkSet.h"

#include "DataSetDefine.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class CDeleteMarkBtn;
class QPainter;

// The small mark editor of the auto-mark confirmation: a transparent layer
// stretched over the picture with up to 64 rectangles or quadrilaterals in
// fixed slots, normalised to the picture. Hovering lifts a mark into the mark
// in edit, which the mouse then moves or reshapes; edits are written back to
// the slot on release.
class MainMarkWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlotCount = 64;

    explicit MainMarkWidget(QWidget *parent = nullptr);

    // markType: 1 rectangles, 2 quadrilaterals; a change of shape drops every mark.
    void setDataSetTagInfo(int markType, const _DataSetTagInfo_ &tags);
    void setPicInfo(_DownloadPicInfo_ picture);
    // Picture size in picture pixels; 0 x 0 lets no new rectangle pass.
    void setPicSize(int width, int height);
    void setSelectMarkTag(_MarkLabel_ tag);
    void setNoTarget(bool on);
    void clearMark();
    bool getMarkInfo(_DownloadPicInfo_ &picture, QString &message, bool check);
    void selectNextMark();
    void deleteCurMark();

    // Where a point lies against the line through (x1, y1) and (x2, y2):
    // 1 above, 2 on, 3 below; for a vertical line 5 on, 6 right, 4 left.
    static int classifyPointToLine(float x1, float y1, float x2, float y2, float x, float y);

    // Read access for the owner and tests.
    int markType() const { return m_marks.shape; }
    int currentIndex() const { return m_marks.curIndex; }
    bool noTarget() const { return m_noTarget; }
    const _MarkRect_ &rectAt(int slot) const { return m_marks.rects[static_cast<size_t>(slot)]; }
    const _MarkQuad_ &quadAt(int slot) const { return m_marks.quads[static_cast<size_t>(slot)]; }
    const _MarkRect_ &editRect() const { return m_marks.editRect; }
    const _MarkQuad_ &editQuad() const { return m_marks.editQuad; }

public slots:
    void HandleDeleteSelectMark(int index, QString strTagID, QString strItemID);
    void HandleDeleteMark(int index, QString strTagID, QString strItemID);

signals:
    void MarkError(int code);
    void MarkSuccess();
    void DeleteAllMark();
    void ChangeMark();
    void SelectRect(_MarkRect_ rect);
    void MoveMousePos(MARK_POINT point);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Style
    {
        QColor outline;
        int width = 2;
        QColor fill;
    };

    bool isRectMode() const { return m_marks.isRect(); }
    MARK_POINT toNormal(const QPoint &pos) const;
    int toPixelX(float x) const;
    int toPixelY(float y) const;
    bool rectContains(const _MarkRect_ &rect, const MARK_POINT &point) const;
    bool quadContains(const _MarkQuad_ &quad, const MARK_POINT &point) const;
    bool largeEnough(const _MarkRect_ &rect) const;
    static bool quadValid(const _MarkQuad_ &quad);
    int freeSlot() const;
    void lowerCurrent();
    void liftSlot(int slot);
    bool isFlatTagKind() const;
    bool isTreeTagKind() const;
    bool tagValid(const _MarkLabel_ &tag) const;
    void makeNoTargetMark();
    bool anyMarkLeft() const;
    void deleteSlot(int index, bool report);
    void hover(const MARK_POINT &point);
    void releaseRect(const MARK_POINT &point);
    void releaseMove(const MARK_POINT &point);
    void finishQuad(const MARK_POINT &point);
    void drawRect(QPainter &painter, const _MarkRect_ &rect, const Style &style, bool withButton);
    void drawQuad(QPainter &painter, const _MarkQuad_ &quad, const Style &style, bool withButton);
    void drawLabel(QPainter &painter, const QString &text, const QRect &box, bool withButton);
    int labelTextWidth(const QString &text) const;

    // The slots: kSlotCount rectangles and as many quadrilaterals.
    MarkSet m_marks;
    int m_editState = 0;
    bool m_buttonDown = false;
    MARK_POINT m_pressPoint;
    int m_grabbedCorner = -1;
    int m_picWidth = 1920;
    int m_picHeight = 1080;
    bool m_noTarget = false;
    _DataSetTagInfo_ m_tags;
    // Proposed marks beyond the slots: not edited here, handed back as they
    // came so that saving the picture keeps them.
    std::vector<_PicMark_> m_beyondSlots;
    CDeleteMarkBtn *m_deleteButton = nullptr;
    Style m_normal;
    Style m_selected;
    QColor m_labelColour;
};
