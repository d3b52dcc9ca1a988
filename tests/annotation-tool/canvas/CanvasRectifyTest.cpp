// Size rectification on FakeMRK: the size the engine straightens to, the
// refusals, and a frame stored while straightened that reaches the store in
// picture coordinates.

#include "CanvasOnFake.h"

#include "MessageLog.h"

#include <QSignalSpy>
#include <QTransform>

#include <gtest/gtest.h>

using namespace CanvasFake;

namespace {

Brannock::clsTarget storedShape(int id, int type, std::vector<std::pair<float, float>> points, const std::string &kind)
{
    Brannock::clsTarget target;
    target.TargetID = id;
    target.TargetType = type;
    for (const auto &point : points)
        target.Vertex.push_back({point.first, point.second});
    target.PropertyPages.push_back(page(kind));
    return target;
}

std::vector<std::pair<float, float>> pointsOf(const Brannock::clsTarget &target)
{
    std::vector<std::pair<float, float>> points;
    for (const auto &vertex : target.Vertex)
        points.emplace_back(vertex.fX, vertex.fY);
    return points;
}

QVector<MRK_NORM_POINT> mapped(const QTransform &transform, const QVector<MRK_NORM_POINT> &points)
{
    QVector<MRK_NORM_POINT> result;
    for (const MRK_NORM_POINT &point : points) {
        const QPointF p = transform.map(QPointF(point.x, point.y));
        result.append({static_cast<float>(p.x()), static_cast<float>(p.y())});
    }
    return result;
}

class CanvasRectify : public CanvasOnFake
{
public:
    void SetUp() override
    {
        CanvasOnFake::SetUp();
        // The table is read when the canvas is made.
        program.Write(QStringLiteral("Config/SizeRectify.txt"), QByteArrayLiteral("plate 440 140\nbig truck 300 90\n"));
        NewCanvas();
    }
};

const std::vector<std::pair<float, float>> kQuad = {{0.2f, 0.2f}, {0.4f, 0.22f}, {0.41f, 0.3f}, {0.19f, 0.29f}};

} // namespace

