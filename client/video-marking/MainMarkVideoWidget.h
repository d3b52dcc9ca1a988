/*
 * Holds one frame's boxes in a single vector and lets the page load, read and edit them. The page
 * uses the canvas's own setters and getters, while mark-editing code goes through the overrides of
 * the second base class, MarkOverlayPointer. Mouse input arrives in the protected Qt handlers, and
 * signals carry news outwards, so the canvas needs no pointer to its listeners. The current and
 * hovered boxes are remembered as plain positions in that vector, with -1 as the starting value,
 * so code that changes the vector must keep those positions in step.
 */
#pragma once

#include "mark-editing/MarkOverlayPointer.h"
#include "tags/SelectTagType.h"
#include "video-marking/VideoMarkTypes.h"

#include <QCursor>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QVector>
#include <QWidget>

#include <map>
#include <string>

// Forward declarations are enough here because these types appear only as pointers or references;
// code that uses their members needs the full headers.
class CDeleteMarkBtn;
class QJsonObject;
class QLabel;

// The transparent canvas over one video frame: its boxes, each with a tag
// and a behaviour number, drawn, picked, moved, resized, deleted, copied and
// pasted. Coordinates are fractions of the frame; the frame's pixel size only
// sets the smallest box (16 x 16 frame pixels, whatever the zoom).
class MainMarkVideoWidget : public QWidget, public MarkOverlayPointer
{
    Q_OBJECT

public:
    // The values have gaps and are held and returned as plain int, so compare editState() with
    // these names and don't treat the states as consecutive.
    enum EditState
    {
        EditIdle = 0,
        EditStartSet = 3,
        EditOverBox = 5,
        EditOnAnchor = 6
    };
    // Because boxes are stored as fractions, the limit depends on the frame size: at 1920 x 1080
    // it is 16/1920, about 0.0083, across and 16/1080, about 0.0148, down.
    static constexpr int kMinBoxPixels = 16;

    explicit MainMarkVideoWidget(QWidget *parent = nullptr);
    ~MainMarkVideoWidget() override;

    // ---- The canvas's own operations ----
    void setTagInfo(const _DataSetTagInfo_ &info);
    void setVideoMode(bool on);
    // Only stores the flag; it neither repaints nor ends an edit already under way.
    void setMarkEnable(bool on) { m_editable = on; }
    void setVedioFrameInfo(const VedioFrameInfo &info, long lDataSetID);
    void setShownMarks(const _SingleFrameMark_ &marks);
    bool getShownMarks(_SingleFrameMark_ &marks, QString &error) const;
    void setCurMarkTag(const _MarkLabel_ &tag, int behaviourNo);
    void removeShownBehavior(const std::string &tagID, int behaviourNo);
    void setImageSize(int width, int height);

    // ---- The mark-editing interface ----
    void setToolType(int tool) override;
    void setMarkType(MARKTYPE type) override;
    void clearMark() override;
    void setNoTarget(bool on) override;
    void setSelectTagState(bool open) override { m_tagChoiceOpen = open; }
    void getCurMark(int &kind, _MarkRect_ &rect, _MarkQuad_ &quad) override;
    void deleteSelectMarks() override;
    void cancelMark() override;
    void setPressCtrl(bool held) override;
    void setDragPicture(bool on) override { m_handMode = on; }
    bool copyMark(QString &json, QString &error) override;
    // The behaviour map is taken by value, so changes made to it while pasting don't reach the
    // caller's map.
    bool pasteVideoMark(const QString &json, std::map<int, int> behaviours, QString &error) override;
    void removeUntaggedCurMark() override;
    void setWarnBehaviorIDs(const std::map<int, int> &behaviours) override;
    // Replaces whatever the caller's vector held and leaves the canvas's own list as it was, so
    // reading twice with no change between gives the same numbers.
    void getDeletedBehaviorIDs(QVector<int> &behaviours) override { behaviours = m_deletedBehaviors; }
    void selectMarkByBehaviorID(int behaviour) override;

    // The tag object of one box in clipboard text.
    bool markTagInfoToJson(const _MarkLabel_ &tag, QJsonObject &object, QString &error) const;
    bool jsonToMarkTagInfo(const QJsonObject &object, _MarkLabel_ *tag, QString &error) const;

