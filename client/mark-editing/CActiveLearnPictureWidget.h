#pragma once

#include "mark-editing/CMarkWidgetTransParent.h"

#include "PictureDefine.h"

#include <QFutureWatcher>
#include <QImage>
#include <QSize>
#include <QWidget>

#include <string>
#include <vector>

class CActiveLearnMarkOverly;

// A picture with its mark overlay on top; the overlay always covers the
// whole widget, so zooming is resizing this widget. The picture is decoded
// once at its fitted size; a copy at full detail for zooming in is decoded
// in the background. A zoom step only repaints the visible part from these.
class CActiveLearnPictureWidget : public QWidget, public CMarkWidgetTransParent
{
    Q_OBJECT
public:
    explicit CActiveLearnPictureWidget(QWidget *parent = nullptr);
    ~CActiveLearnPictureWidget() override;

    // Hands the record's marks to the overlay (when marks are shown), loads the
    // picture and fits it into width x height; writes the fitted size back.
    void setPicInfo(const _DownloadPicInfo_ &info, int &width, int &height);
    // Fits the current picture into width x height again; the marks stay as edited.
    void refitPicture(int &width, int &height);
    // Shows a picture file as it is, without touching the marks.
    void loadPictureFile(const std::string &path);
    void setShowMark(bool show);
    CActiveLearnMarkOverly *markOverly() const { return m_overlay; }
    // Blocks until the fitted picture and the full-detail copy are decoded
    // (benchmarks and tests).
    void waitForDetail();

signals:
    void signalChangeEnlargeRate(bool bEnlarge, int x, int y);
    void signalChangeMarkMode();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showImage(const QImage &image, const QSize &displaySize);
    void clearImage();
    void startDetail(const QString &path, const QSize &most);
    void launchDetail();
    // The watched decode is of the copy now wanted.
    bool detailDecodeIsCurrent() const;
    // Takes the fitted picture whose decode refitPicture started, waiting
    // for it when it is still being decoded.
    void finishFit();
    // Lets the fitted decode in flight finish unseen.
    void dropFit();

    QImage m_image;          // decoded at the size shown when it was loaded
    QImage m_detail;         // full detail (up to the largest zoom), for zooming in
    QSize m_displaySize;     // where the picture is drawn, from the top left
    QString m_imagePath;
    QFuture<QImage> m_fit;   // the fitted decode in flight, of m_fitPath at m_fitSize
    QString m_fitPath;
    QSize m_fitSize;
    QFutureWatcher<QImage> m_detailWatcher;
    std::vector<QFuture<QImage>> m_pendingDetails;
    QString m_detailPath;
    QSize m_detailMost;      // the bound the copy was decoded within
    bool m_detailDue = false;          // the copy is wanted but not yet being decoded
    bool m_detailLaunchQueued = false;
    int m_detailGeneration = 0;        // counts the copies wanted
    int m_launchedGeneration = 0;      // the one being decoded
    CActiveLearnMarkOverly *m_overlay = nullptr;
    std::string m_path;
    bool m_showMark = true;
    _DownloadPicInfo_ m_info;
};