TEST_F(CanvasRectify, StraightensToTheTableSizeOfTheTargetsPageOrTheCanvasSize)
{
    EXPECT_EQ(canvas->GetSizeRectifyTable().value(QStringLiteral("big truck")), qMakePair(300, 90));
    OpenPicture({storedShape(1, 3, kQuad, "plate"), storedShape(2, 3, kQuad, "car"),
                 storedShape(3, 3, {{0.5f, 0.5f}, {0.6f, 0.5f}, {0.55f, 0.6f}}, "plate")});
    struct Case
    {
        const char *what;
        QList<int> selected;
        bool rectified;
        QStringList corrections;
        bool pointLine;
    };
    const Case cases[] = {
        {"a page of the table", {1}, true, {"MRK_Draw_SetCorrection 440x140"}, false},
        {"a page the table lacks", {2}, true, {"MRK_Draw_SetCorrection 640x480"}, false},
        {"three vertices", {3}, false, {}, true},
        {"two targets", {1, 2}, false, {}, false},
        {"none", {}, false, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        selectTargets(Control(), c.selected);
        FakeMRK::clearCalls();
        QSignalSpy shown(canvas.get(), &CPlayWnd::Sig_UpdateUIRectify);
        MessageLog log;
        EXPECT_EQ(canvas->Rectify(), c.rectified);
        EXPECT_EQ(FakeMRK::callLines({"MRK_Draw_SetCorrection"}), c.corrections);
        EXPECT_EQ(log.Lines().contains(QStringLiteral("Rectify: PointNum is not correct!")), c.pointLine);
        EXPECT_EQ(shown.size(), c.rectified ? 1 : 0);
        if (c.rectified) {
            EXPECT_EQ(canvas->GetRectifyTarget(), c.selected.front());
        }
    }

    // An engine that cannot straighten: no rectification.
    selectTargets(Control(), {1});
    FakeMRK::setResult("MRK_Draw_SetCorrection", MRK_ERR_PARAM);
    QSignalSpy shown(canvas.get(), &CPlayWnd::Sig_UpdateUIRectify);
    EXPECT_FALSE(canvas->Rectify());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(CanvasRectify, AFrameStoredWhileStraightenedGetsPictureCoordinates)
{
    // The engine's straightening, in the records' normalised coordinates.
    const QTransform straighten = QTransform::fromScale(2.0, 1.5).translate(-0.05, -0.1);
    FakeMRK::setCorrectionTransform(straighten);
    OpenPicture({storedShape(5, 3, kQuad, "plate"), storedBox(6, 0.5f, 0.5f, 0.6f, 0.7f)});

    // Loop with F9 held: the next target (5, after 6) becomes the reference.
    Control()->SelectOnly(6);
    QSignalSpy shown(canvas.get(), &CPlayWnd::Sig_UpdateUIRectify);
    KeyStateTracker::Instance()->KeyPressed(Qt::Key_F9);
    canvas->SelectNextTarget();
    KeyStateTracker::Instance()->KeyReleased(Qt::Key_F9);
    ASSERT_EQ(canvas->IsRectified(), 1);
    EXPECT_EQ(canvas->GetRectifyTarget(), 5);
    EXPECT_EQ(FakeMRK::callLines({"MRK_Draw_SetCorrection"}), QStringList{"MRK_Draw_SetCorrection 440x140"});

    // The user moves target 6 on the straightened picture.
    const MRK_SHAPE_INFO before = EngineShape(6);
    MRK_SHAPE_INFO moved = before;
    for (MRK_NORM_POINT &point : moved.points)
        point.x += 0.1f;
    ASSERT_TRUE(FakeMRK::userChanges(handle, moved, MRK_STATE_MOVED));
    // An edit on the straightened picture waits for the straightening to be
    // taken back: the store never holds straightened coordinates.
    {
        Brannock::clsFrameInfo meanwhile;
        ASSERT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("0"), meanwhile));
        ASSERT_EQ(meanwhile.mapTargets.count(6), 1u);
        EXPECT_NEAR(pointsOf(meanwhile.mapTargets.at(6))[0].first, 0.5f, 1e-5);
    }

    // Deleting keeps the reference target; the shapes sent again keep the
    // straightened geometry.
    QList<int> reference{5};
    canvas->On_SelectLstTargetID(reference);
    EXPECT_TRUE(canvas->DeleteSelected());
    ASSERT_NE(Control()->GetTargetShapeInfo(5), nullptr);

    // A store that cannot take the straightening back fails, still
    // straightened, and says so; the edits of the frame are stored all the
    // same (as the engine shows them), not dropped.
    FakeMRK::setResult("MRK_Draw_CorrectionReturn", MRK_ERR_PARAM);
    {
        MessageLog log;
        bool stored = true;
        const QString notice = noticesOf([&] { stored = canvas->SaveTargetInfoToMemory(); });
        EXPECT_FALSE(stored);
        EXPECT_TRUE(log.Lines().contains(QStringLiteral("SaveTargetInfoToMemory : ReRectify Failed!")));
        EXPECT_TRUE(notice.contains(QStringLiteral("尺寸校正无法还原"))) << qPrintable(notice);
        Brannock::clsFrameInfo kept;
        ASSERT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("0"), kept));
        ASSERT_EQ(kept.mapTargets.count(6), 1u);
        EXPECT_NEAR(pointsOf(kept.mapTargets.at(6))[0].first, moved.points[0].x, 1e-5);
    }
    EXPECT_EQ(canvas->IsRectified(), 1);
    FakeMRK::setResult("MRK_Draw_CorrectionReturn", MRK_OK);

    QSignalSpy current(canvas.get(), &CPlayWnd::Sig_SetTargetInfoListCurTarget);
    ASSERT_TRUE(canvas->SaveTargetInfoToMemory());
    EXPECT_EQ(canvas->IsRectified(), 0);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].at(0).toInt(), 1);
    EXPECT_EQ(shown[1].at(0).toInt(), 0);
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.first().at(0).toInt(), 5);

    Brannock::clsFrameInfo frame;
    ASSERT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("0"), frame));
    ASSERT_EQ(frame.mapTargets.size(), 2u);
    const QVector<MRK_NORM_POINT> expected6 = mapped(straighten.inverted(), moved.points);
    struct Expected
    {
        int id;
        std::vector<std::pair<float, float>> points;
    };
    std::vector<std::pair<float, float>> points6;
    for (const MRK_NORM_POINT &point : expected6)
        points6.emplace_back(point.x, point.y);
    for (const Expected &e : {Expected{5, kQuad}, Expected{6, points6}}) {
        const std::vector<std::pair<float, float>> stored = pointsOf(frame.mapTargets.at(e.id));
        ASSERT_EQ(stored.size(), e.points.size()) << e.id;
        for (size_t i = 0; i < stored.size(); ++i) {
            EXPECT_NEAR(stored[i].first, e.points[i].first, 1e-5) << e.id << " vertex " << i;
            EXPECT_NEAR(stored[i].second, e.points[i].second, 1e-5) << e.id << " vertex " << i;
        }
    }
    // Target 6 moved by 0.1 on the straightened picture: 0.05 on the picture.
    EXPECT_NEAR(pointsOf(frame.mapTargets.at(6))[0].first, 0.55f, 1e-5);
}

TEST_F(CanvasRectify, AStraighteningEndsWithItsFileSoTheNextFileShowsItsOwnTargets)
{
    struct Case
    {
        const char *what;
        std::function<void(CPlayWnd &)> close;
    };
    const Case cases[] = {
        {"closed without saving", [](CPlayWnd &c) { EXPECT_TRUE(c.CloseWithoutSave()); }},
        // The store cannot take the straightening back: the file still
        // closes, and the user is told (the notice is confirmed here, so that
        // none is left waiting for a later turn of the event loop).
        {"closed, the engine refusing", [](CPlayWnd &c) {
             FakeMRK::setResult("MRK_Draw_CorrectionReturn", MRK_ERR_PARAM);
             bool closed = false;
             const QString notice = noticesOf([&] { closed = c.Close(); });
             EXPECT_TRUE(closed);
             EXPECT_TRUE(notice.contains(QStringLiteral("尺寸校正无法还原"))) << qPrintable(notice);
             FakeMRK::setResult("MRK_Draw_CorrectionReturn", MRK_OK);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        OpenPicture({storedShape(5, 3, kQuad, "plate")}, QStringLiteral("first%1.png").arg(n));
        QList<int> reference{5};
        canvas->On_SelectLstTargetID(reference);
        KeyStateTracker::Instance()->KeyPressed(Qt::Key_F9);
        canvas->SelectNextTarget();
        KeyStateTracker::Instance()->KeyReleased(Qt::Key_F9);
        ASSERT_EQ(canvas->IsRectified(), 1);
        QSignalSpy shown(canvas.get(), &CPlayWnd::Sig_UpdateUIRectify);
        c.close(*canvas);
        EXPECT_EQ(canvas->IsRectified(), 0);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].at(0).toInt(), 0);

        OpenPicture({storedBox(8, 0.5f, 0.5f, 0.6f, 0.7f)}, QStringLiteral("second%1.png").arg(n));
        EXPECT_EQ(EngineShape(8).points.value(2).y, 0.7f);
    }
}
