/*
 * Builds the play bar in code, turns its clicks into signals, and shows the play state of its
 * parent window. It drives no player itself: commands leave as signals, and state is polled from
 * the parent through PlayWindowAccess. UpdateByMediaKind picks the controls that fit the media and
 * starts or stops the poll timer, whose ticks end in UpdatePlayInfo. That method also records the
 * shown time, which GetLocateTime later returns for locating by time stamp. The labels and buttons
 * are created once by BuildForm, and the other methods use them without null checks.
 */
#include "PlayConDlg.h"

#include "DecimalText.h"
#include "PlayWindowAccess.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>

PlayConDlg::PlayConDlg(QWidget *parent)
    : QWidget(parent)
{
    // Must come first: the connects below need the button pointers that this call fills.
    BuildForm();
    // The && chain stops at the first connect that fails, so the later buttons stay unconnected
    // and the hiding step below is skipped.
    const bool connected =
        connect(m_pOrderBtn, &QPushButton::clicked, this, &PlayConDlg::On_OrderBtnClicked)
        && connect(m_pSlowBtn, &QPushButton::clicked, this, &PlayConDlg::On_SlowBtnClicked)
        && connect(m_pBackBtn, &QPushButton::clicked, this, &PlayConDlg::On_BackBtnClicked)
        && connect(m_pPlayBtn, &QPushButton::clicked, this, &PlayConDlg::On_PlayBtnClicked)
        && connect(m_pStopBtn, &QPushButton::clicked, this, &PlayConDlg::On_StopBtnClicked)
        && connect(m_pFrontBtn, &QPushButton::clicked, this, &PlayConDlg::On_FrontBtnClicked)
        && connect(m_pFastBtn, &QPushButton::clicked, this, &PlayConDlg::On_FastBtnClicked)
        && connect(m_pFrontStepBtn, &QPushButton::clicked, this, &PlayConDlg::On_FrontStepBtnClicked)
        && connect(m_pBackStepBtn, &QPushButton::clicked, this, &PlayConDlg::On_BackStepBtnClicked)
        && connect(m_pSearchObjBtn, &QPushButton::clicked, this, &PlayConDlg::On_SearchTarget)
        && connect(m_pSearchFrameBtn, &QPushButton::clicked, this, &PlayConDlg::On_SearchFrame)
        && connect(m_pNextValidBtn, &QPushButton::clicked, this, &PlayConDlg::On_NextValidBtnClicked)
        && connect(m_pBtnJumpToCurSysTime, &QPushButton::clicked, this, &PlayConDlg::Sig_JumpToCurSysTime);
    if (connected) {
        // This is only the starting look. UpdateByMediaKind shows the time edit, the time stamp
        // button and the two single-picture buttons again when the media kind calls for them.
        for (QWidget *hidden : {static_cast<QWidget *>(m_pSlowBtn), static_cast<QWidget *>(m_pFastBtn),
                                static_cast<QWidget *>(m_pOrderBtn), static_cast<QWidget *>(m_pStopBtn),
                                static_cast<QWidget *>(m_pBtnJumpToCurSysTime), static_cast<QWidget *>(m_pFrontBtn),
                                static_cast<QWidget *>(m_pBackBtn), static_cast<QWidget *>(m_pCurTimeEdit)})
            hidden->hide();
        m_pPositioningInfoLabel->clear();
        m_pFullScreenBtn->hide();
    }
}