    // ---- State, for the page and for checks ----
    const QVector<_MarkRect_> &boxes() const { return m_boxes; }
    int currentIndex() const { return m_currentIndex; }
    int hoverIndex() const { return m_hoverIndex; }
    int editState() const { return m_editState; }
    int toolType() const { return m_tool; }
    bool isNoTarget() const { return m_noTarget; }
    bool isTagChoiceOpen() const { return m_tagChoiceOpen; }
    bool isEditable() const { return m_editable; }
    // QMap returns its keys in ascending order, so the result doesn't show the order in which
    // entries were added.
    QList<int> selection() const { return m_selection.keys(); }
    // This is the frame's size in pixels, not the widget's size on screen.
    QSize imageSize() const { return QSize(m_imageWidth, m_imageHeight); }
    // A reference to the live member, so its contents can change with later edits; copy it to keep
    // a snapshot.
    const _MarkRect_ &workingBox() const { return m_working; }
    std::string noTargetTagId() const { return m_noTargetTagId; }
    // The box the select tool picks at a normalised point, -1 for none.
    int pickBox(float x, float y) const;
    bool isLargeEnough(const _MarkRect_ &box) const;

signals:
    void MarkError(int code);
    void ChangeMark();
    void MarkSuccess();
    void DeleteAllMark();
    void selectTag(SelectTagType type, int behaviorId, QString tagId);
    void movePicWidget(QPoint offset);
    void signalFrameMarkChange();
    void signalDeleteMark();
    void signalDeleteSelectRegion();

public slots:
    void HandleDeleteSelectMark(int index, QString strTagID, QString strItemID);
    void HandleDeleteMark(int index, QString strTagID, QString strItemID);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Style
    {
        Normal,
        Hover,
        Highlight
    };

    QPointF normalised(const QPoint &pos) const;
    void applyCursor(Qt::CursorShape shape);
    // Whether a press (or release) is not the canvas's to handle: the tag
    // chooser is open, the right button, the hand, or no marks are taken.
    bool leavesButton(QMouseEvent *event, bool press);
    void showPointerCursor(Qt::CursorShape shape) override { applyCursor(shape); }
    // Moves nothing itself: the offset goes out as a signal, and the picture shifts only if a
    // connected receiver acts on it.
    void movePicture(const QPoint &offset) override { emit movePicWidget(offset); }
    // Rejects the -1 used for no box as well as positions past the end. With three boxes, 0 to 2
    // pass while -1 and 3 fail; with none, every index fails.
    bool validIndex(int index) const { return index >= 0 && index < m_boxes.size(); }
    void dropCurrent();
    // Taking an entry out of a vector moves the later ones down a place: with boxes 0, 1 and 2,
    // removing 1 puts the old 2 at 1, so an index saved earlier may then mean another box.
    void removeAt(int index);
    void hoverSearch();
    int anchorAt(const QPointF &p) const;
    void refreshTagName(_MarkLabel_ &tag) const;
    bool isTagValid(const _MarkLabel_ &tag) const;
    void drawBox(QPainter &painter, const _MarkRect_ &box, Style style, bool dotted, bool anchors);
    void drawLabel(QPainter &painter, const _MarkRect_ &box, const QRect &rect, Style style);
    void drawHint(QPainter &painter);
    // Being const, it can't add to m_boxes; the box comes back through the reference, with keep
    // reported separately from the bool result.
    bool readPastedBox(const QJsonObject &entry, _MarkRect_ &box, bool &keep, QString &error) const;

    int m_tool = 1;
    int m_markKind = MARKTYPE_RECT;
    bool m_editable = true;
    QVector<_MarkRect_> m_boxes;
    int m_currentIndex = -1;
    int m_hoverIndex = -1;
    bool m_ctrlHeld = false;
    QMap<int, int> m_selection;
    _MarkRect_ m_working;
    int m_editState = EditIdle;
    bool m_pressed = false;
    QPointF m_pressPoint;
    // The non-zero starting size gives fraction-to-pixel sums a usable frame before setImageSize
    // is called.
    int m_imageWidth = 1920;
    int m_imageHeight = 1080;
    bool m_noTarget = false;
    std::string m_noTargetTagId;
    _DataSetVerInfo_ m_dataSet;
    _DataSetTagInfo_ m_tags;
    int m_mode = 1;
    bool m_tagChoiceOpen = false;
    int m_anchor = 0;
    QPointF m_lastMouse;
    QString m_hintText;
    std::map<int, int> m_warned;
    QVector<int> m_deletedBehaviors;

    CDeleteMarkBtn *m_deleteBtn = nullptr;
    QLabel *m_noTargetLabel = nullptr;
    QCursor m_drawCursor;
    QCursor m_quadCursor;
    QMap<int, QCursor> m_cursorTable;
    QPixmap m_anchorSelected;
    QPixmap m_anchorNormal;
    QPixmap m_alarm;
};
