// Seeded random runs of drawing, changing, deleting, undoing and redoing on
// one video frame, with frames arriving from the fake player's thread between
// the runs: undoing everything gives back the stored record, and no target
// model is lost or kept. Run under AddressSanitizer and ThreadSanitizer too.

#include "CanvasOnFake.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace CanvasFake;

TEST_F(CanvasOnFake, SeededRandomEditRunsUndoneGiveBackTheRecordWithoutLosingModels)
{
    OpenVideo({MarquellTest::frame("80", {storedBox(2, 0.6f, 0.6f, 0.7f, 0.7f)}),
               MarquellTest::frame("50", {storedBox(1, 0.1f, 0.1f, 0.2f, 0.2f), storedBox(4, 0.3f, 0.3f, 0.4f, 0.5f),
                                          storedBox(6, 0.7f, 0.1f, 0.9f, 0.3f, "bus")})});
    const std::string start = Record();
    History::GetInstance()->Clear();
    const int baseline = liveModels();

    for (quint32 seed : {7u, 21u, 1234u, 99991u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        // Fewer steps than the history keeps, so all of them can be undone.
        for (int step = 0; step < 25; ++step) {
            QList<int> ids;
            for (int id = 1; id < 200; ++id) {
                if (Control()->GetTargetShapeInfo(id))
                    ids.append(id);
            }
            const int op = random.bounded(5);
            const float x = float(random.bounded(70)) / 100.0f;
            const float y = float(random.bounded(70)) / 100.0f;
            if (op == 0 || ids.isEmpty()) {
                ASSERT_GT(FakeMRK::userCreates(handle, box(x, y, x + 0.1f, y + 0.2f)), 0);
            } else if (op == 1) {
                const int id = ids.at(random.bounded(ids.size()));
                static const int codes[] = {1, 2, 3, 7, 8, 9, 10};
                ASSERT_TRUE(FakeMRK::userChanges(
                    handle, box(x, y, x + 0.15f, y + 0.1f, Control()->GetTargetShapeInfo(id)->shapeId),
                    codes[random.bounded(7)]));
            } else if (op == 2) {
                const int id = ids.at(random.bounded(ids.size()));
                ASSERT_TRUE(FakeMRK::userDeletes(handle, Control()->GetTargetShapeInfo(id)->shapeId));
            } else if (op == 3) {
                canvas->Undo();
            } else {
                canvas->Redo();
            }
        }
        while (canvas->Undo()) {
        }
        EXPECT_EQ(Record(), start);
        History::GetInstance()->Clear();
        EXPECT_EQ(liveModels(), baseline);

        // The player hands over frames from its own thread: older than the
        // seek, they are dropped; then the canvas leaves the frame and
        // comes back.
        QVector<FakeMRK::Frame> older;
        for (int frameNo = 0; frameNo < 50; ++frameNo) {
            FakeMRK::Frame frame;
            frame.frameNo = frameNo;
            older.append(frame);
        }
        FakeMRK::deliverFrames(handle, older);
        ASSERT_TRUE(FakeMRK::waitFrames());
        QTest::qWait(10);
        ASSERT_EQ(canvas->GetFrameText(), QStringLiteral("50"));
        ASSERT_TRUE(canvas->SeekToFrame(80, true));
        ShowFrame(80);
        EXPECT_EQ(Control()->GetModelCount(), 1);
        ASSERT_TRUE(canvas->SeekToFrame(50, true));
        ShowFrame(50);
        EXPECT_EQ(Record(), start);
        EXPECT_EQ(liveModels(), baseline);
    }
}