// Widgets land in the layouts in the order they are created here, so moving a block also moves it
// on screen. The play bar row comes first, the info row below it.
void PlayConDlg::BuildForm()
{
    setObjectName(QStringLiteral("PlayConDlg"));
    setWindowTitle(QStringLiteral("PlayConDlg"));
    resize(1386, 97);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    m_pConWidget = new QWidget(this);
    m_pConWidget->setObjectName(QStringLiteral("m_pConWidget"));
    m_pConWidget->setMinimumHeight(75);
    m_pConWidget->setMaximumHeight(95);
    m_pConWidget->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(m_pConWidget);
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);

    QFont timeFont(QStringLiteral("微软雅黑"), 14);
    timeFont.setWeight(QFont::Normal);
    // Creates a label and appends it to the row at once, so the order of the calls is the order
    // from left to right. The minimum width keeps the row from shifting as the digits change.
    const auto label = [&](const char *name, int minimumWidth) {
        auto *made = new QLabel(m_pConWidget);
        made->setObjectName(QLatin1String(name));
        made->setMinimumWidth(minimumWidth);
        made->setFont(timeFont);
        made->setAlignment(Qt::AlignCenter);
        row->addWidget(made);
        return made;
    };
    m_pFrameLabel = label("m_pFrameLabel", 150);
    m_pCurTimeLabel = label("m_pCurTimeLabel", 200);
    m_pCurTimeEdit = new QDateTimeEdit(m_pConWidget);
    m_pCurTimeEdit->setObjectName(QStringLiteral("m_pCurTimeEdit"));
    m_pCurTimeEdit->setDisplayFormat(QStringLiteral("yyyy/M/d H:mm:ss"));
    m_pCurTimeEdit->setFixedHeight(m_pCurTimeEdit->sizeHint().height());
    row->addWidget(m_pCurTimeEdit);
    row->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    // With focus false the button never takes the keyboard focus, so clicking it leaves the focus
    // on the widget that had it.
    const auto button = [&](const QString &text, const char *name, int maximumWidth, bool focus) {
        auto *made = new QPushButton(text, m_pConWidget);
        made->setObjectName(QLatin1String(name));
        made->setFixedHeight(35);
        made->setMaximumWidth(maximumWidth);
        if (!focus)
            made->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(made);
        return made;
    };
    m_pBtnJumpToCurSysTime = button(QStringLiteral("定位到当前\n时间戳"), "m_pBtnJumpToCurSysTime", 90, true);
    buttons->addStretch(1);
    m_pBackBtn = button(QStringLiteral("上一张"), "m_pBackBtn", 45, false);
    m_pFrontBtn = button(QStringLiteral("下一张"), "m_pFrontBtn", 45, false);
    buttons->addSpacing(10);
    m_pBackStepBtn = button(QStringLiteral("上一步长"), "m_pBackStepBtn", 55, true);
    m_pFrontStepBtn = button(QStringLiteral("下一步长"), "m_pFrontStepBtn", 55, true);
    buttons->addSpacing(10);
    m_pOrderBtn = button(QStringLiteral("倒放"), "m_pOrderBtn", 35, false);
    m_pPlayBtn = button(QStringLiteral("暂停"), "m_pPlayBtn", 35, false);
    m_pStopBtn = button(QStringLiteral("停止"), "m_pStopBtn", 35, false);
    buttons->addSpacing(10);
    m_pSlowBtn = button(QStringLiteral("减速"), "m_pSlowBtn", 35, false);
    m_pFastBtn = button(QStringLiteral("加速"), "m_pFastBtn", 35, false);
    // Replaces the fixed height and maximum width set by the helper with an exact square.
    m_pSlowBtn->setFixedSize(35, 35);
    m_pFastBtn->setFixedSize(35, 35);
    m_pSlowBtn->setEnabled(false);
    m_pFastBtn->setEnabled(false);
    row->addLayout(buttons);
    row->addStretch(1);

    m_pSearchWidget = new QWidget(m_pConWidget);
    m_pSearchWidget->setObjectName(QStringLiteral("m_pSearchWidget"));
    m_pSearchWidget->setMinimumHeight(55);
    auto *search = new QGridLayout(m_pSearchWidget);
    search->setSpacing(6);
    search->setContentsMargins(9, 0, 0, 0);
    auto *objLabel = new QLabel(QStringLiteral("目标框序号:"), m_pSearchWidget);
    objLabel->setObjectName(QStringLiteral("plabelObjID"));
    objLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_plineEditTargetID = new QLineEdit(m_pSearchWidget);
    m_plineEditTargetID->setObjectName(QStringLiteral("m_plineEditTargetID"));
    m_plineEditTargetID->setMinimumWidth(35);
    m_plineEditTargetID->setMaximumWidth(100);
    m_pSearchObjBtn = new QPushButton(QStringLiteral("搜索并定位"), m_pSearchWidget);
    m_pSearchObjBtn->setObjectName(QStringLiteral("m_pSearchObjBtn"));
    m_pNextValidBtn = new QPushButton(QStringLiteral("下一目标框"), m_pSearchWidget);
    m_pNextValidBtn->setObjectName(QStringLiteral("m_pNextValidBtn"));
    // Label and edit each span two columns and the buttons take columns 4 and 5. The second row
    // uses the same columns, so both search lines align.
    search->addWidget(objLabel, 0, 0, 1, 2);
    search->addWidget(m_plineEditTargetID, 0, 2, 1, 2);
    search->addWidget(m_pSearchObjBtn, 0, 4);
    search->addWidget(m_pNextValidBtn, 0, 5);
    auto *frameLabel = new QLabel(QStringLiteral("图片名称:"), m_pSearchWidget);
    frameLabel->setObjectName(QStringLiteral("plabelFrameNum"));
    frameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_plineEditFrameNum = new QLineEdit(m_pSearchWidget);
    m_plineEditFrameNum->setObjectName(QStringLiteral("m_plineEditFrameNum"));
    m_plineEditFrameNum->setMinimumWidth(35);
    m_plineEditFrameNum->setMaximumWidth(100);
    m_pSearchFrameBtn = new QPushButton(QStringLiteral("搜索并定位"), m_pSearchWidget);
    m_pSearchFrameBtn->setObjectName(QStringLiteral("m_pSearchFrameBtn"));
    search->addWidget(frameLabel, 1, 0, 1, 2);
    search->addWidget(m_plineEditFrameNum, 1, 2, 1, 2);
    search->addWidget(m_pSearchFrameBtn, 1, 4);
    row->addWidget(m_pSearchWidget);

    auto *fullScreen = new QVBoxLayout;
    m_pFullScreenBtn = new QPushButton(QStringLiteral("全屏"), m_pConWidget);
    m_pFullScreenBtn->setObjectName(QStringLiteral("m_pFullScreenBtn"));
    m_pFullScreenBtn->setFocusPolicy(Qt::NoFocus);
    fullScreen->addWidget(m_pFullScreenBtn);
    fullScreen->addStretch(1);
    row->addLayout(fullScreen);
    outer->addWidget(m_pConWidget);

    m_pInfoWnd = new QWidget(this);
    m_pInfoWnd->setObjectName(QStringLiteral("m_pInfoWnd"));
    m_pInfoWnd->setMinimumHeight(15);
    auto *info = new QGridLayout(m_pInfoWnd);
    info->setSpacing(0);
    info->setContentsMargins(0, 0, 0, 0);
    // Unlike the two helpers above, this one does not add the label to a layout; the grid cells
    // are assigned afterwards because the middle label spans two columns.
    const auto infoLabel = [&](const char *name, bool red) {
        auto *made = new QLabel(m_pInfoWnd);
        made->setObjectName(QLatin1String(name));
        made->setAlignment(Qt::AlignCenter);
        if (red)
            made->setStyleSheet(QStringLiteral("color:red"));
        return made;
    };
    m_pPositioningInfoLabel = infoLabel("m_pPositioningInfoLabel", false);
    m_pInfoLabel = infoLabel("m_pInfoLabel", true);
    m_pSearchInfoLabel = infoLabel("m_pSearchInfoLabel", true);
    m_pSearchInfoLabel->setFixedWidth(230);
    info->addWidget(m_pPositioningInfoLabel, 0, 0);
    info->addWidget(m_pInfoLabel, 0, 1, 1, 2);
    info->addWidget(m_pSearchInfoLabel, 0, 3);
    outer->addWidget(m_pInfoWnd);
}

