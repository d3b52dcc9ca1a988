#pragma once

#include "hub/CMarkBaseWidget.h"

#include "PictureDefine.h"

#include <QWidget>

#include <string>

class CMultiClassifyPictureWidget;

namespace Lumafold {
class CIconPushButton;
}

// The area of the multi-label one-picture page that shows the current
// picture: fitted into the canvas keeping its aspect ratio and centred, with
// a button at each side edge and keys to step to the previous or the next
// picture. Shown, it holds the keyboard (while the client is unlocked), so
// the keys reach it wherever the focus is. Nothing is drawn on the picture:
// multi-label marks are tags of the whole picture. GUI thread only.
class CMultiClassifyCutWidget : public QWidget, public CMarkBaseWidget
{
    Q_OBJECT

public:
    explicit CMultiClassifyCutWidget(QWidget *parent = nullptr);
    ~CMultiClassifyCutWidget() override;

    // Shows the picture file at the record's local path.
    void showPicture(_DownloadPicInfo_ &info);
    // Shows the picture file at path; an empty path clears the canvas.
    void showPicturePath(std::string path);

    void grabMarkKeyboard();
    void releaseMarkKeyboard();

    void grabKeyboardFocus() override;
    void releaseKeyboardFocus() override;

    CMultiClassifyPictureWidget *pictureView() const { return m_view; }
    Lumafold::CIconPushButton *previousButton() const { return m_previous; }
    Lumafold::CIconPushButton *nextButton() const { return m_next; }
    int fittedWidth() const { return m_fittedWidth; }
    int fittedHeight() const { return m_fittedHeight; }

signals:
    void signalCatPrePic();
    void signalCatNextPic();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The canvas size, or the fitted size of the decoded picture in it.
    void fit(bool decode);
    void layoutView();

    Lumafold::CIconPushButton *m_previous = nullptr;
    Lumafold::CIconPushButton *m_next = nullptr;
    CMultiClassifyPictureWidget *m_view = nullptr;
    int m_fittedWidth = 0;
    int m_fittedHeight = 0;
    std::string m_picturePath;
};
