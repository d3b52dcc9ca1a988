#pragma once

#include "mark-editing/MarkRecordTypes.h"

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QString>
#include <QWidget>

class CDeleteMarkBtn;

// The transparent layer over the foreground picture of a comparison pair. It
// holds the picture's difference rectangles (at most kSlotCount), in
// fractions of the picture's size, and lets the user draw them with two
// clicks, select them by hovering, move them, drag a corner and delete them.
// Whatever is drawn, moved or selected here is reported with SelectRect so
// that the background picture shows it too; a rectangle finished on the
// background picture arrives through setSelectRect and becomes a mark here.
class CContrastPGOverly : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlotCount = 64;
    // Smallest side of a mark, in pixels of the picture (not of the widget).
    static constexpr int kMinimumSidePixels = 16;
    // How far from a corner (in widget pixels) the pointer takes that corner.
    static constexpr int kCornerReach = 8;

    enum EditState {
        StateIdle = 0,
        StateDrawing = 3,
        StateOnMark = 5,
        StateOnCorner = 6
    };

    explicit CContrastPGOverly(QWidget *parent = nullptr);

    // Pixel size of the picture shown; 0 x 0 when it failed to load, which
    // makes every rectangle too small.
    void setPictureSize(int width, int height);
    void setDataSetTagInfo(int markType, _DataSetTagInfo_ tagInfo);
    // Replaces all marks by the rectangles of the record.
    void setPicInfo(_DownloadPicInfo_ picInfo);
    void clearMark();
    // Writes the marks into the record's mark list, the current one first.
    bool getMarkInfo(_DownloadPicInfo_ &picInfo, QString &message);
    void selectNextMark();
    void deleteCurMark();
    // A rectangle of the background picture: shown while drawn (active), a
    // mark here once finished.
    void setSelectRect(_MarkRect_ rect);
    void setMousePos(float x, float y);
    void clearSelectRect();

    // State, for the owner and for checks.
    _MarkRect_ slotMark(int slot) const;
    int markCount() const;
    _MarkRect_ currentRect() const { return m_current; }
    int currentIndex() const { return m_currentIndex; }
    int editState() const { return m_editState; }
    bool isNoTarget() const { return m_noTarget; }
    MARK_POINT crosshair() const { return m_crosshair; }
    int pictureWidth() const { return m_pictureWidth; }
    int pictureHeight() const { return m_pictureHeight; }
    CDeleteMarkBtn *deleteButton() const { return m_deleteBtn; }

public slots:
    void HandleDeleteSelectMark(int index, QString strTagID, QString strItemID);

signals:
    void MarkSuccess();
    void ChangeMark();
    void DeleteAllMark();
    void SelectRect(_MarkRect_ rect);
    void MoveMousePos(MARK_POINT point);
    void ClearBGMark();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MARK_POINT toFraction(const QPoint &pos) const;
    bool bigEnough(const _MarkRect_ &rect) const;
    int freeSlot() const;
    void setCurrentIndex(int index);
    // Files the finished current rectangle into the free slot as the current
    // mark; false (and the rectangle dropped) when every slot is taken.
    bool commitCurrent();
    void hover(const MARK_POINT &point);
    void grabCorner();

    _MarkRect_ m_slots[kSlotCount];
    _MarkRect_ m_current;
    int m_currentIndex = -1;
    int m_editState = StateIdle;
    bool m_buttonHeld = false;
    MARK_POINT m_pressPoint;
    int m_pictureWidth = 1920;
    int m_pictureHeight = 1080;
    bool m_noTarget = false;
    MARK_POINT m_crosshair;
    int m_shapeKind = MARKTYPE_RECT;
    _DataSetTagInfo_ m_tagInfo;
    CDeleteMarkBtn *m_deleteBtn = nullptr;
};