// Gives null when there is no parent or the parent does not implement PlayWindowAccess, so callers
// must check it. The parent is looked up on each call, which keeps the result right after the bar
// is moved to another parent.
PlayWindowAccess *PlayConDlg::PlayWindow() const
{
    return dynamic_cast<PlayWindowAccess *>(parentWidget());
}

// Stops the old timer first, so at most one runs and timerEvent can compare against a single ID.
void PlayConDlg::StartRefresh(int intervalMs)
{
    StopRefresh();
    m_nTimerID = startTimer(intervalMs);
}

// ID 0 means that no timer runs, which makes a repeated call harmless. On_PlayBtnClicked relies on
// the same meaning.
void PlayConDlg::StopRefresh()
{
    if (m_nTimerID != 0)
        killTimer(m_nTimerID);
    m_nTimerID = 0;
}

void PlayConDlg::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_nTimerID)
        UpdatePlayInfo();
    else
        QWidget::timerEvent(event);
}

// Kind 2 shows the frame, time, step and play controls, kind 3 the previous and next picture
// buttons instead, and any other kind hides the whole bar. Events 1 and 3 restart polling at 500
// ms and event 2 ends it; other events change only the visibility.
void PlayConDlg::UpdateByMediaKind(int nEvent, int nKind)
{
    QWidget *videoControls[] = {m_pFrameLabel, m_pCurTimeLabel, m_pCurTimeEdit, m_pBackStepBtn,
                                m_pFrontStepBtn, m_pPlayBtn, m_pBtnJumpToCurSysTime};
    if (nKind == 2 || nKind == 3) {
        show();
        for (QWidget *control : videoControls)
            control->setVisible(nKind == 2);
        m_pFrontBtn->setVisible(nKind == 3);
        m_pBackBtn->setVisible(nKind == 3);
    } else {
        hide();
    }
    if (nEvent == 1 || nEvent == 3)
        StartRefresh(500);
    else if (nEvent == 2)
        StopRefresh();
    // Refreshes at once instead of waiting for the first tick; after event 2 this is the last
    // update, since the timer is already stopped.
    if (nEvent >= 1 && nEvent <= 3)
        UpdatePlayInfo();
}

