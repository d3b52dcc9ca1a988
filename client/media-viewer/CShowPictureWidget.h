#pragma once

// The display panel of one picture: the file fitted into the panel with the
// target overlay laid exactly over it, the zoom bar at the bottom while the
// pointer is over the panel, hand-mode dragging when zoomed in, and
// previous, next and large-picture buttons that only signal.

#include "media-viewer/CheckResultTypes.h"
#include "PictureDefine.h"

#include <QWidget>

#include <string>
#include <vector>

class COverlyWidget;
class CPictureOptWidget;
class QLabel;
namespace Lumafold {
class CIconPushButton;
}

class CShowPictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CShowPictureWidget(QWidget *parent = nullptr);

    // Loads and shows the picture; the path already shown is not read again
    // (only the zoom goes back to 100%).
    void setPicturePath(const std::string &path);
    void reloadPicture();
    void setKeepAspectRatio(bool keep);
    // The overlay's display mode; the zoom bar is allowed for marks and
    // regions of picture models.
    void setMarkType(int mode);
    void setZoomBarEnabled(bool enabled);
    void setTargets(const std::vector<CheckResInfo> &targets);
    void setPicInfo(const _DownloadPicInfo_ &picture);
    void setSelectedRegions(const std::vector<ResultRegion> &regions);
    void setHoverRegions(const std::vector<int> &selected, const std::vector<int> &hovered);
    void setShowTagText(bool show);
    void setToolsVisible(bool previous, bool next, bool largePicture);

    float zoomRate() const { return m_zoomRate; }
    bool zoomBarAllowed() const { return m_zoomBarAllowed; }

signals:
    void signalCatLargePic();
    void signalCatPrePic();
    void signalCatNextPic();
    void signalDownloadPic();

public slots:
    void slotEnlargeRate(float fRate);
    void slotMovePic(QPoint pos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void loadPicture(bool checkPath, const std::string &path);
    // Sizes label and overlay to the fitted size times the zoom and centres them.
    void placePicture();
    // Reads the stored file again, scaled to exactly the label's size.
    void rescaleFromFile();

    std::string m_path;
    int m_fittedWidth = 0;
    int m_fittedHeight = 0;
    bool m_keepAspect = true;
    float m_zoomRate = 1.0f;
    bool m_zoomBarAllowed = false;
    QLabel *m_picture = nullptr;
    COverlyWidget *m_overlay = nullptr;
    Lumafold::CIconPushButton *m_largeBtn = nullptr;
    Lumafold::CIconPushButton *m_preBtn = nullptr;
    Lumafold::CIconPushButton *m_nextBtn = nullptr;
    CPictureOptWidget *m_zoomBar = nullptr;
};
