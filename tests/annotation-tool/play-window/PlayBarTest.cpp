#include "PlayConDlg.h"
#include "PlayWindowAccess.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A play window whose selected canvas shows what the test sets.
class StatePlayWindow : public QWidget, public PlayWindowAccess
{
public:
    int GetCurWndIndex() const override { return m_selected ? 0 : -1; }
    QString GetCurFilePath() const override { return QString(); }
    QList<int> GetToolWndIndexes() const override { return {}; }
    // Copies the state out in either case; the return value alone tells whether a canvas is
    // selected.
    bool GetCurPlayState(PlayState &state) const override
    {
        state = m_state;
        return m_selected;
    }
    bool m_selected = true;
    PlayState m_state;
};

// Describes a loaded video with a player. The time stamp is the same in each state, so a test that
// needs another one overwrites a field afterwards.
PlayWindowAccess::PlayState Video(int playerState, int frame, int totalSeconds, int frameCount)
{
    PlayWindowAccess::PlayState state;
    state.bHasFile = true;
    state.bHasPlayer = true;
    state.nPlayerState = playerState;
    state.nMediaKind = 2;
    state.nCurFrame = frame;
    state.nTotalSeconds = totalSeconds;
    state.nFrameCount = frameCount;
    // Year, month, day, hour, minute, second and millisecond, in the order the locate time is
    // compared with below.
    const int time[7] = {2024, 5, 6, 7, 8, 9, 10};
    std::copy(std::begin(time), std::end(time), state.nAbsTime);
    return state;
}

// Looks for a label first and then for a button, because the play text sits on a button. The name
// must belong to one of the two.
QString Text(const PlayConDlg &bar, const char *name)
{
    if (const auto *label = bar.findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    return bar.findChild<QPushButton *>(QLatin1String(name))->text();
}

} // namespace

// The shown second is frame * duration / frame count: 50 * 4 / 100 = 2, and 90 * 4000 / 100 =
// 3600, one hour. Frame 300 of 100 would give second 12 of 4 and shows zero instead. A frame count
// of 0 gives zero too, and frame -1 counts as 0.
TEST(PlayConDlg, TheFrameAndTimeLabelsFollowThePlayer)
{
    StatePlayWindow window;
    auto *bar = new PlayConDlg(&window);
    struct Case
    {
        const char *what;
        PlayWindowAccess::PlayState state;
        QString frame;
        QString time;
        QString play;
    };
    const Case cases[] = {
        {"playing", Video(1, 50, 4, 100), "50/100", "00:00:02/00:00:04", "暂停"},
        {"paused past an hour", Video(2, 90, 4000, 100), "90/100", "01:00:00/01:06:40", "播放"},
        {"stopped", Video(3, 50, 4, 100), "", "00:00:00", "播放"},
        {"no frame count", Video(4, 50, 4, 0), "50/0", "00:00:00/00:00:04", "暂停"},
        {"second beyond the duration", Video(1, 300, 4, 100), "300/100", "00:00:00/00:00:04", "暂停"},
        {"no frame shown", Video(1, -1, 4, 100), "0/100", "00:00:00/00:00:04", "暂停"},
    };
    for (const Case &c : cases) {
        window.m_state = c.state;
        bar->UpdatePlayInfo();
        EXPECT_EQ(Text(*bar, "m_pFrameLabel"), c.frame) << c.what;
        EXPECT_EQ(Text(*bar, "m_pCurTimeLabel"), c.time) << c.what;
        EXPECT_EQ(Text(*bar, "m_pPlayBtn"), c.play) << c.what;
    }
    window.m_state = Video(1, 50, 4, 100);
    bar->UpdatePlayInfo();
    EXPECT_EQ(bar->GetLocateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)));
}

