#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QString>
#include <QWidget>

class MainMarkWidget;
class QLabel;
namespace Lumafold {
class CIconPushButton;
}

// The picture of the auto-mark confirmation, stretched to the panel, with
// the simple mark editor laid over it.
class MarkPictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MarkPictureWidget(QWidget *parent = nullptr);

    void setDataSetTagInfo(int markType, const _DataSetTagInfo_ &tags);
    // Loads the marks, then shows the picture; its size goes into the record.
    void setPictureInfo(_DownloadPicInfo_ &picture);
    void setSelectTag(_MarkLabel_ tag);
    void clearMark();
    bool getMarkInfo(_DownloadPicInfo_ &picture, QString &message, bool check);
    void setNoTarget(bool on);
    void setPicturePath(const QString &path);
    void setSwitchButtonsVisible(bool visible);

    MainMarkWidget *editor() const { return m_editor; }
    QLabel *backgroundLabel() const { return m_background; }

signals:
    void signalCatPrePic();
    void signalCatNextPic();
    void MarkSuccess();
    void DeleteAllMark();
    void ChangeMark();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows the file at the picture path; an unreadable file blanks the view.
    void showPictureFile(bool setSize, int *width = nullptr, int *height = nullptr);

    QString m_picturePath;
    QLabel *m_background = nullptr;
    MainMarkWidget *m_editor = nullptr;
    Lumafold::CIconPushButton *m_previous = nullptr;
    Lumafold::CIconPushButton *m_next = nullptr;
};
