/*
 * Keeps a list of videos, shows the selected one in a player and fills a table with its check
 * results. Paths, frame rates and covers lie in parallel vectors, while results are kept by path,
 * so they may arrive before or after a video is selected. Added videos are submitted to the check
 * at once and then re-encoded one at a time on a worker thread, each finished run starting the
 * next. A new list raises a generation number, by which late runs of the old list are recognised
 * and ignored.
 */
#include "CVideoCheckResult.h"
#include "ui_CVideoCheckResult.h"

#include "model-check-results/CheckResultPrompts.h"
#include "model-check-results/CheckResultsResources.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "media-viewer/ShowVideoWidget.h"

#include "CIconTextPushButton.h"
#include "CLabel.h"
#include "CTableView.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QPalette>
#include <QStandardItemModel>
#include <QtConcurrent>

#include <algorithm>

namespace {

// Changes only the bytes A to Z, so the multi-byte characters of a UTF-8 path stay intact and the
// length stays the same.
std::string lowerAscii(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Gives two spellings of one path the same text by making it absolute and removing "." and ".."
// parts. It works on the text alone, so the file need not exist.
QString samePlace(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

CVideoCheckResult::CVideoCheckResult(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CVideoCheckResult)
    , m_stopEncoding(std::make_shared<std::atomic<bool>>(false))
{
    // Runs before setupUi and initPage, whose widgets use the :/picture paths.
    initCheckResultsResources();
    m_ui->setupUi(this);
    initPage();
}

// The flag must be set before the wait, or closing the page would last until the tool ended or
// timed out. The finished signal is delivered through the event loop, so onEncodingFinished does
// not start another run during the wait.
CVideoCheckResult::~CVideoCheckResult()
{
    m_pendingEncodings.clear();
    m_stopEncoding->store(true);
    if (m_encodingWatcher)
        m_encodingWatcher->waitForFinished();
}

void CVideoCheckResult::initPage()
{
    // A child widget fills its background from the palette only when this is on.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_resultModel = new QStandardItemModel(this);

    m_noTargetPicLabel = new Lumafold::CLabel(this);
    m_noTargetPicLabel->resize(108, 108);
    m_noTargetPicLabel->setObjectName(QStringLiteral("NoTargetPicLabel"));
    m_noTargetPicLabel->setStyleSheet(
        QStringLiteral("#NoTargetPicLabel\n{\nborder-image: url(:/picture/Resources/picture/no_check_result.png);\n}"));
    m_noTargetTextLabel = new Lumafold::CLabel(this);
    m_noTargetTextLabel->resize(106, 20);
    m_noTargetTextLabel->setObjectName(QStringLiteral("NoTargetTextLabel"));
    m_noTargetTextLabel->setAlignment(Qt::AlignCenter);
    m_noTargetTextLabel->setText(tr("暂无目标"));

    ShareWidget::PCFilePreviewWidget *strip = m_ui->videoFileWidget;
    strip->setItemSize(85, 42, 8);
    strip->setDefaultPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_vedio_B_s.png")));
    strip->setFailPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_fail_s.png")), QString());
    connect(strip, &ShareWidget::PCFilePreviewWidget::signalCurPageChanged, this,
            &CVideoCheckResult::SlotChangeVideoIndex);

    const struct
    {
        Lumafold::CIconTextPushButton *button;
        const char *text;
        const char *icon;
    } buttons[] = {{m_ui->uploadVideoBtn, "上传视频", ":/picture/Resources/picture/common_upload.svg"},
                   {m_ui->clearVideoBtn, "清空视频", ":/picture/Resources/picture/Delete.svg"}};
    for (const auto &entry : buttons) {
        entry.button->setText(tr(entry.text));
        entry.button->setIcon(QIcon(QString::fromLatin1(entry.icon)));
        entry.button->setIconSize(QSize(24, 24));
        entry.button->showHoverCursor(true);
    }
    connect(m_ui->uploadVideoBtn, &QPushButton::clicked, this, &CVideoCheckResult::SlotCheckVideo);
    connect(m_ui->clearVideoBtn, &QPushButton::clicked, this, &CVideoCheckResult::SlotClearVideo);

    m_ui->CheckResultView->setStyleSheet(QStringLiteral(
        "Lumafold--CTableView#CheckResultView\nLumafold--CHeaderView\n{\nbackground-color: rgb(250, 250, 250);\n}\n"));
    m_ui->CheckResultView->showGridLine(true);
    // The fixed columns fit without a horizontal scroll bar.
    m_ui->CheckResultView->setMinimumWidth(m_ui->CheckResultView->minimumWidth()
                                           + 2 * m_ui->CheckResultView->frameWidth());
    m_ui->CheckResultView->setModel(m_resultModel);

    m_ui->label->setText(tr("校验结果"));
    m_ui->CheckResultTipsLabel->setStyleSheet(
        QStringLiteral("#CheckResultTipsLabel\n{\nborder-image: url(:/picture/Resources/picture/TipsLabels.svg);\n}"));
    m_ui->CheckResultTipsLabel->setToolTip(tr("若校验结果不理想，可增加数据集中视频的数量再次进行训练尝试"));

    m_showVideoWidget = new ShowVideoWidget(this);
    m_showVideoWidget->show();
    m_showVideoWidget->setToolsVisible(false, false, false);
    m_showVideoWidget->setShowTagText(true);
    connect(m_showVideoWidget, &ShowVideoWidget::signalCatPrePic, this, &CVideoCheckResult::SlotCatPreVideo);
    connect(m_showVideoWidget, &ShowVideoWidget::signalCatNextPic, this, &CVideoCheckResult::SlotCatNextVideo);

    // The watcher belongs to the page's thread, so onEncodingFinished runs there and may touch the
    // widgets.
    m_encodingWatcher = new QFutureWatcher<EncodingOutcome>(this);
    connect(m_encodingWatcher, &QFutureWatcherBase::finished, this, &CVideoCheckResult::onEncodingFinished);
}

// Asks isHidden rather than isVisible, so the answer does not depend on the page itself being on
// screen.
bool CVideoCheckResult::isNoTargetShown() const
{
    return !m_noTargetPicLabel->isHidden() && !m_noTargetTextLabel->isHidden();
}

// The number counts from 1, and the total includes videos added by the user: the third of five
// reads 3/5.
void CVideoCheckResult::updateCounter(int number)
{
    m_ui->label_2->setText(tr("视频（%1/%2）").arg(number).arg(m_videoPaths.size()));
}

// Replaces everything kept per video, so that no result, rate or cover of the old list is matched
// with a new one. The strip is refilled only after the vectors, because a page change it reports
// is looked up in them.
void CVideoCheckResult::setVideoList(_ModelVerInfo_ &modelVer, std::vector<CheckVideoInfo> &videos)
{
    if (m_showVideoWidget)
        m_showVideoWidget->closeVideo();
    // Re-encodings of the previous list's added videos no longer count.
    ++m_generation;
    // Drops only the waiting jobs. One already running goes on to its end, where
    // onEncodingFinished finds the older generation, skips its outcome and goes on with the queue.
    m_pendingEncodings.clear();
    m_checkResults.clear();
    m_resultTexts.clear();
    m_videoPaths.clear();
    m_videoItems.clear();
    m_frameRates.clear();
    m_coverPaths.clear();
    for (const CheckVideoInfo &video : videos) {
        if (m_videoItems.size() >= static_cast<size_t>(kMaxVideos))
            break;
        m_videoPaths.push_back(video.videoPath.toStdString());
        m_videoItems.push_back(video);
    }
    m_modelVerInfo = modelVer;
    // With no video selected, the call at the end passes the test for an unchanged index even if
    // the first video was selected before.
    m_curIndex = -1;

    ShareWidget::PCFilePreviewWidget *strip = m_ui->videoFileWidget;
    strip->clear();
    strip->setItemCount(static_cast<int>(m_videoItems.size()));
    for (const CheckVideoInfo &video : m_videoItems) {
        // A rate of 0 is replaced by the default, since behaviour results are timed with it.
        m_frameRates.push_back(video.frameRate == 0 ? CheckVideoEncoding::kDefaultFrameRate : video.frameRate);
        m_coverPaths.push_back(video.coverPath);
        strip->addFile(video.coverPath);
    }
    strip->setCurrentIndex(0);
    updateCounter(1);
    // Selects the first video even if the strip reported no page change; if it did, the slot sees
    // an unchanged index and returns.
    if (!m_videoPaths.empty())
        SlotChangeVideoIndex(-1, 1);
}

void CVideoCheckResult::addCheckResult(std::string videoPath, QStringList results)
{
    // The raw texts are kept because applyResult has to parse them again when the video's real
    // frame rate becomes known. A later result for the same path replaces the earlier one.
    m_resultTexts[videoPath] = results;
    applyResult(videoPath);
}

// Runs when a result arrives and again when a re-encoding has found the frame rate, so either may
// come first. Without texts it returns and leaves the waiting row in place.
void CVideoCheckResult::applyResult(const std::string &videoPath)
{
    const auto texts = m_resultTexts.find(videoPath);
    if (texts == m_resultTexts.end())
        return;
    std::vector<VideoCheckRow> rows;
    if (CDataCenter::instance()->getApplicationType() == APPLICATION_VIDEO_BEHAVIOR) {
        int frameRate = CheckVideoEncoding::kDefaultFrameRate;
        // Finds the first entry with this path. A path listed twice therefore shares one result,
        // timed with the rate of its first entry.
        const auto listed = std::find(m_videoPaths.begin(), m_videoPaths.end(), videoPath);
        const size_t index = static_cast<size_t>(listed - m_videoPaths.begin());
        if (listed != m_videoPaths.end() && index < m_frameRates.size())
            frameRate = m_frameRates[index];
        // Guards the parser against a rate of zero or less, whatever the re-encoding reported.
        if (frameRate < 1)
            frameRate = CheckVideoEncoding::kDefaultFrameRate;
        VideoCheckRows::parseBehaviourResult(texts->second, frameRate, &rows);
    } else {
        VideoCheckRows::parseClassifyResult(texts->second, &rows);
    }
    // Stored even when there are no rows: an empty entry means the check found nothing, whereas a
    // missing entry means it is still running.
    std::vector<VideoCheckRow> &stored = m_checkResults[videoPath];
    stored = rows;
    if (m_curIndex >= 0 && m_curIndex < static_cast<int>(m_videoPaths.size())
        && m_videoPaths[static_cast<size_t>(m_curIndex)] == videoPath) {
        LoadCheckResult(stored);
    }
}

// Page numbers count from 1, so page 3 selects index 2. A number outside the list or the video
// already selected is ignored, which keeps a repeated signal from restarting the player.
void CVideoCheckResult::SlotChangeVideoIndex(int ipreIndex, int icurIndex)
{
    Q_UNUSED(ipreIndex);
    const int index = icurIndex - 1;
    if (index < 0 || index >= static_cast<int>(m_videoPaths.size()) || index == m_curIndex)
        return;
    m_curIndex = index;
    updateCounter(index + 1);
    const std::string &path = m_videoPaths[static_cast<size_t>(index)];
    if (m_showVideoWidget) {
        _VideoParam_ parameters;
        m_showVideoWidget->setVideoPath(path, &parameters);
    }
    // An entry, even an empty one, is a finished check; without one the table shows the waiting
    // text.
    const auto stored = m_checkResults.find(path);
    if (stored != m_checkResults.end())
        LoadCheckResult(stored->second);
    else
        showVideoResult();
}

void CVideoCheckResult::setTableColumns()
{
    // Clearing the model also removes its headers and columns, so labels, widths and resize modes
    // are set anew on each fill. The labels must come first, because they create the columns that
    // the widths apply to.
    m_resultModel->clear();
    const bool behaviour = CDataCenter::instance()->getApplicationType() == APPLICATION_VIDEO_BEHAVIOR;
    const QStringList headers =
        behaviour ? QStringList{tr("检测结果"), tr("时刻"), tr("置信度")} : QStringList{tr("校验结果"), tr("置信度")};
    // Both sets add up to 390, so the table keeps its width for either kind of model. There must
    // be one width for each header.
    const std::vector<int> widths = behaviour ? std::vector<int>{190, 100, 100} : std::vector<int>{290, 100};
    m_resultModel->setHorizontalHeaderLabels(headers);
    for (int column = 0; column < headers.size(); ++column) {
        m_ui->CheckResultView->setColumnWidth(column, widths[static_cast<size_t>(column)]);
        m_ui->CheckResultView->header()->setSectionResizeMode(column, QHeaderView::Fixed);
    }
}

void CVideoCheckResult::showVideoResult()
{
    showNoTarget(false);
    if (!m_resultModel)
        return;
    setTableColumns();
    m_resultModel->appendRow({new QStandardItem(tr("正在校验中，请等待")), new QStandardItem(QString())});
}

void CVideoCheckResult::LoadCheckResult(std::vector<VideoCheckRow> &rows)
{
    if (!m_resultModel)
        return;
    setTableColumns();
    // With no rows the table keeps its headers and the picture with its text is laid over it.
    showNoTarget(rows.empty());
    const bool behaviour = CDataCenter::instance()->getApplicationType() == APPLICATION_VIDEO_BEHAVIOR;
    for (const VideoCheckRow &row : rows) {
        // The cells must follow the header order of setTableColumns: the time goes between name
        // and confidence, and only for behaviour models. The model takes ownership of the items in
        // appendRow.
        QList<QStandardItem *> cells{new QStandardItem(QString::fromStdString(row.labelTag.labelName))};
        if (behaviour)
            cells << new QStandardItem(QString::fromStdString(row.timeText));
        cells << new QStandardItem(VideoCheckRows::confidenceText(row.confidence));
        m_resultModel->appendRow(cells);
    }
}

void CVideoCheckResult::showNoTarget(bool show)
{
    if (m_noTargetPicLabel)
        m_noTargetPicLabel->setVisible(show);
    if (m_noTargetTextLabel)
        m_noTargetTextLabel->setVisible(show);
}

void CVideoCheckResult::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event);
    const QPoint table = m_ui->CheckResultView->pos();
    // Both offsets centre on 194, near the middle of the 390 wide columns: 140 plus half of 108,
    // and 141 plus half of 106.
    m_noTargetPicLabel->move(table + QPoint(140, 122));
    m_noTargetTextLabel->move(table + QPoint(141, 220));
    // The player is in no layout; ShowPictureWidget only marks the place it has to cover.
    m_showVideoWidget->setGeometry(m_ui->ShowPictureWidget->geometry());
}

bool CVideoCheckResult::checkVideoFile(std::string path, std::string *error)
{
    error->clear();
    // Only the format test ignores case; the file is opened as chosen.
    const std::string lowered = lowerAscii(path);
    // The suffix alone decides: ".mp4" may also occur earlier in the path.
    static const std::string kSuffix = ".mp4";
    // The length is tested first because the unsigned subtraction would wrap for a path shorter
    // than four characters. For "clip.MP4", 8 - 4 makes the comparison start at the dot.
    if (lowered.size() < kSuffix.size()
        || lowered.compare(lowered.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
        *error = "视频格式只支持mp4";
        return false;
    }
    QFile file(QString::fromStdString(path));
    if (!file.exists())
        return false;
    // Searches the whole path, so one of these characters in a folder name refuses the file too.
    if (path.find_first_of("$%&") != std::string::npos) {
        *error = "视频名不能包含$,%以及&";
        return false;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file of exactly 52428800 bytes still passes.
    if (file.size() > kMaxVideoBytes) {
        *error = "单个视频大小不能超过50M";
        file.close();
        return false;
    }
    return true;
}

// Returns the first free cover name from the counter on and leaves the counter one past it. With
// the counter at 2 and cover_2 in use, it returns cover_3 and leaves 4. The search ends because
// the list of covers is finite. The caller must add the cover to m_coverPaths.
QString CVideoCheckResult::nextCoverPath(const QString &programFolder, int *counter) const
{
    // The core named the listed videos' covers by their upload positions,
    // failed uploads included: a number a listed video uses is skipped.
    for (;; ++*counter) {
        const QString candidate = programFolder + QStringLiteral("picDecode/cover_%1.jpeg").arg(*counter);
        const QString place = samePlace(candidate);
        const bool used = std::any_of(m_coverPaths.begin(), m_coverPaths.end(),
                                      [&place](const QString &cover) { return samePlace(cover) == place; });
        if (!used) {
            ++*counter;
            return candidate;
        }
    }
}

// Takes the choice as a whole: too many videos, or one refused with an error text, ends the slot
// before anything is submitted or listed.
void CVideoCheckResult::SlotCheckVideo()
{
    QString pictureFilter;
    QString videoFilter;
    CDataCenter::instance()->getPicVideoFliter(pictureFilter, videoFilter);
    const QString caption = tr("选择视频文件");
    const QStringList chosen = m_fileChooser ? m_fileChooser(caption, videoFilter)
                                             : QFileDialog::getOpenFileNames(this, caption, QString(), videoFilter);
    if (chosen.isEmpty())
        return;
    // With 18 videos listed, two more are accepted and three are refused, as 21 exceeds 20.
    if (chosen.size() + static_cast<int>(m_videoPaths.size()) > kMaxVideos) {
        CheckResultPrompts::showNotice(this, tr("上传校验视频失败？"), tr("无法上传视频 视频已满20个，请清空后再试"));
        return;
    }
    std::vector<std::string> paths;
    for (const QString &path : chosen) {
        std::string error;
        if (!checkVideoFile(path.toStdString(), &error) && !error.empty()) {
            CheckResultPrompts::showNotice(this, tr("上传校验视频失败"), QString::fromStdString(error));
            return;
        }
        paths.push_back(path.toStdString());
    }
    // Submitted before the re-encoding starts, so a result can arrive while the video still has
    // the default frame rate.
    CDataCenter::instance()->addModelCheckList(paths);

    const QString programFolder = CheckVideoEncoding::fromConfiguration().programFolder;
    int counter = static_cast<int>(m_videoPaths.size());
    for (const std::string &path : paths) {
        EncodingJob job;
        // Taken before the path is appended below, so it is the new video's position. Paths, rates
        // and covers must grow together here to stay parallel.
        job.index = static_cast<int>(m_videoPaths.size());
        job.source = path;
        job.cover = nextCoverPath(programFolder, &counter).toStdString();
        job.generation = m_generation;
        m_videoPaths.push_back(path);
        m_frameRates.push_back(CheckVideoEncoding::kDefaultFrameRate);
        m_coverPaths.push_back(QString::fromStdString(job.cover));
        // The cover appears once its video is re-encoded.
        m_ui->videoFileWidget->appendFile(QString::fromStdString(job.cover));
        m_pendingEncodings.push_back(job);
    }
    // If a run is under way, onEncodingFinished will reach the new jobs; starting here as well
    // would put two runs on one watcher.
    if (!m_encoding)
        startNextEncoding();
}

// Takes the next job from the queue, or ends the batch when none is left. The upload button stays
// disabled from the first job until then.
void CVideoCheckResult::startNextEncoding()
{
    if (m_pendingEncodings.empty()) {
        m_ui->uploadVideoBtn->setEnabled(true);
        emit signalVideosReencoded();
        return;
    }
    m_ui->uploadVideoBtn->setEnabled(false);
    // Kept in a member because the job leaves the queue now, while its index, cover and generation
    // are needed when the run ends.
    m_runningJob = m_pendingEncodings.front();
    m_pendingEncodings.pop_front();
    m_encoding = true;
    CheckVideoEncoding settings = CheckVideoEncoding::fromConfiguration();
    settings.timeoutMs = m_encodingTimeoutMs;
    const std::string source = m_runningJob.source;
    const std::string cover = m_runningJob.cover;
    // The worker gets copies of everything and a share of the stop flag, never the page itself, so
    // it touches no member from its own thread.
    const std::shared_ptr<std::atomic<bool>> stop = m_stopEncoding;
    m_encodingWatcher->setFuture(QtConcurrent::run([settings, source, cover, stop] {
        EncodingOutcome outcome;
        outcome.coverCopied = CheckVideoReencoder::getVideoPrama(settings, source, cover, &outcome.frameRate,
                                                                  stop.get());
        return outcome;
    }));
}

void CVideoCheckResult::onEncodingFinished()
{
    m_encoding = false;
    // Outcome and job are copied first, since startNextEncoding below replaces both the watcher's
    // future and m_runningJob.
    const EncodingOutcome outcome = m_encodingWatcher->result();
    const EncodingJob job = m_runningJob;
    // A job of an older list must not write its rate and cover to the video that now has its
    // index.
    if (job.generation == m_generation && job.index >= 0 && job.index < static_cast<int>(m_videoPaths.size())) {
        m_frameRates[static_cast<size_t>(job.index)] = outcome.frameRate;
        m_ui->videoFileWidget->setItemPicture(QString::fromStdString(job.cover), job.index + 1);
        // A behaviour result that came first was timed at 25 frames a second.
        const std::string &path = m_videoPaths[static_cast<size_t>(job.index)];
        // Only the first entry of a path supplies the rate that applyResult uses, so the end of a
        // duplicate's run would change nothing.
        if (std::find(m_videoPaths.begin(), m_videoPaths.end(), path) - m_videoPaths.begin() == job.index)
            applyResult(path);
    }
    // Called for ignored outcomes too, or the queue would stall and the upload button stay
    // disabled.
    startNextEncoding();
}

// Clears nothing itself: after the user agrees it only emits the signal, and the list stays until
// setVideoList replaces it.
void CVideoCheckResult::SlotClearVideo()
{
    if (CheckResultPrompts::askQuestion(this, tr("确定删除？"), tr("确定删除全部校验视频吗？")))
        emit returnSelectPicWidget();
}

void CVideoCheckResult::SlotCatPreVideo()
{
    // Stops at the first video and also when nothing is selected, where the index is -1.
    if (m_curIndex <= 0 || m_curIndex >= static_cast<int>(m_videoPaths.size()))
        return;
    --m_curIndex;
    m_ui->videoFileWidget->setCurrentIndex(m_curIndex);
    updateCounter(m_curIndex + 1);
}

void CVideoCheckResult::SlotCatNextVideo()
{
    // The size is cast before 1 is taken off, so an empty list gives -1 and not a huge unsigned
    // number.
    if (m_curIndex < 0 || m_curIndex >= static_cast<int>(m_videoPaths.size()) - 1)
        return;
    ++m_curIndex;
    m_ui->videoFileWidget->setCurrentIndex(m_curIndex);
    updateCounter(m_curIndex + 1);
}
