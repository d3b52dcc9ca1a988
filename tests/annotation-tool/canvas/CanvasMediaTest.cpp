// The canvas's media flows on FakeMRK: pictures, sequences and videos
// opened, dropped files, frame steps on the grid and late frames after a seek.

#include "CanvasOnFake.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

using namespace CanvasFake;

namespace {

// The settings object is a local, so it is gone before the caller's next canvas call, the one the
// new step is meant for.
void setFrameStep(int step)
{
    LockedSettingValues settings;
    settings->stAllGlbConfig.stBasicConfig.FrameStepLength = step;
}

} // namespace

TEST_F(CanvasOnFake, APictureOpensWithItsStoredTargets)
{
    // The spy has to exist before the file is opened, because the target list is emitted while the
    // picture opens.
    QSignalSpy lists(canvas.get(), &CPlayWnd::Sig_UpdateTargetInfoList);
    OpenPicture({storedBox(2, 0.1f, 0.1f, 0.3f, 0.3f), storedBox(5, 0.5f, 0.5f, 0.6f, 0.7f)});
    EXPECT_EQ(FakeMRK::player(handle).path, path.toLocal8Bit());
    EXPECT_EQ(canvas->GetFrameText(), QStringLiteral("0"));
    EXPECT_EQ(Control()->GetModelCount(), 2);
    EXPECT_EQ(FakeMRK::shapes(handle).size(), 2);
    ASSERT_FALSE(lists.isEmpty());
    const TargetListInfoPtr list = lists.last().at(0).value<TargetListInfoPtr>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->targets.keys(), (QList<int>{2, 5}));
    EXPECT_EQ(list->targets.value(2).width, 128) << "0.2 of 640 pixels";

    // A file that cannot be shown shows the invalid-picture image, no tool.
    ASSERT_TRUE(canvas->CloseWithoutSave());
    // This picture gets its own record with one valid entry, then loses its valid flag. OpenFile
    // still returns true for it: the replacement image counts as an opened file.
    const QString other = Picture(QStringLiteral("broken.png"));
    auto broken = Register(other, SingleFileInfo::KindPicture, 1);
    broken->nIsValid = 0;
    // Calls are cleared here so that the list below holds those of the second open alone. It is
    // compared as a whole, so a further tool change would fail the test too.
    FakeMRK::clearCalls();
    ASSERT_TRUE(canvas->OpenFile(broken.get()));
    EXPECT_TRUE(FakeMRK::player(handle).path.endsWith("/invalid.jpg"));
    EXPECT_EQ(FakeMRK::callLines({QStringLiteral("MRK_Draw_Set_ShapeType")}),
              QStringList{QStringLiteral("MRK_Draw_Set_ShapeType 0")});
}

TEST_F(CanvasOnFake, ASequenceResumesAtItsBreakPictureAndSkipsPicturesThatCannotBeShown)
{
    const QString folder = media.path() + QStringLiteral("/seq");
    QDir().mkpath(folder);
    QStringList pictures;
    for (const char *name : {"a.png", "b.png", "c.png"})
        pictures << Picture(QStringLiteral("seq/") + QLatin1String(name));
    path = folder;
    file = Register(folder, SingleFileInfo::KindSequence);
    file->lstPicturePaths = pictures;
    // The frame stored last is the break frame, so storing b.png makes the sequence open at index
    // 1 instead of at a.png.
    ASSERT_TRUE(store.SetFrameInfo(folder, 0, MarquellTest::frame("b.png", {storedBox(4, 0.1f, 0.1f, 0.2f, 0.2f)})));
    ASSERT_TRUE(canvas->OpenFile(file.get()));
    EXPECT_EQ(canvas->GetSeqIndex(), 1);
    EXPECT_EQ(canvas->GetFrameText(), QStringLiteral("b.png"));
    EXPECT_EQ(Control()->GetModelCount(), 1);
    EXPECT_EQ(canvas->GetFrameCount(), 3);
    EXPECT_EQ(canvas->FindSequenceIndex(QStringLiteral("c.png")), 2);
    EXPECT_EQ(canvas->FindSequenceIndexContaining(QStringLiteral("a.p")), 0);

    // Leaving b.png for c.png stores the frame being left, which is announced once. c.png has no
    // record, so the model count falls from 1 to 0.
    QSignalSpy stored(canvas.get(), &CPlayWnd::Sig_UpdateCalibInfoItem);
    ASSERT_TRUE(canvas->NextPicture(true));
    EXPECT_EQ(canvas->GetFrameText(), QStringLiteral("c.png"));
    EXPECT_EQ(Control()->GetModelCount(), 0);
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.first().at(0).value<ulong>(), 1ul);
    EXPECT_EQ(stored.first().at(1).toInt(), 1);

    // From here on the fake refuses to play. The two calls below differ only in their last
    // argument: with false the refusal is returned as 2, with true the following pictures are
    // tried as well, and 1 is returned once the list runs out.
    FakeMRK::setResult(QStringLiteral("MRK_View_Play"), MRK_ERR_OPEN);
    EXPECT_EQ(canvas->PlayFileByIndex(0, false, false), 2);
    EXPECT_EQ(canvas->PlayFileByIndex(0, false, true), 1) << "skips to the end of the list";
}

