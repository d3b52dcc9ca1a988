#pragma once

#include "model-check-results/CheckVideoInfo.h"
#include "model-check-results/CheckVideoReencoder.h"
#include "model-check-results/VideoCheckRows.h"

#include "ModelDefine.h"

#include <QFutureWatcher>
#include <QScopedPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QStandardItemModel;
class ShowVideoWidget;
namespace Lumafold {
class CLabel;
}
namespace Ui {
class CVideoCheckResult;
}

// How a trained video model judged local videos: a strip of video covers
// with a counter, a player for the selected video and a table of its
// results (a class with its confidence, or behaviour alerts with their
// times). The user may add videos up to 20; each added one joins the running
// check and is re-encoded by the stream tool, in the background and one
// after another, for its cover and frame rate.
class CVideoCheckResult : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxVideos = 20;
    static constexpr qint64 kMaxVideoBytes = 52428800;  // 50 MiB

    // Asks for videos with the caption and filter; the file dialog by
    // default. An empty list when nothing was chosen.
    using FileChooser = std::function<QStringList(const QString &caption, const QString &filter)>;

    explicit CVideoCheckResult(QWidget *parent = nullptr);
    // Stops a running re-encoding (its tool is killed) and waits for it.
    ~CVideoCheckResult() override;

    // Shows the uploaded videos (at most the first 20) and selects the first;
    // they are already in the running check, so nothing is submitted.
    void setVideoList(_ModelVerInfo_ &modelVer, std::vector<CheckVideoInfo> &videos);
    // Stores the result texts of the video at that local path and shows them
    // when it is the selected one.
    void addCheckResult(std::string videoPath, QStringList results);

    // Checks one chosen video: ".mp4" at its end (any case), no "$", "%" or
    // "&", at most 50 MiB. A refused file gets an error text; a file that does
    // not exist or cannot be opened fails with an empty one.
    static bool checkVideoFile(std::string path, std::string *error);

    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    // Bound of one run of the stream tool (120 s unless changed).
    void setEncodingTimeoutMs(int timeoutMs) { m_encodingTimeoutMs = timeoutMs; }
    bool isEncoding() const { return m_encoding || !m_pendingEncodings.empty(); }
    int currentIndex() const { return m_curIndex; }
    const std::vector<std::string> &videoPaths() const { return m_videoPaths; }
    const std::vector<int> &frameRates() const { return m_frameRates; }
    const std::vector<QString> &coverPaths() const { return m_coverPaths; }
    QStandardItemModel *resultModel() const { return m_resultModel; }
    ShowVideoWidget *player() const { return m_showVideoWidget; }
    bool isNoTargetShown() const;

signals:
    void returnSelectPicWidget();
    // The last re-encoding of a batch of added videos ended.
    void signalVideosReencoded();

public slots:
    void SlotCheckVideo();
    void SlotClearVideo();
    void SlotChangeVideoIndex(int ipreIndex, int icurIndex);
    void SlotCatPreVideo();
    void SlotCatNextVideo();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct EncodingJob
    {
        int index = -1;
        std::string source;
        std::string cover;
        int generation = 0;
    };
    struct EncodingOutcome
    {
        bool coverCopied = false;
        int frameRate = CheckVideoEncoding::kDefaultFrameRate;
    };

    void initPage();
    void LoadCheckResult(std::vector<VideoCheckRow> &rows);
    void showVideoResult();
    void showNoTarget(bool show);
    void setTableColumns();
    void updateCounter(int number);
    // Reads the stored result texts of the path into rows and shows them
    // when the path is the selected video's.
    void applyResult(const std::string &videoPath);
    QString nextCoverPath(const QString &programFolder, int *counter) const;
    void startNextEncoding();
    void onEncodingFinished();

    QScopedPointer<Ui::CVideoCheckResult> m_ui;
    Lumafold::CLabel *m_noTargetPicLabel = nullptr;
    Lumafold::CLabel *m_noTargetTextLabel = nullptr;
    ShowVideoWidget *m_showVideoWidget = nullptr;
    QStandardItemModel *m_resultModel = nullptr;
    int m_curIndex = -1;
    std::vector<std::string> m_videoPaths;
    std::vector<CheckVideoInfo> m_videoItems;
    std::vector<int> m_frameRates;
    std::vector<QString> m_coverPaths;  // parallel to m_videoPaths
    std::map<std::string, std::vector<VideoCheckRow>> m_checkResults;
    std::map<std::string, QStringList> m_resultTexts;  // read again when a frame rate arrives
    _ModelVerInfo_ m_modelVerInfo;
    FileChooser m_fileChooser;

    // Re-encoding of added videos: one run at a time, in the order added.
    std::deque<EncodingJob> m_pendingEncodings;
    EncodingJob m_runningJob;
    bool m_encoding = false;
    int m_generation = 0;  // a new video list drops the runs of the old one
    int m_encodingTimeoutMs = CheckVideoEncoding::kDefaultTimeoutMs;
    std::shared_ptr<std::atomic<bool>> m_stopEncoding;
    QFutureWatcher<EncodingOutcome> *m_encodingWatcher = nullptr;
};
