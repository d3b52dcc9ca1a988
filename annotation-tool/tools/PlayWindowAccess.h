#pragma once

#include <QList>
#include <QString>

// What the tool bar and the play bar read of the play and annotation window
// that owns them: its current canvas and that canvas's file and player. The
// play window implements it beside QWidget.
class PlayWindowAccess
{
public:
    // The selected canvas's file and player as the play bar shows them.
    struct PlayState
    {
        bool bHasFile = false;
        bool bHasPlayer = false;
        int nPlayerState = 0;   // 0 none, 1 playing, 2 paused, 3 stopped, 4 stepping
        int nMediaKind = 0;     // 1 picture, 2 video, 3 picture sequence
        int nCurFrame = 0;      // the shown frame number; -1 when none
        int nAbsTime[7] = {};   // year, month, day, hour, minute, second, millisecond of the shown frame
        int nTotalSeconds = 0;  // duration from the player's media information
        int nFrameCount = 0;
    };

    virtual ~PlayWindowAccess() = default;

    // Index of the current canvas, -1 when there is none.
    virtual int GetCurWndIndex() const = 0;
    // Media path of the current canvas's file; empty without one.
    virtual QString GetCurFilePath() const = 0;
    // Indexes of the canvases a drawing tool reaches: those showing a usable
    // file in a player.
    virtual QList<int> GetToolWndIndexes() const = 0;
    // False when no canvas is selected.
    virtual bool GetCurPlayState(PlayState &state) const = 0;
};
