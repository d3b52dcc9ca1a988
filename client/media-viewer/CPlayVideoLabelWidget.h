#pragma once

// The large viewer's tag panel: a heading, the show-text check box, the tag
// side bar filled from a picture's marks or a video's tag names, and the
// "进入标注" button. Selection and hover in the side bar come back as mark
// indexes (positions in the picture's mark list or the video's name list).

#include "PictureDefine.h"

#include <QVector>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class MarkSideBar;
class QFrame;
class QPushButton;
class QStandardItemModel;
namespace Lumafold {
class CCheckBox;
class CPrimaryButton;
}

class CPlayVideoLabelWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPlayVideoLabelWidget(QWidget *parent = nullptr);
    ~CPlayVideoLabelWidget() override;

    // Rebuilds the list from the picture's marks, by the current data set kind.
    void setPicMarks(const _DownloadPicInfo_ &picture);
    // One row per name, at most 64.
    void setVideoTags(const std::vector<std::string> &names);
    Lumafold::CCheckBox *showTextCheckBox() const { return m_showText; }
    void setCheckFrameVisible(bool visible);
    void setSkipFrameVisible(bool visible);

    QStandardItemModel *tagModel() const { return m_model.get(); }
    MarkSideBar *sideBar() const { return m_sideBar; }
    QPushButton *skipButton() const;

    static constexpr int kMaxVideoTags = 64;

signals:
    void signalSlectLabelIndex(QVector<int> &vecSelectIndex, QVector<int> &vecHoverRegion);
    void skipBtnClicked();

private:
    // Creates or empties the model.
    void resetModel();
    void buildMixedList(const _DownloadPicInfo_ &picture);
    void buildPlainList(const _DownloadPicInfo_ &picture);
    void buildMultiLabelList(const _DownloadPicInfo_ &picture);
    void handToSideBar();
    // Copies for the queued hand-over to the viewer.
    void passOn(const QVector<int> &selected, const QVector<int> &hovered);

    QPushButton *m_heading = nullptr;
    QFrame *m_checkFrame = nullptr;
    Lumafold::CCheckBox *m_showText = nullptr;
    MarkSideBar *m_sideBar = nullptr;
    QFrame *m_bottomFrame = nullptr;
    Lumafold::CPrimaryButton *m_skipBtn = nullptr;
    std::unique_ptr<QStandardItemModel> m_model;
};
