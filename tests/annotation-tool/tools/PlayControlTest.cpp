/*
 * Exercises CPlayControl in three stages: with nothing opened, with paths at the edge of its
 * buffer, and with a generated clip played to its end twice on one control. During a play the
 * callbacks write into a Frames object on the test's stack, and the test polls its file-end
 * counter before it looks at sizes, lengths and frames. The player gets the raw address of that
 * object, so each round closes the file before Frames goes out of scope.
 */
#include "CPlayControl.h"
#include "MessageLog.h"
#include "PollWait.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// What the decode and file-end callbacks of one play saw.
struct Frames
{
    // Guards decoded, which the decode callback fills while the test may be reading. fileEnds is
    // atomic instead, so the wait can poll it without the lock.
    std::mutex mutex;
    std::vector<VidoraFrameInfo> decoded;
    std::atomic<int> fileEnds{0};

    static void decode(long, char *, long, const VidoraFrameInfo *info, void *user)
    {
        auto *self = static_cast<Frames *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        // Copies the struct, so the checks after the play don't depend on what the pointer refers
        // to once the callback has returned.
        self->decoded.push_back(*info);
    }
    static void fileEnd(long, void *user) { ++static_cast<Frames *>(user)->fileEnds; }
    int Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(decoded.size());
    }
};

// The result holds the address of frames and not a copy, so frames has to outlive the play it is
// used for.
PlayCallbackInfo CallbacksFor(Frames &frames)
{
    PlayCallbackInfo info;
    info.pDecCallBack = &Frames::decode;
    info.pFileEndCallBack = &Frames::fileEnd;
    info.pUser = &frames;
    return info;
}

} // namespace

TEST(PlayControl, RefusesWithoutAPortOrAPathAndCallsNothing)
{
    CPlayControl control;
    // The constructor takes no port; nothing opened so far.
    EXPECT_EQ(control.Port(), -1);
    EXPECT_FALSE(control.Close());
    EXPECT_FALSE(control.PlayNotSync());
    EXPECT_EQ(control.GetFileTime(), 0u);
    EXPECT_EQ(control.GetFileTotalFrames(), 0u);
    // Real output variables, so the refusal comes from the missing port and not from a null
    // pointer.
    int width = 0;
    int height = 0;
    EXPECT_FALSE(control.GetImageSize(&width, &height));
    EXPECT_FALSE(control.SetCallbackParam(nullptr));
    EXPECT_FALSE(control.OpenThumbFile(QString()));
    EXPECT_FALSE(control.OpenLocalFile(nullptr));
    EXPECT_EQ(control.Port(), -1);
}

TEST(PlayControl, APathBeyondTheBufferIsRefusedWithoutALogLineAndOneThatFitsReachesThePlayer)
{
    struct Case
    {
        // Length of the whole path with its leading slash; the characters are ASCII, so characters
        // and UTF-8 bytes count the same.
        int bytes;
        bool logged;
    };
    // 1041 bytes are turned down before the player is asked, hence no log line. 1040 bytes get
    // through to the player, which fails because no such file exists, and that failure is logged.
    for (const Case &c : {Case{1041, false}, Case{1040, true}}) {
        CPlayControl control;
        const QString path = QStringLiteral("/") + QString(c.bytes - 1, QLatin1Char('a'));
        MessageLog log;
        EXPECT_FALSE(control.OpenLocalFile(&path)) << c.bytes;
        const QStringList lines = log.Lines();
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1) << c.bytes;
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Vidora4_OpenFile() Fail GetLastError()="))) << c.bytes;
        } else {
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
        }
        // The port stays for the next open.
        EXPECT_GE(control.Port(), 0);
    }
}

TEST(PlayControl, DecodesTheStandardClipOnceAndTakesAFreshPortForTheNextFile)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    const QString error = TestMedia::makeStandardClip(clip);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    CPlayControl control;
    for (int round = 0; round < 2; ++round) {
        Frames frames;
        const PlayCallbackInfo callbacks = CallbacksFor(frames);
        ASSERT_TRUE(control.SetCallbackParam(&callbacks));
        ASSERT_TRUE(control.OpenLocalFile(&clip)) << round;
        EXPECT_EQ(control.PlayState(), CPlayControl::StateOpened);
        ASSERT_TRUE(control.PlayNotSync());
        // A second start during a play is refused; the frame and file-end counts below would show
        // a second run.
        EXPECT_FALSE(control.PlayNotSync());
        ASSERT_TRUE(waitUntil([&] { return frames.fileEnds.load() > 0; }));

        int width = 0;
        int height = 0;
        ASSERT_TRUE(control.GetImageSize(&width, &height));
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 360);
        EXPECT_EQ(control.GetFileTotalFrames(), 50u);
        EXPECT_EQ(control.GetFileTime(), 2u);
        {
            MessageLog log;
            // A null output pointer is refused even with a file open, and leaves exactly one log
            // line.
            EXPECT_FALSE(control.GetImageSize(nullptr, &height));
            EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("GetImageSize fail 1")});
        }

        ASSERT_TRUE(control.Close());
        // A port number remains after closing, so the idle state, not the port, tells that no file
        // is open.
        EXPECT_GE(control.Port(), 0);
        EXPECT_EQ(control.PlayState(), CPlayControl::StateIdle);

        // Declared after frames, so the lock is released before the mutex inside frames is
        // destroyed.
        std::lock_guard<std::mutex> lock(frames.mutex);
        EXPECT_EQ(frames.fileEnds.load(), 1);
        ASSERT_EQ(frames.decoded.size(), 50u);
        for (const VidoraFrameInfo &info : frames.decoded) {
            EXPECT_EQ(info.type, 3);
            EXPECT_EQ(info.width, 640);
            EXPECT_EQ(info.height, 360);
        }
    }
}