// The flag is on at first, so the first refresh records 2024. With it off, the change to 2030 goes
// unseen until a step turns it on again.
TEST(PlayConDlg, TheTimeStampIsRecordedOnlyWhileFollowing)
{
    StatePlayWindow window;
    auto *bar = new PlayConDlg(&window);
    window.m_state = Video(2, 10, 4, 100);
    bar->UpdatePlayInfo();
    bar->SetFollowTime(false);
    window.m_state.nAbsTime[0] = 2030;
    bar->UpdatePlayInfo();
    EXPECT_EQ(bar->GetLocateTime().date().year(), 2024);
    QSignalSpy stepped(bar, &PlayConDlg::Sig_FrameStepForward);
    // The handler emits the step signal and resumes following, but the new year is read by the
    // refresh after it.
    bar->On_FrontStepBtnClicked();
    EXPECT_EQ(stepped.size(), 1);
    bar->UpdatePlayInfo();
    EXPECT_EQ(bar->GetLocateTime().date().year(), 2030);

    bar->SetFollowTime(false);
    // A failed search shows its message and also resumes following; a successful one clears the
    // message.
    bar->SetLocateResult(false);
    EXPECT_EQ(Text(*bar, "m_pPositioningInfoLabel"), QStringLiteral("定位失败"));
    EXPECT_TRUE(bar->IsFollowingTime());
    bar->SetLocateResult(true);
    EXPECT_EQ(Text(*bar, "m_pPositioningInfoLabel"), QString());
}

// The player state decides what a press means: 2 emits Sig_Play, 1 emits Sig_Pause. Playing starts
// the bar's refreshing and stopping ends it.
TEST(PlayConDlg, PlayPressesAndSearches)
{
    StatePlayWindow window;
    auto *bar = new PlayConDlg(&window);
    QSignalSpy play(bar, &PlayConDlg::Sig_Play);
    QSignalSpy pause(bar, &PlayConDlg::Sig_Pause);

    // A press without a file sets the follow flag and refreshes only.
    window.m_state = PlayWindowAccess::PlayState();
    bar->SetFollowTime(false);
    bar->On_PlayBtnClicked();
    EXPECT_TRUE(play.isEmpty());
    EXPECT_TRUE(bar->IsFollowingTime());
    EXPECT_EQ(Text(*bar, "m_pCurTimeLabel"), QStringLiteral("00:00:00"));

    window.m_state = Video(2, 10, 4, 100);
    bar->On_PlayBtnClicked();
    ASSERT_EQ(play.size(), 1);
    EXPECT_FALSE(play[0].at(0).toBool());
    EXPECT_TRUE(bar->IsRefreshing());
    window.m_state.nPlayerState = 1;
    bar->On_PlayBtnClicked();
    EXPECT_EQ(pause.size(), 1);
    bar->On_StopBtnClicked();
    EXPECT_FALSE(bar->IsRefreshing());

    QSignalSpy target(bar, &PlayConDlg::Sig_JumpToTarget);
    QSignalSpy next(bar, &PlayConDlg::Sig_SetNextValidTargetPos);
    auto *targetEdit = bar->findChild<QLineEdit *>(QStringLiteral("m_plineEditTargetID"));
    // Text that is no number counts as 0. The search passes each of the five values on, while the
    // next-valid button emits for positive IDs alone, so just 12 gets through.
    for (const char *text : {"abc", "", "0", "-3", "12"}) {
        targetEdit->setText(QLatin1String(text));
        bar->On_SearchTarget();
        bar->On_NextValidBtnClicked();
    }
    ASSERT_EQ(target.size(), 5);
    EXPECT_EQ(target[0].at(0).toInt(), 0);
    EXPECT_EQ(target[4].at(0).toInt(), 12);
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next[0].at(0).toInt(), 12);

    bar->On_SetMoidfyTargetID(44);
    EXPECT_EQ(targetEdit->text(), QStringLiteral("44"));
}

// Media kind 1 shows the play and step buttons, kind 3 swaps them for the front button, and kind 2
// with a second argument of 1 hides the whole bar and ends its refreshing.
TEST(PlayConDlg, TheMediaKindChoosesTheControls)
{
    StatePlayWindow window;
    auto *bar = new PlayConDlg(&window);
    const auto shown = [&](const char *name) {
        // The test never shows the window, so isVisible would be false for each button;
        // isVisibleTo tells whether the button would appear along with the bar.
        return bar->findChild<QWidget *>(QLatin1String(name))->isVisibleTo(bar);
    };
    bar->UpdateByMediaKind(1, 2);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(shown("m_pPlayBtn"));
    EXPECT_TRUE(shown("m_pFrontStepBtn"));
    EXPECT_FALSE(shown("m_pFrontBtn"));
    EXPECT_FALSE(shown("m_pStopBtn"));
    EXPECT_TRUE(bar->IsRefreshing());
    bar->UpdateByMediaKind(3, 3);
    EXPECT_FALSE(shown("m_pPlayBtn"));
    EXPECT_TRUE(shown("m_pFrontBtn"));
    bar->UpdateByMediaKind(2, 1);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(bar->IsRefreshing());
}
