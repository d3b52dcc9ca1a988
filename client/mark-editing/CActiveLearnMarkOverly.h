#pragma once

#include "mark-editing/MarkOverlayPointer.h"
#include "mark-editing/MarkSet.h"

#include "DataSetDefine.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

struct DeletedTag;
class QLabel;
class QPainter;
class QVBoxLayout;
namespace Lumafold {
class CScrollArea;
}
class CMarkLabelTips;

// The transparent layer over a picture on the marking page: it holds the
// picture's rectangles or quadrilaterals with their tags (or the no-target
// state), draws them, and turns the mouse into new, selected, moved and
// reshaped marks. Marks live in lists in drawing order; the mark in edit
// also lives in a working copy, which is drawn and saved while it is current.
class CActiveLearnMarkOverly : public QWidget, public MarkOverlayPointer
{
    Q_OBJECT
public:
    explicit CActiveLearnMarkOverly(QWidget *parent = nullptr);
    ~CActiveLearnMarkOverly() override;

    // Loads the marks of the picture's record (only those of the current shape).
    void setPicInfo(_DownloadPicInfo_ &picture);
    // Size of the picture in pixels at zoom 1; the minimum box size counts these.
    void setPictureSize(int width, int height);
    // Takes out the marks under a tag the platform deleted, marks and all:
    // no change of the user's, so no ChangeMark. True when one went.
    bool dropMarksUnder(const DeletedTag &tag);

    void setToolType(int tool) override;
    void setMarkType(MARKTYPE type) override;
    void setDataSetTagInfo(const _DataSetTagInfo_ &tags) override;
    void setSelectMarkTag(_MarkLabel_ tag) override;
    void refreshCurMarkTips() override;
    void clearMark() override;
    bool getMarkInfo(_DownloadPicInfo_ &picture, QString &message, bool checkTags) override;
    void setNoTarget(bool on) override;
    void setSelectMarks(QVector<int> &selected, QVector<int> &highlighted) override;
    void deleteMarksByIndex(QVector<int> &indices) override;
    void deleteMarkByIndex(int index) override;
    void setSelectTagState(bool open) override;
    bool isMarkEmpty() override;
    std::string getNoTargetLabelID() override;
    void getCurMark(int &kind, _MarkRect_ &rect, _MarkQuad_ &quad) override;
    void selectNextMark() override;
    void deleteSelectMarks() override;
    void cancelMark() override;
    void setPressCtrl(bool held) override;
    void setPressKey(bool held) override;
    void setDragPicture(bool on) override;
    bool copyMark(QString &json, QString &error) override;
    bool pasteMark(const QString &json, QString &error) override;
    void getSelectMarks(QVector<int> &selected, QVector<int> &hovered) override;
    void removeUntaggedCurMark() override;
    void setShowMarkText(bool show) override;

    // Shape helpers shared by the editors.
    static float minOfFour(float a, float b, float c, float d);
    static float maxOfFour(float a, float b, float c, float d);
    // Convex and clockwise on screen; with reorder a counter-clockwise one is
    // reversed in place. Equal or collinear corners fail.
    static bool isQuadConvex(_MarkQuad_ &quad, bool reorder);
    static bool quadCornersDistinct(const _MarkQuad_ &quad);

    // Read access for the panes and tests.
    const std::vector<_MarkRect_> &rects() const { return m_marks.rects; }
    const std::vector<_MarkQuad_> &quads() const { return m_marks.quads; }
    bool isNoTarget() const { return m_noTarget; }
    int currentIndex() const { return m_marks.curIndex; }
    int hoveredIndex() const { return m_hoverIndex; }
    const QList<CMarkLabelTips *> &tipRows() const { return m_tipRows; }
    // The captions (tag text blocks) the last paint drew, in drawing order.
    const std::vector<QRect> &captionRects() const { return m_captionRects; }
    Lumafold::CScrollArea *tagTipPanel() const { return m_scrollArea; }
    QString hintText() const { return QString::fromStdString(m_hintText); }

signals:
    void MarkError(int code);
    void MarkSuccess();
    void DeleteAllMark();
    void SignalSelectTag();
    void ChangeMark(bool bDeleteTag = false);
    void movePicWidget(QPoint offset);
    void signalSelectHoverRegion();
    void signalSaveRegion();

public slots:
    void HandleDeleteMark(int index, QString strTagID, QString strItemID);
    void HandleDeleteSelectMark(int index, QString strTagID, QString strItemID);
    void SlotDeleteScorllAreaTag(int index, QString strTagID, QString strItemID);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct TextRow
    {
        int width = 0;
        QString text;
        _MarkLabelItem_ item;
    };

