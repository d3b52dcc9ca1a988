#pragma once

#include "mark-editing/CMarkWidgetTransParent.h"

#include "PictureDefine.h"

#include <QPoint>
#include <QWidget>

namespace Lumafold {
class CIconPushButton;
}
class CActiveLearnPictureWidget;
struct DeletedTag;

// The picture pane of the picture marking page: the picture fitted into the
// pane, zoomed in steps of two between 0.25 and 4, with previous and next
// buttons at its sides. Mark operations go to the picture's overlay.
class CActiveLearnCutPictureWidget : public QWidget, public CMarkWidgetTransParent
{
    Q_OBJECT
public:
    explicit CActiveLearnCutPictureWidget(QWidget *parent = nullptr);

    void showPicture(const _DownloadPicInfo_ &info);
    void showPictureFile(const QString &path);
    void setShowMark(bool show);
    void zoomPicture(bool bEnlarge);
    void resetZoom();
    void setPressCtrl(bool held) override;
    // The overlay's marks under a tag the platform deleted go; true when one went.
    bool dropMarksUnder(const DeletedTag &tag);

    float zoomRate() const { return m_zoomRate; }
    CActiveLearnPictureWidget *pictureWidget() const { return m_pictureWidget; }

signals:
    void signalCatPrePic();
    void signalCatNextPic();
    void MarkSuccess();
    void DeleteAllMark();
    void SignalSelectTag();
    void ChangeMark(bool bDeleteTag = false);
    void signalSelectHoverRegion();
    void signalSaveRegion();
    void signalEnlargeRateChange(float rate);
    void signalChangeMarkMode();

public slots:
    void SlotMovePicture(QPoint movePos);
    void SlotEnlargePicture(bool bEnlarge, int x, int y);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void centrePicture();
    bool acceptStep(bool bEnlarge);

    float m_zoomRate = 1.0f;
    Lumafold::CIconPushButton *m_previous = nullptr;
    Lumafold::CIconPushButton *m_next = nullptr;
    CActiveLearnPictureWidget *m_pictureWidget = nullptr;
    int m_fitWidth = 0;
    int m_fitHeight = 0;
    _DownloadPicInfo_ m_info;
    bool m_ctrlHeld = false;
};
