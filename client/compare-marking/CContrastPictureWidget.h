#pragma once

#include "mark-editing/MarkRecordTypes.h"

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QWidget>

#include <string>

class CContrastBGOverly;
class CContrastPGOverly;
class QLabel;

// One picture of a comparison pair with both overlays laid over it. In the
// foreground role the mark overlay is shown and takes the user's marking; in
// the background role the background overlay is. The container fits the
// picture into the size it is given, keeps picture and overlays covering its
// whole area, and passes the overlays' signals on under names that tell the
// side they come from.
class CContrastPictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CContrastPictureWidget(QWidget *parent = nullptr);

    // Shows the picture file scaled to fit inside width x height, keeping its
    // aspect ratio, and writes the scaled size back. An empty path clears the
    // picture; a file that cannot be read or decoded leaves the shown picture
    // and the two sizes as they were. Either way the mark overlay learns the
    // picture's own pixel size (0 x 0 when there is none).
    void setPicture(std::string path, int &width, int &height);
    void setForegroundMode(bool foreground);
    bool isForegroundMode() const { return m_foreground; }

    // Routed by role: the rectangle, pointer and clearing of the other side.
    void setSelectRect(_MarkRect_ rect);
    void setMousePos(float x, float y);
    void clearSelectRect();

    // Always the mark overlay's.
    void setDataSetTagInfo(int markType, const _DataSetTagInfo_ &tagInfo);
    void setPicInfo(const _DownloadPicInfo_ &picInfo);
    void clearMark();
    bool getMarkInfo(_DownloadPicInfo_ &picInfo, QString &message);
    void selectNextMark();
    void deleteCurMark();

    CContrastPGOverly *markOverlay() const { return m_markOverlay; }
    CContrastBGOverly *backgroundOverlay() const { return m_backgroundOverlay; }
    QLabel *pictureLabel() const { return m_pictureLabel; }
    std::string picturePath() const { return m_picturePath; }

signals:
    void SelectBGRect(_MarkRect_ rect);
    void MoveBGMousePos(MARK_POINT point);
    void MarkSuccess();
    void DeleteAllMark();
    void ChangeMark();
    void SelectPGRect(_MarkRect_ rect);
    void MovePGMousePos(MARK_POINT point);
    void ClearBGMark();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The picture at path, decoded; null when it cannot be read or decoded.
    // The last decoded picture is kept, so that a resize (which fits the
    // picture again, twice) reads and decodes nothing while the file stays
    // the same (same size and modification time).
    QImage decodedPicture(const std::string &path);

    QImage m_decoded;
    QString m_decodedPath;
    qint64 m_decodedBytes = -1;
    QDateTime m_decodedTime;
    QLabel *m_pictureLabel = nullptr;
    CContrastBGOverly *m_backgroundOverlay = nullptr;
    CContrastPGOverly *m_markOverlay = nullptr;
    std::string m_picturePath;
    bool m_foreground = true;
};
