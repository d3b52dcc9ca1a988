/*
 * Declares the two nested widgets that show a video frame: an outer view that handles fitting,
 * zooming and panning, and an inner one that keeps a picture label and the mark canvas aligned.
 * The outer view turns its area and zoom rate into a geometry for the inner one. Mark calls are
 * handed inward to the canvas, and the canvas's signals are repeated outward, so a page can
 * connect to the outer view alone. The fitted size is worked out when a picture is set and again
 * whenever the view is resized.
 */
#pragma once

#include "mark-editing/CMarkWidgetTransParent.h"
#include "tags/SelectTagType.h"
#include "video-marking/VideoMarkTypes.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <string>

class MainMarkVideoWidget;
class QLabel;
namespace Lumafold {
class CIconPushButton;
}

// Holds the picture of one frame in a label and lays the mark canvas exactly
// over it, so the canvas has the size of the shown picture.
class MarkVideoFrame : public QWidget, public CMarkWidgetTransParent
{
    Q_OBJECT

public:
    explicit MarkVideoFrame(QWidget *parent = nullptr);
    ~MarkVideoFrame() override;

    MainMarkVideoWidget *canvas() const { return m_canvas; }
    QLabel *pictureLabel() const { return m_label; }

    void setTagInfo(const _DataSetTagInfo_ &info);
    void setVideoMode(bool on);
    void setMarkEnable(bool on);
    void setVedioFrameInfo(const VedioFrameInfo &info, long lDataSetID);
    void setShownMarks(const _SingleFrameMark_ &marks);
    void setCurMarkTag(const _MarkLabel_ &tag, int behaviourNo);
    bool getShownMarks(_SingleFrameMark_ &marks, QString &error) const;
    void removeShownBehavior(const std::string &tagID, int behaviourNo);
    void setImageSize(int width, int height);

    // On entry width x height is the box to fit into; on success they become
    // the fitted size.
    bool loadPicture(const std::string &path, int *width, int *height);
    // Same as loadPicture, except that a file that cannot be opened leaves the canvas's image size
    // alone; used when the view is resized.
    bool reloadPicture(const std::string &path, int *width, int *height);

    void setToolType(int tool) override;
    void setMarkType(MARKTYPE type) override;
    void clearMark() override;
    void setNoTarget(bool on) override;
    void setSelectTagState(bool open) override;

signals:
    void signalChangeEnlargeRate(bool bEnlarge, int x, int y);
    void signalChangeMarkMode();
    void ChangeMark();
    void MarkSuccess();
    void DeleteAllMark();
    void selectTag(SelectTagType type, int behaviorId, QString tagId);
    void movePicWidget(QPoint offset);
    void signalFrameMarkChange();
    void signalDeleteMark();
    void signalDeleteSelectRegion();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool showPicture(const std::string &path, int *width, int *height, bool reload);

    QLabel *m_label = nullptr;
    MainMarkVideoWidget *m_canvas = nullptr;
    // UTF-8 path of the last picture asked for, kept even if it failed to load; resizeEvent reads
    // it again.
    std::string m_path;
    // Size of the decoded picture in its own pixels, before it is fitted.
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};

// The frame view of the video marking page: fits the frame picture into its
// area, keeps it centred, zooms it by steps of two between a quarter and four
// times, pans it, and offers buttons to the previous and next frame.
class MarkVideo : public QWidget, public CMarkWidgetTransParent
{
    Q_OBJECT

public:
    // Both limits are powers of two, so steps of two from 1 land on them exactly.
    static constexpr float kMinRate = 0.25f;
    static constexpr float kMaxRate = 4.0f;

    explicit MarkVideo(QWidget *parent = nullptr);
    ~MarkVideo() override;

    MarkVideoFrame *holder() const { return m_holder; }
    MainMarkVideoWidget *canvas() const;
    float zoomRate() const { return m_rate; }
    // Size at rate 1; multiply by zoomRate for the size on screen.
    QSize fittedSize() const { return QSize(m_fittedWidth, m_fittedHeight); }

    void setTagInfo(const _DataSetTagInfo_ &info);
    void setVideoMode(bool on);
    void setMarkEnable(bool on);
    void setShownMarks(const _SingleFrameMark_ &marks);
    void setCurMarkTag(const _MarkLabel_ &tag, int behaviourNo);
    bool getShownMarks(_SingleFrameMark_ &marks, QString &error) const;
    void removeShownBehavior(const std::string &tagID, int behaviourNo);
    void setVedioFrameInfo(const VedioFrameInfo &info, long lDataSetID);
    void setFramePicture(const QString &path);
    void clearMarks();
    void setPreNextBtnVisible(bool visible);
    void resetZoom();
    // Puts a picture larger than the area at its top-left corner, unlike zoomStepCentred.
    void zoomStep(bool bEnlarge);
    void zoomStepCentred(bool bEnlarge);

    void setToolType(int tool) override;
    void setMarkType(MARKTYPE type) override;
    void setNoTarget(bool on) override;
    void setSelectTagState(bool open) override;
    void setPressCtrl(bool held) override;

public slots:
    void SlotMovePicture(QPoint movePos);
    void SlotEnlargePicture(bool bEnlarge, int x, int y);

signals:
    void signalCatPrePic();
    void signalCatNextPic();
    void signalEnlargeRateChange(float rate);
    void ChangeMark();
    void MarkSuccess();
    void DeleteAllMark();
    void selectTag(SelectTagType type, int behaviorId, QString tagId);
    void signalChangeMarkMode();
    void signalFrameMarkChange();
    void signalDeleteMark();
    void signalDeleteSelectRegion();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Returns false and changes nothing when the step would pass a limit; on true the caller must
    // still set the holder's geometry.
    bool stepRate(bool bEnlarge);
    QSize zoomedSize() const;
    void centre();

    QString m_path;
    MarkVideoFrame *m_holder = nullptr;
    Lumafold::CIconPushButton *m_prevBtn = nullptr;
    Lumafold::CIconPushButton *m_nextBtn = nullptr;
    float m_rate = 1.0f;
    // Holds the whole area while no picture could be loaded.
    int m_fittedWidth = 0;
    int m_fittedHeight = 0;
    // Wheel zooming works only while this is set; the owner must clear it when the key is
    // released.
    bool m_ctrlHeld = false;
};
