#pragma once

#include "hub/CMarkBaseWidget.h"
#include "mark-editing/MarkRecordTypes.h"

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <string>

class CContrastPictureWidget;
namespace Lumafold {
class CIconPushButton;
}

// The picture pane of one side of the comparison marking page: the picture
// container fitted and centred in the pane, a previous and a next button on
// its edges, and the keys S (previous), D (next), Z (next mark) and C (delete
// the current mark) while the pane holds the keyboard, which it takes when
// shown (unless the idle lock is up) and gives back when hidden.
class CContrastCutWidget : public QWidget, public CMarkBaseWidget
{
    Q_OBJECT
public:
    static constexpr int kSideButtonWidth = 32;
    static constexpr int kSideButtonHeight = 60;

    explicit CContrastCutWidget(QWidget *parent = nullptr);

    void setPicturePath(std::string path);
    void setPicInfo(const _DownloadPicInfo_ &picInfo);
    void setDataSetInfo(_DataSetVerInfo_ dataSet);
    void setForegroundMode(bool foreground);
    void setSelectRect(_MarkRect_ rect);
    void setMousePos(float x, float y);
    void clearSelectRect();
    void setDataSetTagInfo(int markType, const _DataSetTagInfo_ &tagInfo);
    void clearMark();
    bool getMarkInfo(_DownloadPicInfo_ &picInfo, QString &message);

    // CMarkBaseWidget: the idle lock takes the keyboard away and gives it back.
    void grabKeyboardFocus() override;
    void releaseKeyboardFocus() override;

    CContrastPictureWidget *pictureWidget() const { return m_picture; }
    Lumafold::CIconPushButton *previousButton() const { return m_previousButton; }
    Lumafold::CIconPushButton *nextButton() const { return m_nextButton; }
    QSize fittedSize() const { return QSize(m_fittedWidth, m_fittedHeight); }

public slots:
    void SlotMovePicture(QPoint movePos);

signals:
    void signalCatPrePic();
    void signalCatNextPic();
    void MarkSuccess();
    void DeleteAllMark();
    void ChangeMark();
    void SelectBGRect(_MarkRect_ rect);
    void MoveBGMousePos(MARK_POINT point);
    void SelectPGRect(_MarkRect_ rect);
    void MovePGMousePos(MARK_POINT point);
    void ClearBGMark();
    void signalEnlargeRateChange(float rate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Fits the picture file into the pane; true when there is a container.
    bool showPicture(const std::string &path);
    void resetEnlargeRate();
    void placePicture();

    float m_enlargeRate = 1.0f;
    Lumafold::CIconPushButton *m_previousButton = nullptr;
    Lumafold::CIconPushButton *m_nextButton = nullptr;
    CContrastPictureWidget *m_picture = nullptr;
    int m_fittedWidth = 0;
    int m_fittedHeight = 0;
    std::string m_picturePath;
    _DataSetVerInfo_ m_dataSet;
};
