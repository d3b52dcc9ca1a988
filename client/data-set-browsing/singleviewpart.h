#pragma once

#include "PictureDefine.h"

#include <QFrame>
#include <QImage>

namespace Lumafold {
class CLabel;
class CModalTipDialog;
}
class CPictureMaskWidget;
class CSelectMaskWidget;
class QFontMetrics;

// One thumbnail of the picture flow: the picture scaled into 248 x 132 and
// its name below, broken into lines. Every report carries the record's PicID.
class singleviewpart : public QFrame
{
    Q_OBJECT
public:
    explicit singleviewpart(QWidget *parent = nullptr);
    ~singleviewpart() override;

    // Size of the picture area; pictures are scaled into it.
    static QSize pictureSize();
    // Reads and scales a picture file for a thumbnail; null when unreadable.
    // Safe on any thread.
    static QImage loadThumbnail(const QString &path);

    void setPicInfo(_DownloadPicInfo_ record);
    // Same, with the picture already read and scaled (off the GUI thread).
    void setPicInfo(_DownloadPicInfo_ record, const QImage &picture);
    void resetPicInfo();
    void setLabelPic(const QString &path);
    void setPicName(const QString &name);

    bool isLoaded() const { return m_loaded; }
    bool isOccupied() const { return m_occupied; }
    int picID() const { return m_record.PicID; }
    bool isMultiSelectMode() const { return m_multiSelect; }
    QString shownName() const;
    // The mark state on the badge ("已标注", "待确认", "未标注"), empty while
    // no badge shows.
    QString markStateText() const;
    bool hasPicture() const;

    void setMultiSelectMode(bool on);
    void setChecked(bool selected);

    // Breaks the text into lines no wider than width; every line takes at
    // least one character, so the breaking always ends.
    static QString elideText(const QFontMetrics &metrics, const QString &text, int width);
    void setElidedText(Lumafold::CLabel *label, const QString &text);

signals:
    void signalPartClicked(int PicID);
    void signalDeleteBtnClicked(int PicID);
    void signalMultiDeleteChoosed(bool IsSelected, int PicID);

public slots:
    void slotsignalPartClicked();
    void slotsignalDelteBtnClicked();

private slots:
    void slotsDeleteSelected(bool IsSelected);

protected:
    bool event(QEvent *event) override;

private:
    void applyRecord(const _DownloadPicInfo_ &record);
    void showImage(const QImage &picture);
    void ensureSelectMask();
    void showMarkState(int state);

    Lumafold::CLabel *m_picLabel = nullptr;
    Lumafold::CLabel *m_nameLabel = nullptr;
    _DownloadPicInfo_ m_record;
    QString m_name;
    bool m_loaded = false;
    bool m_multiSelect = false;
    Lumafold::CLabel *m_badge = nullptr;
    CPictureMaskWidget *m_hover = nullptr;
    CSelectMaskWidget *m_selectMask = nullptr;
    Lumafold::CModalTipDialog *m_deleteDialog = nullptr;
    bool m_occupied = false;
};
