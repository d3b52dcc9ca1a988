// The frame canvas, its view with zoom, and the clipboard text of video
// marks.

#include "ClientTestSupport.h"

#include "video-marking/MainMarkVideoWidget.h"
#include "video-marking/MarkVideo.h"
#include "video-marking/MarkVideoWidget.h"

#include "CIconTextPushButton.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>
#include "CNomalMessage.h"


namespace {

// A data set record the canvas can fetch by id.
constexpr int kCanvasSetId = 4711;

// The list order is kept and it matters: pickBox answers with a position in it, not with a
// behaviour id.
_SingleFrameMark_ canvasFrame(std::initializer_list<VedioRectMarkInfo> boxes)
{
    _SingleFrameMark_ marks;
    marks.marks = boxes;
    return marks;
}

// Corners are fractions of the frame from 0 to 1, top left first, so a box fits a frame of
// whatever size. Passing an empty tag gives a box without a label choice, which copyMark refuses.
VedioRectMarkInfo canvasBox(float x1, float y1, float x2, float y2, int behavior, const std::string &tag = "t1")
{
    VedioRectMarkInfo box;
    box.x1 = x1;
    box.y1 = y1;
    box.x2 = x2;
    box.y2 = y2;
    box.behaviorId = behavior;
    box.tag.labelTagId = tag;
    box.tag.labelName = "walk";
    return box;
}

void canvasClick(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// A move with no button held, straight to the canvas.
void canvasHover(QWidget *widget, QPoint at)
{
    // sendEvent delivers before it returns and takes no ownership, so the event can live on the
    // stack and the canvas has handled the move when the caller goes on to click.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Writes the clipboard JSON by hand instead of through copyMark, so a test can name another data
// set or put entries into the region that no drawn box would give.
QString canvasPasteText(int setId, const QJsonArray &region, int noTarget = 0)
{
    QJsonObject root;
    root.insert(QStringLiteral("dataSetID"), setId);
    root.insert(QStringLiteral("isNoTarget"), noTarget);
    root.insert(QStringLiteral("Region"), region);
    return QString::fromUtf8(QJsonDocument(root).toJson());
}

// Neither orders nor limits the corners, so tests can hand over swapped or outside ones. The label
// name "old" differs on purpose from the data set's "walk" for the same id t1: after a paste it
// shows which of the two names was taken.
QJsonObject canvasRegionBox(double x1, double y1, double x2, double y2, int behavior)
{
    QJsonObject tag;
    tag.insert(QStringLiteral("labelID"), QStringLiteral("t1"));
    tag.insert(QStringLiteral("labelName"), QStringLiteral("old"));
    QJsonObject box;
    box.insert(QStringLiteral("fx1"), x1);
    box.insert(QStringLiteral("fy1"), y1);
    box.insert(QStringLiteral("fx2"), x2);
    box.insert(QStringLiteral("fy2"), y2);
    box.insert(QStringLiteral("behaviorNo"), behavior);
    box.insert(QStringLiteral("markTagInfo"), tag);
    return box;
}

class VideoCanvas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a core that
        // did not come up.
        ASSERT_TRUE(m_core.ok());
        _DataSetVerInfo_ set;
        set.dataSetID = kCanvasSetId;
        set.dataSetType = DATASET_VIDEO_BEHAVIOR;
        CPublicData::getInstance()->setDataSetList(DATASET_VIDEO_BEHAVIOR, {set});
        // With this size a widget position divided by 1920 or 1080 is the box fraction: x 288 is
        // 0.15.
        m_canvas.resize(1920, 1080);
        m_canvas.setVideoMode(true);
        _DataSetTagInfo_ tags;
        tags.dataSetType = DATASET_VIDEO_BEHAVIOR;
        BasicTag walk;
        // The same id as canvasBox and canvasRegionBox use; it ties their boxes to a tag of the
        // set.
        walk.tagID = "t1";
        walk.tagName = "walk";
        tags.basicTags = {walk};
        m_canvas.setTagInfo(tags);
        m_canvas.setVedioFrameInfo(VedioFrameInfo(), kCanvasSetId);
    }
    void TearDown() override { clienttest::clearCaches(); }

    // Declared before the canvas, so it is built first and destroyed last: the canvas does not
    // outlive the core scope.
    clienttest::ScopedCore m_core;
    MainMarkVideoWidget m_canvas;
};

}  // namespace