TEST_F(CanvasOnFake, AVideoSeeksToItsBreakFrame)
{
    // OpenVideo seeks to the break frame on opening and then lets the fake deliver frame 40. The
    // model count is 1 only because that frame has arrived.
    OpenVideo({MarquellTest::frame("40", {storedBox(1, 0.1f, 0.1f, 0.2f, 0.2f)})});
    EXPECT_EQ(FakeMRK::player(handle).frameNo, 40);
    EXPECT_EQ(Control()->GetModelCount(), 1);
    EXPECT_EQ(canvas->GetFrameCount(), 500);
}

TEST_F(CanvasOnFake, DroppedFilesOpenByTheirExactSuffix)
{
    // The signal hands over a raw pointer. This vector owns it, so the record stays valid for the
    // checks below.
    std::vector<std::unique_ptr<SingleFileInfo>> taken;
    QObject::connect(canvas.get(), &CPlayWnd::Sig_AddSingleFile, canvas.get(), [&](SingleFileInfo *dropped) {
        // The task list takes the file in: the store gets its record.
        taken.emplace_back(dropped);
        // The dropped record is matched to its store entry by media path, so the path has to be
        // set before SetMediaInfo uses it as the key.
        dropped->strMediaPath = dropped->strPlayPath;
        Brannock::clsMediaInfo info;
        info.MediaType = dropped->nMediaType;
        store.SetMediaInfo(dropped->strMediaPath, info);
        return true;
    });
    auto drop = [&](const QList<QUrl> &urls) {
        // QDropEvent keeps only a pointer to the mime data, so the data is declared first and
        // outlives the event.
        QMimeData data;
        data.setUrls(urls);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the canvas: outside a real drag the application drops it.
        static_cast<QObject *>(canvas.get())->event(&event);
    };
    // Suffixes are compared as written: "PNG" is accepted below, while "Png" is refused, although
    // both name the same format.
    const QString upper = Picture(QStringLiteral("x.PNG"));
    const QString mixed = Picture(QStringLiteral("y.Png"));
    drop({QUrl::fromLocalFile(upper), QUrl::fromLocalFile(mixed)});
    EXPECT_EQ(canvas->GetFileInfo(), nullptr) << "two files at once do nothing";

    const QString notice = noticesOf([&] { drop({QUrl::fromLocalFile(mixed)}); });
    EXPECT_TRUE(notice.contains(QStringLiteral("y.Png文件格式不支持"))) << notice.toStdString();
    EXPECT_EQ(canvas->GetFileInfo(), nullptr);

    // The refused drops came earlier, so the single update counted here belongs to the accepted
    // file.
    QSignalSpy updated(canvas.get(), &CPlayWnd::Sig_UpdateUI);
    drop({QUrl::fromLocalFile(upper)});
    ASSERT_NE(canvas->GetFileInfo(), nullptr);
    EXPECT_EQ(canvas->GetFileInfo()->nMediaType, int(SingleFileInfo::KindPicture));
    EXPECT_EQ(canvas->GetFilePath(), upper);
    EXPECT_EQ(updated.count(), 1);

    // A second drop replaces the file after the user agreed.
    host.answer = false;
    // The suffix of z.jpg would be accepted, so it is the user's refusal alone that keeps x.PNG
    // open. One question in total also shows that the first drop, onto an empty canvas, asked
    // nothing.
    const QString other = Picture(QStringLiteral("z.jpg"));
    drop({QUrl::fromLocalFile(other)});
    EXPECT_EQ(canvas->GetFilePath(), upper);
    ASSERT_EQ(host.questions.size(), 1);
    EXPECT_TRUE(host.questions.first().contains(QStringLiteral("替换将清空原视频标定数据")));
}

TEST_F(CanvasOnFake, FrameStepsSnapToTheGridOfTheFirstStoredFrame)
{
    setFrameStep(10);
    OpenVideo({MarquellTest::frame("100", {storedBox(1, 0.1f, 0.1f, 0.2f, 0.2f)})}, 1);
    struct Case
    {
        int from;
        bool forward;
        int to;
    };
    // The expected frames fit rounding to the nearest grid frame, halves downwards, followed by
    // one whole step. 103 rounds to 100 and steps to 110; 107 rounds to 110 and steps back to 100;
    // 95 rounds to 90 and steps back to 80, not to 90.
    const Case cases[] = {{103, true, 110}, {105, true, 110}, {107, false, 100}, {95, false, 80}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(canvas->SeekToFrame(c.from, false));
        // Each case must really start off the grid, so the player's position is checked before the
        // step is taken.
        ASSERT_EQ(FakeMRK::player(handle).frameNo, c.from);
        ASSERT_TRUE(c.forward ? canvas->FrameStepForward() : canvas->FrameStepBackward());
        EXPECT_EQ(FakeMRK::player(handle).frameNo, c.to);
    }
    setFrameStep(0);
    EXPECT_FALSE(canvas->FrameStepForward()) << "no step, no move";
    setFrameStep(10);
}

