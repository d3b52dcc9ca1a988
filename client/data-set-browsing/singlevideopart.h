#pragma once

#include "PictureDefine.h"

#include <QImage>
#include <QWidget>

namespace Lumafold {
class CLabel;
class CModalTipDialog;
}
class CVideoMaskWidget;

// One video of a video data set as a thumbnail: its cover above its file
// name; hovering a downloaded video shows play icon, duration and delete
// button. Every report carries the record's position (PicID).
class singlevideopart : public QWidget
{
    Q_OBJECT
public:
    explicit singlevideopart(QWidget *parent = nullptr);
    ~singlevideopart() override;

    void setVideoInfo(_DownloadPicInfo_ record);
    // Same, with the cover already read and scaled (off the GUI thread).
    void setVideoInfo(_DownloadPicInfo_ record, const QImage &cover);
    void resetVideoInfo();
    int getPicID() const { return m_record.PicID; }
    bool isInUse() const { return m_inUse; }
    bool hasVideoName() const { return m_named; }
    void setLabelPic(const QString &path);
    void setVideoName(const QString &name);

    QString shownName() const;
    bool hasCover() const;
    // "hh:mm:ss" of a duration in milliseconds; empty from 24 hours on.
    static QString durationText(int milliseconds);

signals:
    void signalPartClicked(int PicID);
    void signalDeleteBtnClicked(int PicID);

public slots:
    void slotsignalPartClicked();
    void slotsignalDelteBtnClicked();

protected:
    bool event(QEvent *event) override;

private:
    void applyRecord(const _DownloadPicInfo_ &record);
    void showCover(const QImage &cover);
    // The "cannot load" picture in place of a cover that did not download.
    void showCoverFailure();
    void setWrappedText(Lumafold::CLabel *label, const QString &text);

    Lumafold::CLabel *m_picLabel = nullptr;
    Lumafold::CLabel *m_nameLabel = nullptr;
    _DownloadPicInfo_ m_record;
    QString m_name;
    bool m_named = false;
    CVideoMaskWidget *m_overlay = nullptr;
    Lumafold::CModalTipDialog *m_deleteDialog = nullptr;
    bool m_inUse = false;
};
