/*
 * Builds the parts of the progress cell once, then switches between states by hiding, showing and
 * refilling them. The public setters choose the state; the three private ones only write a label's
 * text. setProgress remembers its counts to skip repeated drawing, and the other state setters
 * drop that memory, so that the next setProgress draws again. The readers at the end report the
 * parts' own state for checks.
 */
#include "data-set-management/UploadPicProgressView.h"
#include "data-set-management/DataSetResources.h"

#include "hub/CDataCenter.h"

#include "CIconPushButton.h"
#include "CIconTextProgressBar.h"
#include "CLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const char kSmallText[] = "font-family: Microsoft YaHei UI;\nfont-size: 12px;\ncolor: rgba(0,0,0,0.70);";

// Videos count in "个", pictures in "张"; the unit follows the open model kind.
QString unit()
{
    // Asked each time a text is written, so a label already filled keeps its old unit until it is
    // written again.
    const int type = CDataCenter::instance()->getDataSetType();
    return type == DATASET_VIDEO_BEHAVIOR || type == DATASET_VIDEO_CLASSIFY ? QString::fromUtf8("个")
                                                                             : QString::fromUtf8("张");
}

}  // namespace

UploadPicProgressView::UploadPicProgressView(QWidget *parent)
    : QWidget(parent)
{
    initDataSetResources();
    setObjectName(QStringLiteral("UploadPicProgressView"));
    resize(371, 60);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumSize(0, 60);
    setMaximumHeight(60);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    grid->addLayout(column, 0, 0);

    // The bar has a row widget of its own, so that hiding this one widget takes the bar, its
    // spacer and the 14 px of height out of the column together.
    m_barRow = new QWidget(this);
    m_barRow->setObjectName(QStringLiteral("m_Prwidget"));
    m_barRow->setFixedHeight(14);
    auto *barLayout = new QHBoxLayout(m_barRow);
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_bar = new Lumafold::CIconTextProgressBar(m_barRow);
    m_bar->setFixedSize(268, 4);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    barLayout->addWidget(m_bar);
    barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(m_barRow);

    auto *textRow = new QHBoxLayout;
    textRow->setSpacing(6);
    textRow->addItem(new QSpacerItem(0, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_progressLabel = new Lumafold::CLabel(this);
    m_progressLabel->setObjectName(QStringLiteral("m_UploadingWidget"));
    m_progressLabel->setFixedSize(78, 24);
    m_progressLabel->setStyleSheet(QLatin1String(kSmallText));
    textRow->addWidget(m_progressLabel);

    m_uploadedWidget = new QWidget(this);
    m_uploadedWidget->setObjectName(QStringLiteral("m_aleardyWidget"));
    auto *uploadedLayout = new QHBoxLayout(m_uploadedWidget);
    uploadedLayout->setSpacing(0);
    uploadedLayout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new Lumafold::CLabel(m_uploadedWidget);
    icon->setObjectName(QStringLiteral("label"));
    icon->setFixedSize(24, 24);
    icon->setStyleSheet(QStringLiteral("border-image: url(:/picture/Resources/picture/uploadIcon.png);"));
    m_uploadedLabel = new QLabel(m_uploadedWidget);
    m_uploadedLabel->setObjectName(QStringLiteral("label_2"));
    m_uploadedLabel->setFixedHeight(24);
    m_uploadedLabel->setStyleSheet(
        QStringLiteral("font-family: Microsoft YaHei UI;\nfont-size: 14px;\ncolor: rgba(0,0,0,0.70);"));
    uploadedLayout->addWidget(icon);
    uploadedLayout->addWidget(m_uploadedLabel);
    textRow->addWidget(m_uploadedWidget);
    textRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_failWidget = new QWidget(this);
    m_failWidget->setObjectName(QStringLiteral("m_failWidget"));
    auto *failLayout = new QHBoxLayout(m_failWidget);
    failLayout->setSpacing(0);
    failLayout->setContentsMargins(0, 0, 0, 0);
    m_failedLabel = new QLabel(m_failWidget);
    m_failedLabel->setObjectName(QStringLiteral("label_3"));
    m_failedLabel->setFixedHeight(24);
    m_failedLabel->setStyleSheet(QLatin1String(kSmallText));
    m_viewButton = new Lumafold::CIconPushButton(m_failWidget);
    m_viewButton->setObjectName(QStringLiteral("pushButton"));
    m_viewButton->setFixedSize(24, 24);
    m_viewButton->setStyleSheet(
        QStringLiteral("border-image: url(:/picture/Resources/picture/common_angle_right_sm.svg);"));
    failLayout->addWidget(m_failedLabel);
    failLayout->addWidget(m_viewButton);
    textRow->addWidget(m_failWidget);
    column->addLayout(textRow);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_uploadedWidget->hide();
    m_bar->setWidth(4);
    m_bar->setCustomText(QString());
    m_bar->setObjectName(QStringLiteral("progressBar_2"));
    // Qt style sheets write the :: of a namespace as --. The selector also names the object, so it
    // matches only with the object name set just above.
    m_bar->setStyleSheet(
        QStringLiteral("Lumafold--CIconTextProgressBar#progressBar_2{qproperty-m_roundColor:#3569F4;}"));
    // Fills the labels without going through setProgress, so m_countsShown stays false and the
    // first setProgress draws in full, even for counts of 0, 0, 0.
    setFailedCount(0);
    setUploadedCount(0);
    setProgressText(0, 0);
    // Connects signal to signal: the owner hears of the click without knowing the button, and the
    // checked flag of clicked is dropped.
    connect(m_viewButton, &QPushButton::clicked, this, &UploadPicProgressView::viewButtonClicked);
    m_viewButton->showHoverCursor(true);
}

void UploadPicProgressView::setNoProgress()
{
    // Forgets the counts. Otherwise setProgress(3, 0, 10), then this call, then setProgress(3, 0,
    // 10) again would return early and leave "--" standing.
    m_countsShown = false;
    m_barRow->hide();
    m_uploadedWidget->hide();
    m_failWidget->hide();
    m_progressLabel->setText(QStringLiteral("--"));
    m_progressLabel->show();
}

void UploadPicProgressView::setWaitingRetry()
{
    // The remembered counts no longer match what is drawn, so the next setProgress must not be
    // skipped, even when the retry starts with the same numbers.
    m_countsShown = false;
    m_barRow->hide();
    m_uploadedWidget->hide();
    m_failWidget->hide();
    m_progressLabel->setText(QString::fromUtf8("等待重传中..."));
    m_progressLabel->show();
}

void UploadPicProgressView::setUnpackFailed(int failed)
{
    m_countsShown = false;
    m_barRow->hide();
    m_uploadedWidget->hide();
    m_progressLabel->setText(QString::fromUtf8("<font color=#FA3239>图片解压失败</font>"));
    m_progressLabel->show();
    // The text is written before the part is shown, so an old count does not appear. With 0
    // failures the label is still updated, but the part with its arrow stays hidden.
    setFailedCount(failed);
    m_failWidget->setVisible(failed != 0);
}

void UploadPicProgressView::setProgress(const int &success, const int &failed, const int &total)
{
    // The counts alone are not enough: they keep their last values after another setter has run,
    // and m_countsShown tells whether they are still on display.
    if (m_countsShown && success == m_shownSuccess && failed == m_shownFailed && total == m_shownTotal)
        return;
    m_countsShown = true;
    m_shownSuccess = success;
    m_shownFailed = failed;
    m_shownTotal = total;
    // A failed file counts as done, otherwise an upload with failures would never reach the
    // finished branch. 6 sent and 1 failed of 10 give done = 7, a bar at 7 of 10 and the text
    // 7/10; 9 and 1 give 10, which is finished. A total of 0 with no files done also lands in the
    // finished branch.
    const int done = success + failed;
    if (done < total) {
        // Drawn with the window's next frame: a bar that moves a step of
        // some pixels repaints itself at once, which draws the table under it
        // too, and the frame then draws it all again.
        m_bar->setUpdatesEnabled(false);
        // The range goes first because QProgressBar ignores a value outside its current range: 150
        // of 200 would be lost while the maximum is still 100. With counts of zero or more, total
        // is at least 1 here, so the range is never 0 to 0, which would mean a busy bar.
        m_bar->setRange(0, total);
        m_bar->setValue(done);
        m_bar->setUpdatesEnabled(true);
        setProgressText(done, total);
        m_barRow->show();
        m_progressLabel->show();
        m_uploadedWidget->hide();
    } else {
        // The bar's range and value are left alone here, so barValue() goes on returning the last
        // step drawn while files were going up.
        setUploadedCount(done);
        m_barRow->hide();
        m_progressLabel->hide();
        m_uploadedWidget->show();
    }
    // Shared by both branches: failures show while the upload is running as well as after it.
    setFailedCount(failed);
    m_failWidget->setVisible(failed != 0);
}

void UploadPicProgressView::setFailedCount(int n)
{
    m_failedLabel->setText(QString::fromUtf8("失败 <font color=#FA3239>%1</font> ").arg(n) + unit());
}

void UploadPicProgressView::setUploadedCount(int n)
{
    m_uploadedLabel->setText(
        QString::fromUtf8("已上传 <font style='font-size: 14px;font-weight:bold;'>%1</font> ").arg(n) + unit());
}

void UploadPicProgressView::setProgressText(int done, int total)
{
    // The first arg fills %1 and the second %2: 7 and 10 give a bold blue 7 followed by /10.
    m_progressLabel->setText(
        QStringLiteral("<font style='font-size: 14px;font-weight:bold;color:#3569F4;'>%1</font>/%2").arg(done).arg(total));
}

// isHidden() reads the part's own flag, so these checks also work while the cell or its window is
// not on screen, where isVisible() would be false for every part.
bool UploadPicProgressView::isBarShown() const { return !m_barRow->isHidden(); }
int UploadPicProgressView::barValue() const { return m_bar->value(); }
int UploadPicProgressView::barMaximum() const { return m_bar->maximum(); }
// Returns the label's source text with its markup, so a check for 7/10 has to allow for the font
// tags around the 7. The uploaded and failed texts below carry tags in the same way.
QString UploadPicProgressView::progressText() const { return m_progressLabel->text(); }
bool UploadPicProgressView::isProgressTextShown() const { return !m_progressLabel->isHidden(); }
QString UploadPicProgressView::uploadedText() const { return m_uploadedLabel->text(); }
bool UploadPicProgressView::isUploadedShown() const { return !m_uploadedWidget->isHidden(); }
QString UploadPicProgressView::failedText() const { return m_failedLabel->text(); }
bool UploadPicProgressView::isFailedShown() const { return !m_failWidget->isHidden(); }
