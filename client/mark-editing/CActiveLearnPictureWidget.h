#pragma once

#include "mark-editing/CMarkWidgetTransParent.h"

#include "PictureDefine.h"

#include <QWidget>

#include <string>

class QLabel;
class CActiveLearnMarkOverly;

// A picture with its mark overlay on top; the overlay always covers the
// whole widget, so zooming is resizing this widget.
class CActiveLearnPictureWidget : public QWidget, public CMarkWidgetTransParent
{
    Q_OBJECT
public:
    explicit CActiveLearnPictureWidget(QWidget *parent = nullptr);

    // Hands the record's marks to the overlay (when marks are shown), loads the
    // picture and fits it into width x height; writes the fitted size back.
    void setPicInfo(const _DownloadPicInfo_ &info, int &width, int &height);
    // Fits the current picture into width x height again; the marks stay as edited.
    void refitPicture(int &width, int &height);
    // Shows a picture file as it is, without touching the marks.
    void loadPictureFile(const std::string &path);
    void setShowMark(bool show);
    CActiveLearnMarkOverly *markOverly() const { return m_overlay; }

signals:
    void signalChangeEnlargeRate(bool bEnlarge, int x, int y);
    void signalChangeMarkMode();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_picture = nullptr;
    CActiveLearnMarkOverly *m_overlay = nullptr;
    std::string m_path;
    bool m_showMark = true;
    _DownloadPicInfo_ m_info;
};