TEST_F(CanvasOnFake, AFrameOlderThanTheSeekLoadsNothing)
{
    // Frame 0 is listed last and is therefore the break frame. It is shown first and holds no
    // targets, so a target seen later can only come from frame 500.
    OpenVideo({MarquellTest::frame("500", {storedBox(1, 0.1f, 0.1f, 0.2f, 0.2f)}),
               MarquellTest::frame("0", {})});
    ASSERT_TRUE(canvas->SeekToFrame(500, false));
    QSignalSpy lists(canvas.get(), &CPlayWnd::Sig_UpdateTargetInfoList);
    FakeMRK::Frame late;
    late.frameNo = 498;
    FakeMRK::deliverFrames(handle, {late});
    ASSERT_TRUE(FakeMRK::waitFrames());
    // The fake's thread has finished by now, but the canvas may still have the frame queued.
    // Without turning the event loop the spy would be empty simply because nothing had been
    // handled yet.
    QTest::qWait(50);
    EXPECT_TRUE(lists.isEmpty());
    EXPECT_EQ(canvas->GetFrameText(), QStringLiteral("0"));
    // The frame that was sought does load, which proves that the spy would have noticed the late
    // one.
    ShowFrame(500);
    ASSERT_FALSE(lists.isEmpty());
    EXPECT_EQ(Control()->GetModelCount(), 1);
}

TEST_F(CanvasOnFake, OffGridFramesAreStoredOnlyWhenTheUserChangedThem)
{
    setFrameStep(5);
    {
        LockedSettingValues settings;
        settings->stCalibOpt.TargetInherited = 1;
    }
    // With frame 3 stored and a step of 5, the grid runs 3, 8, 13. Frames 10 and 12 are off it.
    OpenVideo({MarquellTest::frame("3", {storedBox(1, 0.1f, 0.1f, 0.2f, 0.2f)})}, 1);
    Brannock::clsFrameInfo frame;
    ASSERT_TRUE(canvas->SeekToFrame(10, true));
    // Targets are inherited when the frame is delivered, not when the seek is made, so each frame
    // has to be shown before it is left or edited.
    ShowFrame(10);
    ASSERT_EQ(Control()->GetModelCount(), 1) << "the targets are inherited";
    ASSERT_TRUE(canvas->SeekToFrame(13, true));
    EXPECT_FALSE(store.GetFrameInfo(path, 0, QStringLiteral("10"), frame)) << "|10 - 3| is off the grid, nothing changed";
    ShowFrame(13);
    ASSERT_TRUE(canvas->SeekToFrame(10, true));
    EXPECT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("13"), frame)) << "on the grid";
    ShowFrame(10);
    // Drawing a box marks frame 10 as changed by the user. It then holds the inherited target and
    // the new one, hence the size of 2 below.
    ASSERT_GT(FakeMRK::userCreates(handle, box(0.5f, 0.5f, 0.6f, 0.6f)), 0);
    ASSERT_TRUE(canvas->SeekToFrame(12, true));
    ASSERT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("10"), frame)) << "an edited off-grid frame is kept";
    EXPECT_EQ(frame.mapTargets.size(), 2u);

    // A step below 1 counts as 1: every frame is on the grid.
    ShowFrame(12);
    // Frame 12 is 9 away from frame 3: off the grid for a step of 5, on it for a step of 1. That
    // it gets stored shows which step was used.
    setFrameStep(0);
    ASSERT_TRUE(canvas->SeekToFrame(11, true));
    EXPECT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("12"), frame));
    setFrameStep(10);
    {
        LockedSettingValues settings;
        settings->stCalibOpt.TargetInherited = 0;
    }
}

TEST_F(CanvasOnFake, ASeekBeforeTheResumedFrameArrivedKeepsThatFramesTargets)
{
    // OpenVideo cannot be used here, since it ends by delivering the break frame, and this test
    // needs the time before that delivery.
    path = media.path() + QStringLiteral("/v.mp4");
    MarquellTest::touch(path);
    FakeMRK::setMediaInfo(FakeMRK::videoInfo(640, 480, 500, 20));
    file = Register(path, SingleFileInfo::KindVideo);
    file->nIsContinue = 1;
    ASSERT_TRUE(store.SetFrameInfo(path, 0, MarquellTest::frame("3", {storedBox(1, 0.1f, 0.1f, 0.2f, 0.2f)})));
    ASSERT_TRUE(canvas->OpenFile(file.get()));
    // The frame text already names frame 3 although no picture of it has arrived, so the text
    // alone does not tell whether the targets are loaded.
    ASSERT_EQ(canvas->GetFrameText(), QStringLiteral("3"));
    // The user steps on before the player delivered frame 3: the canvas has
    // none of its targets, so it must not store the frame as empty.
    ASSERT_TRUE(canvas->SeekToFrame(10, true));
    Brannock::clsFrameInfo frame;
    ASSERT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("3"), frame));
    EXPECT_EQ(frame.mapTargets.size(), 1u);
}