void PlayConDlg::UpdatePlayInfo()
{
    PlayWindowAccess *window = PlayWindow();
    PlayWindowAccess::PlayState state;
    if (!window || !window->GetCurPlayState(state))
        return;
    // Frame and time stay zero unless a player is present and the media kind is 2, so other media
    // never show stale values.
    const bool withPlayer = state.bHasFile && state.bHasPlayer;
    int frame = 0;
    int time[7] = {};
    if (withPlayer && state.nMediaKind == 2) {
        frame = state.nCurFrame;
        std::copy(std::begin(state.nAbsTime), std::end(state.nAbsTime), time);
    }
    const int total = state.nTotalSeconds;
    const int frames = state.nFrameCount;
    int second = 0;
    // A frame of -1 is shown as 0. Frame 0 and an empty frame count skip the calculation, which
    // also avoids dividing by zero.
    if (frame == -1) {
        frame = 0;
    } else if (frame != 0 && frames > 0) {
        // Scales the frame to seconds and rounds to the nearest one. With 2500 frames in 100
        // seconds, frame 130 gives 5.2 and shows 5, while frame 2520 gives 100.8, rounds to 101,
        // exceeds the total and falls back to 0. The cast keeps the ratio from being cut to a
        // whole number.
        second = static_cast<int>(std::floor(frame * (static_cast<double>(total) / frames) + 0.5));
        if (second > total)
            second = 0;
    }
    if (withPlayer)
        m_pPlayBtn->setText(state.nPlayerState == 1 || state.nPlayerState == 4 ? QStringLiteral("暂停")
                                                                                 : QStringLiteral("播放"));
    const QString pattern = QStringLiteral("yyyy/MM/dd HH:mm:ss");
    // Only states 1, 2 and 4 have a position to show; any other state, or a missing file or
    // player, takes the branch that resets the labels.
    if (withPlayer && (state.nPlayerState == 1 || state.nPlayerState == 2 || state.nPlayerState == 4)) {
        m_pFrameLabel->setText(QString::asprintf("%d/%d", frame, frames));
        // Splits seconds into hours, minutes and seconds: 3725 becomes 01:02:05.
        m_pCurTimeLabel->setText(QString::asprintf("%02d:%02d:%02d", second / 3600, second % 3600 / 60, second % 60)
                                 + QString::asprintf("/%02d:%02d:%02d", total / 3600, total % 3600 / 60, total % 60));
        if (m_bFollowTime) {
            // Keeps all seven parts, including the milliseconds that the edit text below leaves
            // out, so GetLocateTime is more exact than what is displayed. While the flag is off,
            // both the record and the edit keep their values.
            std::copy(std::begin(time), std::end(time), m_nRecordedTime);
            // Each part is padded with zeros to the width the pattern expects, so hour 8, minute
            // 5, second 9 becomes 08:05:09 and can be parsed.
            const QString text = QStringLiteral("%1/%2/%3 %4:%5:%6")
                                     .arg(time[0], 4, 10, QLatin1Char('0'))
                                     .arg(time[1], 2, 10, QLatin1Char('0'))
                                     .arg(time[2], 2, 10, QLatin1Char('0'))
                                     .arg(time[3], 2, 10, QLatin1Char('0'))
                                     .arg(time[4], 2, 10, QLatin1Char('0'))
                                     .arg(time[5], 2, 10, QLatin1Char('0'));
            m_pCurTimeEdit->setDateTime(QDateTime::fromString(text, pattern));
        }
    } else {
        m_pFrameLabel->clear();
        m_pCurTimeLabel->setText(QStringLiteral("00:00:00"));
        m_pCurTimeEdit->setDateTime(QDateTime::fromString(QStringLiteral("2000/01/00 00:00:00"), pattern));
    }
}