TEST_F(VideoCanvas, DrawnBoxesBelowSixteenFramePixelsAreDropped)
{
    // The two widths lie on either side of the limit: x runs from 100 to 115 or to 116. The height
    // stays at 200, so the width alone decides.
    const struct
    {
        int width;
        bool kept;
    } cases[] = {{15, false}, {16, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        m_canvas.clearMark();
        // Closes the chooser as well as clearing the boxes, since the canvas ignores clicks while
        // it is open.
        m_canvas.setSelectTagState(false);
        QSignalSpy success(&m_canvas, &MainMarkVideoWidget::MarkSuccess);
        QSignalSpy chooser(&m_canvas, &MainMarkVideoWidget::selectTag);
        // A box is drawn with two separate clicks on opposite corners, not by dragging.
        canvasClick(&m_canvas, QPoint(100, 100));
        canvasClick(&m_canvas, QPoint(100 + c.width, 300));
        EXPECT_EQ(c.kept ? 1 : 0, m_canvas.boxes().size());
        EXPECT_EQ(c.kept ? 1 : 0, success.count());
        EXPECT_EQ(c.kept ? 1 : 0, chooser.count());
        EXPECT_EQ(c.kept, m_canvas.isTagChoiceOpen());
    }
    // While the chooser is open the mouse does nothing.
    canvasClick(&m_canvas, QPoint(500, 500));
    // Depends on the 16 pixel case running last, because that one leaves the chooser open.
    EXPECT_EQ(MainMarkVideoWidget::EditIdle, m_canvas.editState());
}

TEST_F(VideoCanvas, TheInnerOfNestedBoxesIsPickedAndTheLaterOfCrossingOnes)
{
    m_canvas.setShownMarks(canvasFrame({canvasBox(0.1f, 0.1f, 0.9f, 0.9f, 1), canvasBox(0.4f, 0.4f, 0.5f, 0.5f, 2)}));
    // The point lies in both boxes. The result 1 is the position of the inner box, whose behaviour
    // id is 2.
    EXPECT_EQ(1, m_canvas.pickBox(0.45f, 0.45f));
    EXPECT_EQ(0, m_canvas.pickBox(0.2f, 0.2f));
    // Here x equals the outer box's left edge. A box holds only points strictly inside it, and -1
    // means that none was hit.
    EXPECT_EQ(-1, m_canvas.pickBox(0.1f, 0.5f));  // on the border
    m_canvas.setShownMarks(canvasFrame({canvasBox(0.1f, 0.1f, 0.5f, 0.5f, 1), canvasBox(0.3f, 0.3f, 0.7f, 0.7f, 2)}));
    // The point is in the shared area from 0.3 to 0.5. Neither box contains the other, so the
    // later position wins.
    EXPECT_EQ(1, m_canvas.pickBox(0.4f, 0.4f));
}

TEST_F(VideoCanvas, SelectedBoxesDeleteTogetherAndReportTheirBehaviours)
{
    m_canvas.setShownMarks(canvasFrame({canvasBox(0.1f, 0.1f, 0.2f, 0.2f, 4), canvasBox(0.5f, 0.5f, 0.6f, 0.6f, 9)}));
    // The tool the V key chooses: clicks now select boxes instead of drawing them.
    m_canvas.setToolType(2);
    m_canvas.setPressCtrl(true);
    // The middles of the two boxes: 288/1920 and 162/1080 are 0.15, 1056/1920 and 594/1080 are
    // 0.55.
    for (QPoint at : {QPoint(288, 162), QPoint(1056, 594)}) {
        // mouseClick sends a press and a release but no move, so the hover comes first, as with a
        // real pointer.
        canvasHover(&m_canvas, at);
        QTest::mouseClick(&m_canvas, Qt::LeftButton, Qt::ControlModifier, at);
    }
    QSignalSpy deleted(&m_canvas, &MainMarkVideoWidget::signalDeleteMark);
    QSignalSpy empty(&m_canvas, &MainMarkVideoWidget::DeleteAllMark);
    m_canvas.deleteSelectMarks();
    QVector<int> ids;
    m_canvas.getDeletedBehaviorIDs(ids);
    EXPECT_EQ(QVector<int>({4, 9}), ids);
    // One signal covers the whole selection, not one for each box. The frame is empty afterwards,
    // so DeleteAllMark follows too.
    EXPECT_EQ(1, deleted.count());
    EXPECT_EQ(1, empty.count());
}

TEST_F(VideoCanvas, ClipboardTextRoundTripsAndPastesAreChecked)
{
    m_canvas.setShownMarks(canvasFrame({canvasBox(0.2f, 0.2f, 0.4f, 0.5f, 3)}));
    m_canvas.selectMarkByBehaviorID(3);
    QString copied, error;
    ASSERT_TRUE(m_canvas.copyMark(copied, error));
    const QJsonArray region =
        QJsonDocument::fromJson(copied.toUtf8()).object().value(QStringLiteral("Region")).toArray();
    ASSERT_EQ(1, region.size());
    EXPECT_EQ(3, region.first().toObject().value(QStringLiteral("behaviorNo")).toInt());

    // The keys are the behaviour ids that may be pasted on this frame. 8 is not among them, which
    // is why the "behaviour not near" case is refused.
    const std::map<int, int> allowed{{3, 1}, {5, 1}, {6, 1}};
    // The cases go from unreadable text to wrong boxes. An array is valid JSON but carries no data
    // set id, so it is refused like another set's text, while an id of the wrong type is a format
    // error.
    struct Case
    {
        const char *name;
        QString text;
        std::vector<VedioRectMarkInfo> frame;  // boxes already on the frame
        bool ok;
        const char *error;
        // A refused paste leaves the frame as it was: the one box stays in "behaviour already
        // here", and "one behaviour twice" does not add even its first box.
        int boxesAfter;
    } cases[] = {
        {"not JSON", QStringLiteral("{oops"), {}, false, "标注信息解析失败", 0},
        {"id as text", QStringLiteral("{\"dataSetID\":\"4711\"}"), {}, false, "标注信息格式错误", 0},
        {"an array", QStringLiteral("[1,2]"), {}, false, "仅支持粘贴同一数据集下的标注信息", 0},
        {"other data set", canvasPasteText(kCanvasSetId + 1, QJsonArray{canvasRegionBox(0.1, 0.1, 0.3, 0.3, 3)}), {}, false,
         "仅支持粘贴同一数据集下的标注信息", 0},
        {"behaviour already here", copied, {canvasBox(0.6f, 0.6f, 0.8f, 0.8f, 3)}, false, "当前帧已包含相同ID行为", 1},
        {"behaviour not near", canvasPasteText(kCanvasSetId, QJsonArray{canvasRegionBox(0.1, 0.1, 0.3, 0.3, 8)}), {}, false,
         "非行为的临近帧不支持相关标注的粘贴", 0},
        {"one behaviour twice", canvasPasteText(kCanvasSetId, QJsonArray{canvasRegionBox(0.1, 0.1, 0.3, 0.3, 5), canvasRegionBox(0.5, 0.5, 0.7, 0.7, 5)}),
         {}, false, "当前帧已包含相同ID行为", 0},
        {"corner not a number", canvasPasteText(kCanvasSetId, QJsonArray{QJsonObject{{"fx1", "x"}, {"fy1", 0.1}, {"fx2", 0.3}, {"fy2", 0.3}}}),
         {}, false, "标注信息格式错误", 0},
        {"empty region", canvasPasteText(kCanvasSetId, QJsonArray()), {}, true, "", 0},
        {"pasted", copied, {}, true, "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        _SingleFrameMark_ marks;
        marks.marks = c.frame;
        // Replaces the boxes of the case before, so the rows do not depend on each other.
        m_canvas.setShownMarks(marks);
        QString message;
        EXPECT_EQ(c.ok, m_canvas.pasteVideoMark(c.text, allowed, message));
        EXPECT_EQ(QString::fromUtf8(c.error), message);
        EXPECT_EQ(c.boxesAfter, m_canvas.boxes().size());
    }

    // Pasted boxes follow the drawing rules: ordered, inside the frame, large enough.
    m_canvas.setShownMarks(_SingleFrameMark_());
    QString message;
    // The first box has both axes swapped: x becomes 0.2 to 0.9, and y, from 1.5 and -0.5, is
    // ordered and cut to 0 to 1. The second is 0.005 wide, 9.6 of 1920 pixels and so under 16; it
    // is left out without failing the paste.
    ASSERT_TRUE(m_canvas.pasteVideoMark(
        canvasPasteText(kCanvasSetId, QJsonArray{canvasRegionBox(0.9, 1.5, 0.2, -0.5, 5), canvasRegionBox(0.1, 0.1, 0.105, 0.3, 6)}), allowed,
        message));
    ASSERT_EQ(1, m_canvas.boxes().size());
    const _MarkRect_ box = m_canvas.boxes().first();
    EXPECT_FLOAT_EQ(0.2f, box.x1);
    EXPECT_FLOAT_EQ(0.0f, box.y1);
    EXPECT_FLOAT_EQ(0.9f, box.x2);
    EXPECT_FLOAT_EQ(1.0f, box.y2);
    EXPECT_EQ("walk", box.markLabel.labelName);  // the data set's name, not the text's

    // A box without a tag cannot be copied.
    m_canvas.setShownMarks(canvasFrame({canvasBox(0.2f, 0.2f, 0.4f, 0.5f, 3, std::string())}));
    m_canvas.selectMarkByBehaviorID(3);
    // A marker value: a refused copy must leave the caller's text alone.
    QString unchanged = QStringLiteral("before");
    EXPECT_FALSE(m_canvas.copyMark(unchanged, message));
    EXPECT_EQ(QString::fromUtf8("部分标注框未选择标签"), message);
    EXPECT_EQ(QStringLiteral("before"), unchanged);
}

TEST(VideoFrameView, FitsCentresAndZoomsWithinAQuarterAndFour)
{
    QTemporaryDir dir;
    const QString frame = dir.filePath(QStringLiteral("1.jpeg"));
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(frame));
    const QString broken = dir.filePath(QStringLiteral("2.jpeg"));
    {
        // The file exists but holds no image, so loading it fails in decoding, not on a missing
        // path. The block closes it, which writes the bytes out before the view reads them.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }

    MarkVideo view;
    view.resize(800, 600);
    // Qt holds back the resize event of a hidden widget until it is shown.
    view.show();
    view.setFramePicture(frame);
    // The width limits the fit: 800/1920 is less than 600/1080, so the picture is 800 x 450 and
    // (600 - 450) / 2 = 75 is left above it.
    EXPECT_EQ(QRect(0, 75, 800, 450), view.holder()->geometry());
    EXPECT_EQ(QSize(1920, 1080), view.canvas()->imageSize());
    view.zoomStep(true);
    EXPECT_EQ(QRect(0, 0, 1600, 900), view.holder()->geometry());
    view.resetZoom();
    view.zoomStepCentred(true);
    // One step doubles the rate. The offsets are (800 - 1600) / 2 = -400 and (600 - 900) / 2 =
    // -150.
    EXPECT_EQ(QRect(-400, -150, 1600, 900), view.holder()->geometry());

    // The rate is 2 here, so just one of the next two steps changes it and is reported.
    QSignalSpy rates(&view, &MarkVideo::signalEnlargeRateChange);
    view.zoomStep(true);   // 4
    view.zoomStep(true);   // refused
    EXPECT_FLOAT_EQ(4.0f, view.zoomRate());
    EXPECT_EQ(1, rates.count());
    view.resetZoom();
    // From 1 the steps go to 0.5 and 0.25, the lower end.
    view.zoomStep(false);
    view.zoomStep(false);
    view.zoomStep(false);  // refused
    EXPECT_FLOAT_EQ(0.25f, view.zoomRate());

    // The wheel zooms only with Ctrl held, around the mouse.
    view.resetZoom();
    const QPoint before = view.holder()->pos();
    view.SlotEnlargePicture(true, 100, 50);
    EXPECT_EQ(before, view.holder()->pos());
    view.setPressCtrl(true);
    view.SlotEnlargePicture(true, 100, 50);
    // The picture point at (100, 50) moves to (200, 100) when the size doubles; shifting the
    // holder back by (100, 50) keeps that point under the mouse.
    EXPECT_EQ(before - QPoint(100, 50), view.holder()->pos());
    EXPECT_EQ(QSize(1600, 900), view.holder()->size());

    // A frame that does not decode leaves nothing to mark on.
    view.setFramePicture(broken);
    // The size of the good frame shown before must not remain, or boxes could still be placed
    // against it.
    EXPECT_EQ(QSize(0, 0), view.canvas()->imageSize());
}

TEST(VideoMarkingKeys, ToolKeysAndZoomButtonsFollowThePage)
{
    MarkVideoWidget page;
    page.resize(1200, 800);
    // V comes again after T to show the switch in both directions; the loop ends on tool 2, which
    // the right click below turns into 1.
    struct
    {
        Qt::Key key;
        int tool;
    } keys[] = {{Qt::Key_V, 2}, {Qt::Key_T, 1}, {Qt::Key_V, 2}};
    for (const auto &k : keys) {
        QTest::keyClick(&page, k.key);
        EXPECT_EQ(k.tool, page.tool());
        EXPECT_EQ(k.tool, page.ui().MarkWidget->canvas()->toolType());
    }
    page.SlotChangeMarkMode();  // a right click on the frame
    EXPECT_EQ(1, page.tool());

    // Two steps take the rate from 1 to 4, where the enlarge button goes off; after the reset two
    // steps down reach 0.25 and the shrink button does the same.
    page.SlotClickEnlarge();
    page.SlotClickEnlarge();
    EXPECT_FALSE(page.ui().EnlargeBtn->isEnabled());
    EXPECT_TRUE(page.ui().ShrinkBtn->isEnabled());
    page.SlotClickReset();
    page.SlotClickShrink();
    page.SlotClickShrink();
    EXPECT_FALSE(page.ui().ShrinkBtn->isEnabled());
    page.SlotClickReset();
    EXPECT_TRUE(page.ui().EnlargeBtn->isEnabled());
    EXPECT_TRUE(page.ui().ShrinkBtn->isEnabled());

    // Undo with only the first snapshot does nothing.
    page.undoFrameMark();
    EXPECT_FALSE(page.isModified());
}
