#pragma once

#include <QWidget>

class QLabel;

namespace Lumafold {
class CIconPushButton;
class CIconTextProgressBar;
class CLabel;
}

// The upload progress of one data set inside a list row: "--" without an
// upload, "等待重传中..." while failed files wait to be sent again, a bar with
// done/total while files go up, the uploaded count once finished, and
// "图片解压失败" once an upload ended with a package that could not be
// unpacked. A non-zero failed count comes with an arrow that reports
// viewButtonClicked.
// Each setter draws every part from its arguments; setProgress with the
// counts already shown changes nothing, so the cell is not drawn again.
class UploadPicProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit UploadPicProgressView(QWidget *parent = nullptr);

    void setNoProgress();
    void setWaitingRetry();
    // The upload ended and a package of it could not be unpacked: nothing of
    // that package was uploaded. `failed`: the failures of the rest of the
    // upload, shown as in the finished state.
    void setUnpackFailed(int failed);
    void setProgress(const int &success, const int &failed, const int &total);

    // What the cell shows, for its owners' checks.
    bool isBarShown() const;
    int barValue() const;
    int barMaximum() const;
    QString progressText() const;
    bool isProgressTextShown() const;
    QString uploadedText() const;
    bool isUploadedShown() const;
    QString failedText() const;
    bool isFailedShown() const;
    Lumafold::CIconPushButton *viewButton() const { return m_viewButton; }

signals:
    void viewButtonClicked();

private:
    void setFailedCount(int n);
    void setUploadedCount(int n);
    void setProgressText(int done, int total);

    QWidget *m_barRow = nullptr;
    Lumafold::CIconTextProgressBar *m_bar = nullptr;
    Lumafold::CLabel *m_progressLabel = nullptr;
    QWidget *m_uploadedWidget = nullptr;
    QLabel *m_uploadedLabel = nullptr;
    QWidget *m_failWidget = nullptr;
    QLabel *m_failedLabel = nullptr;
    Lumafold::CIconPushButton *m_viewButton = nullptr;
    // The counts setProgress shows; none after the other setters.
    bool m_countsShown = false;
    int m_shownSuccess = 0;
    int m_shownFailed = 0;
    int m_shownTotal = 0;
};