void PlayConDlg::SetSearchInfo(const QString &text)
{
    m_pSearchInfoLabel->setText(text);
}

// Reads the recorded parts, not the text in the edit, and takes them as local time. A record of
// zeros, as stored for media other than kind 2, gives an invalid QDateTime, so the result needs an
// isValid check.
QDateTime PlayConDlg::GetLocateTime() const
{
    const int *t = m_nRecordedTime;
    return QDateTime(QDate(t[0], t[1], t[2]), QTime(t[3], t[4], t[5], t[6]), Qt::LocalTime);
}

// Following the play time resumes on failure as well as on success, so a failed search does not
// leave the time display frozen.
void PlayConDlg::SetLocateResult(bool bSuccess)
{
    if (bSuccess)
        m_pPositioningInfoLabel->clear();
    else
        m_pPositioningInfoLabel->setText(QStringLiteral("定位失败"));
    m_bFollowTime = true;
}

// Decides by the state asked for at the time of the click, not by the button text, which may be up
// to one timer interval old. State 1 asks for a pause and states 2 to 4 ask for play; other states
// send nothing.
void PlayConDlg::On_PlayBtnClicked()
{
    PlayWindowAccess *window = PlayWindow();
    PlayWindowAccess::PlayState state;
    if (!window || !window->GetCurPlayState(state))
        return;
    if (state.bHasFile && state.bHasPlayer) {
        if (state.nPlayerState == 1) {
            emit Sig_Pause();
        } else if (state.nPlayerState >= 2 && state.nPlayerState <= 4) {
            emit Sig_Play(false);
            // The stop button ends polling, so playing again has to restart it. A running timer
            // keeps its own interval.
            if (m_nTimerID == 0)
                StartRefresh(1000);
        }
    }
    m_bFollowTime = true;
    // Asks for the state again after the signal was sent, because the copy read above predates the
    // command.
    UpdatePlayInfo();
}

// The timer is stopped before the final update, which leaves the bar showing the state that the
// stop command led to.
void PlayConDlg::On_StopBtnClicked()
{
    emit Sig_Stop();
    StopRefresh();
    UpdatePlayInfo();
}

void PlayConDlg::On_FrontBtnClicked()
{
    emit Sig_FrameForward();
}

void PlayConDlg::On_BackBtnClicked()
{
    emit Sig_FrameBackward();
}

void PlayConDlg::On_FastBtnClicked()
{
    emit Sig_Fast();
}

void PlayConDlg::On_SlowBtnClicked()
{
    emit Sig_Slow();
}

void PlayConDlg::On_OrderBtnClicked()
{
    emit Sig_BackPlay();
}

// The flag is set before the signal goes out, so a refresh that happens while the step is carried
// out already takes the new time.
void PlayConDlg::On_FrontStepBtnClicked()
{
    m_bFollowTime = true;
    emit Sig_FrameStepForward();
}

void PlayConDlg::On_BackStepBtnClicked()
{
    m_bFollowTime = true;
    emit Sig_FrameStepBackward();
}

// Sends the parsed ID unchecked, 0 included, so the receiver has to deal with an ID that matches
// nothing.
void PlayConDlg::On_SearchTarget()
{
    emit Sig_JumpToTarget(DecimalOrZero(m_plineEditTargetID->text()));
}

// Passes the text as typed, even when empty; reading it as a frame is left to the receiver.
void PlayConDlg::On_SearchFrame()
{
    emit Sig_JumpToFrame(m_plineEditFrameNum->text());
}

// Starts from the ID in the same edit that On_SearchTarget reads, but sends nothing for an empty
// text or an ID of 0 or less.
void PlayConDlg::On_NextValidBtnClicked()
{
    const QString text = m_plineEditTargetID->text();
    const int id = DecimalOrZero(text);
    if (!text.isEmpty() && id > 0)
        emit Sig_SetNextValidTargetPos(id);
}

// Fills the edit shared by both target searches, so an ID set from outside becomes their next
// input. It does not start a search.
void PlayConDlg::On_SetMoidfyTargetID(int nTargetID)
{
    m_plineEditTargetID->setText(QString::number(nTargetID));
}

// Writes to the middle info label, separate from the ones used by SetSearchInfo and
// SetLocateResult, so the three messages do not overwrite each other.
void PlayConDlg::On_SetHintInfo(QString text)
{
    m_pInfoLabel->setText(text);
}