    int count() const;
    bool validPosition(int position) const;
    // The current mark, if any, stops being current, and none is.
    void releaseCurrent();
    QPoint toPixel(float x, float y) const;
    QPoint tipAnchorOfQuad(const _MarkQuad_ &quad) const;
    QPoint tipAnchorOfRect(const _MarkRect_ &rect) const;
    QPoint currentTipAnchor() const;
    const _MarkLabel_ &editedTag() const;
    _MarkLabel_ &editedTag();
    bool editedValid() const;
    void normalisedPoint(const QPoint &pos, float &x, float &y) const;
    _MarkLabel_ noTargetTag() const;
    void fillMarkTagName(_MarkLabel_ &tag) const;
    bool isTagComplete(const _MarkLabel_ &tag) const;
    void deleteMarkAt(int position);
    void setCursorShape(int shape);
    void showPointerCursor(Qt::CursorShape shape) override;
    void movePicture(const QPoint &offset) override;
    void checkAllMarksDeleted();
    void resetAfterDeletion();

    // Mouse.
    int hitTestRect(float x, float y) const;
    int hitTestQuad(float x, float y) const;
    static bool pointInRect(float x, float y, const _MarkRect_ &rect);
    static bool pointInQuad(float x, float y, const _MarkQuad_ &quad);
    int hitRectAnchor(const QPoint &point, const _MarkRect_ &rect) const;
    int hitQuadCorner(const QPoint &point, const _MarkQuad_ &quad) const;
    bool isRectLargeEnough(const _MarkRect_ &rect) const;
    void checkQuadInProgress(_MarkQuad_ &quad) const;
    static void keepRectInside(_MarkRect_ &rect);
    static void keepQuadInside(_MarkQuad_ &quad);
    void pressDraw(float x, float y);
    void pressSelect();
    void moveDraw();
    void moveSelect(float x, float y, const QPoint &pos);
    void releaseSelect(float x, float y);

    // Tag tip panel.
    void showTagTip(int left, int top, const _MarkLabel_ &tag, bool rebuild);
    void refreshTagTip();
    void clearTagTipRows();
    void addTagTipRow(int index, int mode, const QString &text, const _MarkLabelItem_ &item);
    void hideTagTip();

    // Painting.
    // A mark as one paint draws it, with the place of its caption.
    struct PaintedMark
    {
        const _MarkRect_ *rect = nullptr;
        const _MarkQuad_ *quad = nullptr;
        int state = 1;
        Qt::PenStyle style = Qt::SolidLine;
        QPoint caption;
    };
    // The marks in drawing order (tag names filled in), their captions
    // placed so that none covers another caption or another mark.
    std::vector<PaintedMark> paintedMarks(int editedState);
    // The size of a mark's caption as drawn; empty when it shows none.
    QSize captionSize(const _MarkLabel_ &tag, int state) const;
    void drawRectMark(QPainter &painter, const _MarkRect_ &rect, int state, Qt::PenStyle style,
                      const QPoint &captionAt);
    void drawQuadMark(QPainter &painter, const _MarkQuad_ &quad, int state, const QPoint &captionAt);
    void drawMarkText(QPainter &painter, const QPoint &at, const _MarkLabel_ &tag, int state);
    std::vector<TextRow> buildTextRows(const _MarkLabel_ &tag, const QFont &font) const;
    static QString elideTagText(const QString &text);
    void drawTextRow(QPainter &painter, int x, int y, const TextRow &row, int state);
    void drawHintBox(QPainter &painter, const QString &text, float x, float y, const QColor &colour);
    int markState(int position) const;
    QPoint textBlockPosition(int left, int top, int width, int height) const;

    _DataSetVerInfo_ m_dataSet;
    int m_toolType = 1;
    MarkSet m_marks;
    int m_hoverIndex = -1;
    int m_editState = 0;
    int m_anchor = 0;
    QColor m_colours[11];
    QFont m_markFont;  // of the tag text blocks, made once
    QImage m_anchorSelected;
    QImage m_anchorNormal;
    bool m_leftDown = false;
    float m_pressX = 0.0f;
    float m_pressY = 0.0f;
    int m_dragCorner = -1;
    int m_picWidth = 1920;
    int m_picHeight = 1080;
    bool m_noTarget = false;
    _DataSetTagInfo_ m_tagInfo;
    bool m_tagChooserOpen = false;
    QLabel *m_noTargetLabel = nullptr;
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    std::string m_hintText;
    bool m_showText = true;
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    QWidget *m_scrollContents = nullptr;
    QVBoxLayout *m_tipLayout = nullptr;
    QList<CMarkLabelTips *> m_tipRows;
    std::vector<QRect> m_captionRects;
    bool m_ctrlHeld = false;
    std::map<int, int> m_selection;
    std::map<int, int> m_highlight;
    QCursor m_rectCursor;
    QCursor m_quadCursor;
    std::map<int, QCursor> m_cursorTable;
};
