#pragma once

#include "PictureDefine.h"

#include <QWidget>

class AILabel;
class QGridLayout;
namespace Lumafold {
class CLabel;
}

// The small tile on the video marking page: the cover of the open video with
// "切换视频" over it; a click on the label asks for another video.
class videoSwitchWidget : public QWidget
{
    Q_OBJECT

public:
    explicit videoSwitchWidget(QWidget *parent = nullptr);
    ~videoSwitchWidget() override;

    void setVideoFile(_DownloadPicInfo_ record);
    void setLabelPic(const QString &path);

    const _DownloadPicInfo_ &videoFile() const { return m_video; }
    Lumafold::CLabel *pictureLabel() const { return m_piclabel; }
    AILabel *switchLabel() const { return m_switchLabel; }

signals:
    void Clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QGridLayout *m_gridLayout = nullptr;
    Lumafold::CLabel *m_piclabel = nullptr;
    _DownloadPicInfo_ m_video;
    AILabel *m_switchLabel = nullptr;
};
