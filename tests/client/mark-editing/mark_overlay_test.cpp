// The mark-editing interface and the picture overlay's operations: the
// forwarder, loading and writing back marks, deletions, quadrilateral
// checks, the clipboard text, and marks saved through the data centre.

#include "ClientTestSupport.h"
#include "LoggedInClientFixture.h"

#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CMarkWidgetTransParent.h"

#include "FakeContent.h"
#include "hub/CDataCenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>

using clienttest::ScopedClientState;

namespace {

// Follows marks on their round trip: records built by the two helpers are loaded with setPicInfo,
// picked or deleted by index, read back with getMarkInfo, or carried as JSON by copy and paste. In
// the fixture, show() sets the application type, tags and shape before it loads a picture, because
// these decide which marks are taken and how. savedTags() then gives the tag ids in saved order.
// The forwarder tests need no login, while the fixture's tests work with a logged-in client, and
// one of them searches the requests received by the fake platform.
_PicMark_ taggedRectMark(const std::string &tagId, float x1, float y1, float x2, float y2)
{
    _PicMark_ mark;
    mark.shape = MARKTYPE_RECT;
    mark.rect.markLabel.labelTagId = tagId;
    // An empty id gives an empty name too, which makes the mark untagged; "A" becomes "tagA".
    mark.rect.markLabel.labelName = tagId.empty() ? std::string() : "tag" + tagId;
    // Corners are stored as given, even with x1 greater than x2, so that tests can feed in
    // reversed rectangles.
    mark.rect.x1 = x1;
    mark.rect.y1 = y1;
    mark.rect.x2 = x2;
    mark.rect.y2 = y2;
    return mark;
}

// Appends the corners in the given order and counts them in cornerCount. An empty list leaves a
// tagged mark without corners, which the caption test fills itself.
_PicMark_ quadMark(const std::string &tagId, std::initializer_list<std::pair<float, float>> corners)
{
    _PicMark_ mark;
    mark.shape = MARKTYPE_QUAD;
    mark.quad.markLabel.labelTagId = tagId;
    mark.quad.markLabel.labelName = "tag" + tagId;
    for (const auto &corner : corners)
        mark.quad.corners[mark.quad.cornerCount++] = {corner.first, corner.second};
    return mark;
}

// ---- Forwarder without a delegate -----------------------------------------------------

TEST(MarkForwarder, WithoutDelegateAnswersFalseOrEmptyAndIgnoresTheRest)
{
    CMarkWidgetTransParent pane;
    _DownloadPicInfo_ picture;
    picture.marks.push_back(_PicMark_());
    // The preset texts tell an output that was left alone from one that was cleared.
    QString message = "kept", json = "kept", error = "kept";
    EXPECT_FALSE(pane.getMarkInfo(picture, message, true));
    // With no delegate the answer is false, which must not be read as "there are marks".
    EXPECT_FALSE(pane.isMarkEmpty());
    EXPECT_FALSE(pane.copyMark(json, error));
    EXPECT_FALSE(pane.pasteMark("{}", error));
    EXPECT_FALSE(pane.pasteVideoMark("{}", {}, error));
    EXPECT_EQ(pane.getNoTargetLabelID(), "");
    EXPECT_EQ(message, "kept");
    EXPECT_EQ(json, "kept");
    EXPECT_EQ(picture.marks.size(), 1u);
    QVector<int> a{1}, b{2};
    pane.getSelectMarks(a, b);
    EXPECT_EQ(a, QVector<int>{1});
    // These two calls have no result to check; they just have to return without a delegate.
    pane.deleteMarkByIndex(0);
    pane.clearMark();
}

TEST(MarkForwarder, PictureChainLeavesTheVideoOperationsInert)
{
    CActiveLearnMarkOverly overlay;
    CMarkWidgetTransParent pane;
    // The overlay is declared before the pane, so the pane that refers to it is destroyed first.
    pane.setMarkWidget(&overlay);
    QString error;
    EXPECT_FALSE(pane.pasteVideoMark("{}", {{1, 1}}, error));
    QVector<int> deleted{7};
    pane.getDeletedBehaviorIDs(deleted);
    // The 7 put in beforehand is still there, so the call neither cleared nor extended the list.
    EXPECT_EQ(deleted, QVector<int>{7});
    pane.selectMarkByBehaviorID(1);
    pane.setWarnBehaviorIDs({{1, 1}});
    EXPECT_TRUE(pane.isMarkEmpty()) << "the overlay answers through the chain";
    // Qt must know the type by name, as it does to carry a value of it through a queued signal.
    EXPECT_NE(QMetaType::type("MARK_RECT"), QMetaType::UnknownType);
}

// ---- Overlay against a logged-in client -------------------------------------------------

class MarkOverlayTest : public LoggedInClientFixture
{
protected:
    void SetUp() override
    {
        // The client is logged in before the overlay exists, and TearDown goes the other way
        // round, so the overlay never outlives the login it works with.
        LoggedInClientFixture::SetUp();
        m_overlay.reset(new CActiveLearnMarkOverly);
        m_overlay->resize(1000, 500);
    }
    void TearDown() override
    {
        m_overlay.reset();
        LoggedInClientFixture::TearDown();
    }
    // Shows the picture in a detection set (application type 1) of this shape.
    void show(_DownloadPicInfo_ picture, MARKTYPE shape = MARKTYPE_RECT, int applicationType = 1)
    {
        // The tag info below takes its two type fields from the data centre, so the application
        // type is set before they are read.
        CDataCenter::instance()->setApplicationType(applicationType);
        // The data set's tags, with its no-target tag.
        _DataSetTagInfo_ tags;
        tags.dataSetType = CDataCenter::instance()->getDataSetType();
        tags.hybridType = CDataCenter::instance()->getDataSetBirdType();
        _BasicTag_ none;
        none.tagName = "无目标";
        // Differs on purpose from the id "N" used by the marks in the tests, so that a saved "N0"
        // can only come from this tag list.
        none.tagID = "N0";
        tags.basicTags = {none};
        m_overlay->setDataSetTagInfo(tags);
        m_overlay->setMarkType(shape);
        // Comes last: loading drops marks of another shape and recognises the no-target tag, so
        // both settings must already be in place.
        m_overlay->setPicInfo(picture);
    }
    std::vector<std::string> savedTags()
    {
        // A fresh record, so whatever is found in it came from the overlay.
        _DownloadPicInfo_ out;
        QString message;
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(m_overlay->getMarkInfo(out, message, false));
        std::vector<std::string> tags;
        for (const _PicMark_ &mark : out.marks)
            tags.push_back(mark.markLabel.labelTagId);
        return tags;
    }

    ScopedClientState m_state;
    std::unique_ptr<CActiveLearnMarkOverly> m_overlay;
};

TEST_F(MarkOverlayTest, SaveThenReloadKeepsTheOrderAndNormalisesRectangles)
{
    _DownloadPicInfo_ picture = m_detectionRect;
    // A is given from its bottom right corner to its top left, and Q has a shape this overlay does
    // not load.
    picture.marks = {taggedRectMark("A", 0.5f, 0.5f, 0.1f, 0.1f), taggedRectMark("B", 0.2f, 0.2f, 0.3f, 0.3f),
                     quadMark("Q", {{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.2f}, {0.1f, 0.2f}})};
    show(picture);
    ASSERT_EQ(m_overlay->rects().size(), 2u) << "only marks of the overlay's shape are loaded";

    // Starts with the three original marks, so a size of two also shows that the list is replaced
    // and not added to.
    _DownloadPicInfo_ out = picture;
    QString message;
    ASSERT_TRUE(m_overlay->getMarkInfo(out, message, true));
    EXPECT_EQ(message, "保存成功");
    ASSERT_EQ(out.marks.size(), 2u);
    // The helper filled just the rectangle's tag, so the record's own tag was written by the
    // overlay.
    EXPECT_EQ(out.marks[0].markLabel.labelTagId, "A") << "the tag rides in the record's own tag too";
    EXPECT_EQ(out.marks[0].rect.markLabel.labelTagId, "A");
    EXPECT_EQ(out.marks[1].rect.markLabel.labelTagId, "B");
    EXPECT_LT(out.marks[0].rect.x1, out.marks[0].rect.x2);
    EXPECT_LT(out.marks[0].rect.y1, out.marks[0].rect.y2);

    // Loaded and read out again, and again: the same order each time.
    for (int round = 1; round <= 2; ++round) {
        m_overlay->setPicInfo(out);
        EXPECT_EQ(savedTags(), (std::vector<std::string>{"A", "B"})) << "round " << round;
        ASSERT_TRUE(m_overlay->getMarkInfo(out, message, true));
    }
    // Selections cross the interface in the same numbering.
    m_overlay->setToolType(2);
    QVector<int> index0{0}, none;
    m_overlay->setSelectMarks(index0, none);
    QVector<int> selected, hovered;
    m_overlay->getSelectMarks(selected, hovered);
    EXPECT_EQ(selected, index0);
    QString json, error;
    ASSERT_TRUE(m_overlay->copyMark(json, error)) << error.toStdString();
    const QJsonArray copied = QJsonDocument::fromJson(json.toUtf8()).object().value("Region").toArray();
    ASSERT_EQ(copied.size(), 1);
    // A was loaded with x1 = 0.5 and x2 = 0.1 and is copied with the smaller value first. B would
    // give 0.2 here.
    EXPECT_FLOAT_EQ(copied.at(0).toObject().value("fx1").toDouble(), 0.1f) << "index 0 selects A";

    m_overlay->deleteMarksByIndex(index0);
    EXPECT_EQ(savedTags(), std::vector<std::string>{"B"}) << "index 0 is the first mark given";
}

TEST_F(MarkOverlayTest, NoTargetWritesOneZeroItemAndLoadingItDiscardsEarlierMarks)
{
    _DownloadPicInfo_ picture = m_detectionRect;
    // Covers the whole picture and carries an id the data set does not have, so it can be
    // recognised by its name alone.
    _PicMark_ none = taggedRectMark("N", 0, 0, 1, 1);
    none.rect.markLabel.labelName = "无目标";
    picture.marks = {taggedRectMark("A", 0.1f, 0.1f, 0.3f, 0.3f), taggedRectMark("B", 0.4f, 0.4f, 0.6f, 0.6f), none};
    show(picture);
    // The two ordinary marks come first in the list and are still dropped once the no-target item
    // is met.
    EXPECT_TRUE(m_overlay->isNoTarget());
    EXPECT_TRUE(m_overlay->rects().empty());
    // No target counts as an answer for the picture, so it is not empty although it holds no
    // rectangle.
    EXPECT_FALSE(m_overlay->isMarkEmpty());

    _DownloadPicInfo_ out;
    QString message;
    ASSERT_TRUE(m_overlay->getMarkInfo(out, message, true));
    EXPECT_EQ(message, "设置为无目标成功");
    ASSERT_EQ(out.marks.size(), 1u);
    EXPECT_EQ(out.marks[0].markLabel.labelName, "无目标");
    // The loaded id "N" gives way to the data set's "N0", and the corners (0, 0, 1, 1) are written
    // as zeros.
    EXPECT_EQ(out.marks[0].markLabel.labelTagId, "N0");
    EXPECT_EQ(out.marks[0].rect.x1, 0.0f);
    EXPECT_EQ(out.marks[0].rect.x2, 0.0f);
    EXPECT_EQ(out.marks[0].rect.y2, 0.0f);

    // In an OCR set the same item is an ordinary mark.
    _DownloadPicInfo_ ocr = m_ocr;
    ocr.marks = picture.marks;
    // With application type 5 the name has no special meaning, so all three rectangles are loaded.
    show(ocr, MARKTYPE_RECT, 5);
    EXPECT_FALSE(m_overlay->isNoTarget());
    EXPECT_EQ(m_overlay->rects().size(), 3u);
}

TEST_F(MarkOverlayTest, AnUntaggedMarkFailsTheTagCheckButNotInMixedSubKindTwo)
{
    _DownloadPicInfo_ picture = m_detectionRect;
    // One tagged and one untagged mark: a single missing tag is enough to refuse the whole
    // picture.
    picture.marks = {taggedRectMark("A", 0.1f, 0.1f, 0.3f, 0.3f), taggedRectMark("", 0.4f, 0.4f, 0.6f, 0.6f)};
    show(picture);
    _DownloadPicInfo_ out;
    QString message;
    EXPECT_FALSE(m_overlay->getMarkInfo(out, message, true));
    EXPECT_EQ(message, "有标注框未选择标签");

    _DownloadPicInfo_ mixed = m_mixedDetection;
    mixed.marks = picture.marks;
    // The same two marks pass under application type 4.
    show(mixed, MARKTYPE_RECT, 4);
    EXPECT_TRUE(m_overlay->getMarkInfo(out, message, true)) << message.toStdString();
}

// One shape and its expected outcome. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct QuadRow
{
    const char *name;
    std::vector<std::pair<float, float>> corners;
    bool kept;
    std::vector<std::pair<float, float>> written;  // expected corners when kept
};

class QuadWriteTest : public MarkOverlayTest, public ::testing::WithParamInterface<QuadRow>
{
};

TEST_P(QuadWriteTest, ConvexQuadrilateralsAreWrittenClockwiseOthersLeftOut)
{
    const QuadRow &row = GetParam();
    _PicMark_ mark;
    mark.shape = MARKTYPE_QUAD;
    mark.quad.markLabel.labelTagId = "Q";
    for (const auto &corner : row.corners)
        mark.quad.corners[mark.quad.cornerCount++] = {corner.first, corner.second};
    _DownloadPicInfo_ picture = m_detectionQuad;
    picture.marks = {mark};
    show(picture, MARKTYPE_QUAD);
    _DownloadPicInfo_ out;
    QString message;
    ASSERT_TRUE(m_overlay->getMarkInfo(out, message, true));
    // A shape left out is not an error: getMarkInfo still returns true, and the mark is simply
    // missing from the result.
    ASSERT_EQ(out.marks.size(), row.kept ? 1u : 0u);
    if (!row.kept)
        return;
    // Corners are compared position by position, so the starting corner matters as well as the
    // direction.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out.marks[0].quad.corners[i].x, row.written[i].first) << i;
        EXPECT_FLOAT_EQ(out.marks[0].quad.corners[i].y, row.written[i].second) << i;
    }
}

// The y axis points down, so clockwise is as seen on the screen. The counter-clockwise list is
// expected in plain reverse, starting from its last corner (0.5, 0.1). In the concave row (0.2,
// 0.2) lies inside the triangle of the other three, in the collinear row the first three corners
// share y 0.1, and two equal corners give a side of length zero.
INSTANTIATE_TEST_SUITE_P(
    Shapes, QuadWriteTest,
    ::testing::Values(
        QuadRow{"Clockwise", {{0.1f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.4f}, {0.1f, 0.4f}}, true,
                {{0.1f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.4f}, {0.1f, 0.4f}}},
        QuadRow{"CounterClockwise", {{0.1f, 0.1f}, {0.1f, 0.4f}, {0.5f, 0.4f}, {0.5f, 0.1f}}, true,
                {{0.5f, 0.1f}, {0.5f, 0.4f}, {0.1f, 0.4f}, {0.1f, 0.1f}}},
        QuadRow{"Concave", {{0.1f, 0.1f}, {0.5f, 0.1f}, {0.2f, 0.2f}, {0.1f, 0.4f}}, false, {}},
        QuadRow{"Collinear", {{0.1f, 0.1f}, {0.3f, 0.1f}, {0.5f, 0.1f}, {0.1f, 0.4f}}, false, {}},
        QuadRow{"TwoEqualCorners", {{0.1f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.1f}, {0.1f, 0.4f}}, false, {}}),
    [](const ::testing::TestParamInfo<QuadRow> &info) { return std::string(info.param.name); });

// A mark's caption covers neither another caption nor a mark: two text
// lines on top of each other (the first at the picture's top edge), a box at
// the top edge and a row of boxes all keep their texts readable.
TEST_F(MarkOverlayTest, CaptionsCoverNoOtherCaptionNorAnyMark)
{
    using Corners = std::vector<std::pair<float, float>>;
    // Replaces the helper's "tag" name, so that the caption shows exactly this text.
    auto quad = [](const std::string &text, const Corners &corners) {
        _PicMark_ mark = quadMark(text, {});
        for (const auto &corner : corners)
            mark.quad.corners[mark.quad.cornerCount++] = {corner.first, corner.second};
        mark.quad.markLabel.labelName = text;
        return mark;
    };
    // Corners run clockwise from the top left, so index 0 is the top left and index 2 the bottom
    // right. The code below relies on this for rectangles and for the expected areas.
    auto box = [](float x1, float y1, float x2, float y2) {
        return Corners{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    };
    // In the first layout the lines cover y 0 to 25 and 30 to 55 of 500 pixels. That leaves five
    // pixels between them and nothing above, so neither caption can simply sit on top of its line.
    // In the last layout the boxes stand 20 pixels apart, so long captions compete for the same
    // space.
    const struct
    {
        const char *name;
        MARKTYPE shape;
        int applicationType;
        std::vector<Corners> marks;
    } layouts[] = {
        {"two text lines, the first at the top edge", MARKTYPE_QUAD, 5,
         {box(0.02f, 0.06f, 0.98f, 0.11f), box(0.02f, 0.0f, 0.5f, 0.05f)}},
        {"a box at the top edge", MARKTYPE_RECT, 1, {box(0.1f, 0.0f, 0.3f, 0.2f)}},
        {"a row of boxes", MARKTYPE_RECT, 1,
         {box(0.1f, 0.3f, 0.2f, 0.5f), box(0.22f, 0.3f, 0.32f, 0.5f), box(0.34f, 0.3f, 0.44f, 0.5f)}},
    };
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        _DownloadPicInfo_ picture = m_detectionRect;
        picture.marks.clear();
        std::vector<QRect> marks;
        for (size_t i = 0; i < layout.marks.size(); ++i) {
            const Corners &corners = layout.marks[i];
            const std::string text = "technical details are too complex " + std::to_string(i);
            if (layout.shape == MARKTYPE_QUAD) {
                picture.marks.push_back(quad(text, corners));
            } else {
                picture.marks.push_back(taggedRectMark("T" + std::to_string(i), corners[0].first, corners[0].second,
                                                       corners[2].first, corners[2].second));
            }
            // The mark's area in widget pixels, for an overlay of 1000 by 500.
            marks.push_back(QRect(QPoint(int(corners[0].first * 1000), int(corners[0].second * 500)),
                                  QPoint(int(corners[2].first * 1000), int(corners[2].second * 500))));
        }
        show(picture, layout.shape, layout.applicationType);
        // Forces a paint of the overlay, which is not shown here, so that the caption places read
        // next belong to this layout.
        m_overlay->grab();
        const std::vector<QRect> &captions = m_overlay->captionRects();
        // Ends the test on a mismatch, because the loops below pair both lists by index.
        ASSERT_EQ(marks.size(), captions.size());
        for (size_t i = 0; i < captions.size(); ++i) {
            // The caption must fit entirely, which matters for marks that touch the top edge.
            EXPECT_TRUE(m_overlay->rect().contains(captions[i])) << i;
            for (size_t j = 0; j < captions.size(); ++j)
                EXPECT_TRUE(j == i || !captions[i].intersects(captions[j])) << i << " covers caption " << j;
            for (size_t j = 0; j < marks.size(); ++j)
                EXPECT_FALSE(captions[i].intersects(marks[j])) << i << " covers mark " << j;
        }
    }
}

TEST_F(MarkOverlayTest, DeletionsByIndexAndSelectionKeepTheRestDrawnAndSaved)
{
    _DownloadPicInfo_ picture = m_detectionRect;
    picture.marks = {taggedRectMark("A", 0.1f, 0.1f, 0.2f, 0.2f), taggedRectMark("B", 0.3f, 0.3f, 0.4f, 0.4f),
                     taggedRectMark("C", 0.5f, 0.5f, 0.6f, 0.6f)};
    show(picture);
    QSignalSpy changed(m_overlay.get(), &CActiveLearnMarkOverly::ChangeMark);
    QSignalSpy allGone(m_overlay.get(), &CActiveLearnMarkOverly::DeleteAllMark);

    // Three marks have indices 0 to 2, so 3 is the first one out of range.
    m_overlay->deleteMarkByIndex(3);
    EXPECT_EQ(changed.count(), 0) << "an index equal to the count does nothing";
    m_overlay->deleteMarkByIndex(2);
    EXPECT_EQ(savedTags(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());

    // Ctrl-click A, B, A with the select tool: A stays current, only B is
    // selected; Delete then removes B and A is still drawn and saved.
    m_overlay->setToolType(2);
    m_overlay->show();
    // The mouse events below carry no modifier, so this call is what makes them Ctrl-clicks.
    m_overlay->setPressCtrl(true);
    auto click = [this](float x, float y) {
        // (0.15, 0.15) becomes (150, 75), inside A, and (0.35, 0.35) becomes (350, 175), inside B.
        const QPoint at(int(x * 1000), int(y * 500));
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_overlay.get(), &move);
        QTest::mousePress(m_overlay.get(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(m_overlay.get(), Qt::LeftButton, Qt::NoModifier, at);
    };
    click(0.15f, 0.15f);
    click(0.35f, 0.35f);
    click(0.15f, 0.15f);
    m_overlay->setPressCtrl(false);
    m_overlay->deleteSelectMarks();
    EXPECT_EQ(savedTags(), std::vector<std::string>{"A"});
    // A is left, so the signal for an emptied picture must wait for the next deletion, which takes
    // the last mark.
    EXPECT_EQ(allGone.count(), 0);
    m_overlay->deleteMarkByIndex(0);
    EXPECT_EQ(allGone.count(), 1);
}

TEST_F(MarkOverlayTest, MarksSavedThroughTheDataCentreReachThePlatformWithTheirTags)
{
    struct Row
    {
        _DownloadPicInfo_ picture;
        int applicationType;
        DATASET_TYPE kind;
        _PicMark_ mark;
        const char *route;
        const char *expected;  // a text the posted body must carry
    };
    {
        // The tags the marks name, as the sets hold them: a set that has
        // tags refuses a mark of a tag it lacks.
        const auto node = [](const char *id, const char *name, std::vector<FakeTagNode> children = {}) {
            FakeTagNode tag;
            tag.id = id;
            tag.name = name;
            tag.children = std::move(children);
            return tag;
        };
        // Held just for this block, so that the fake's state is free again when the client sends
        // its requests further down.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        auto &sets = FakeContent::of(m_fake.state()).dataSets;
        sets[m_detectionRect.dataSetID].labels = {node("N0", "无目标"), node("L1", "L1")};
        sets[m_mixedTree.dataSetID].labels = {node("N1", "无目标"),
                                              node("T1", "T1", {node("S1", "colour", {node("I1", "red")})})};
    }
    _PicMark_ tree = taggedRectMark("T1", 0.1f, 0.1f, 0.3f, 0.3f);
    // The four texts are sub tag name, sub tag id, item name and item id, and the ids match the
    // tree set up above.
    tree.rect.markLabel.labelItems = {{"colour", "S1", "red", "I1"}};
    // In the OCR set the recognised text sits in the label name, and the mark passes the tag check
    // without a tag id.
    _PicMark_ ocr = taggedRectMark("", 0.1f, 0.1f, 0.3f, 0.3f);
    ocr.rect.markLabel.labelName = "车牌 A123";
    _PicMark_ none = taggedRectMark("N", 0, 0, 1, 1);
    none.rect.markLabel.labelName = "无目标";
    // Each expected text is the part most easily lost on the way: the plain tag id, the item id
    // inside a sub tag, the OCR text, and the data set's own no-target id in place of "N".
    const Row rows[] = {
        {m_detectionRect, 1, DATASET_DETECTION, taggedRectMark("L1", 0.1f, 0.1f, 0.3f, 0.3f), "/algorithms/detection/tag/add",
         "L1"},
        {m_mixedTree, 2, DATASET_BLEND, tree, "", "I1"},
        {m_ocr, 5, DATASET_OCR, ocr, "", "车牌 A123"},
        // Recognised by its name, sent as the data set's no-target tag.
        {m_detectionRect, 1, DATASET_DETECTION, none, "", "N0"},
    };
    for (const Row &row : rows) {
        _DownloadPicInfo_ picture = row.picture;
        picture.marks = {row.mark};
        show(picture, MARKTYPE_RECT, row.applicationType);
        // Copied from the row and not from the loaded picture, so the mark can get in only through
        // the overlay.
        _DownloadPicInfo_ out = row.picture;
        QString message;
        ASSERT_TRUE(m_overlay->getMarkInfo(out, message, true)) << message.toStdString();
        // Drops what was sent before, so that the search below sees the save and nothing older.
        m_fake.clearRequests();
        std::string error;
        ASSERT_TRUE(CDataCenter::instance()->MarkDataSetPic(out.dataSetID, row.kind, out, error)) << error;
        bool found = false;
        // One matching request is enough; its place among the others does not matter.
        for (const FakeRequest &request : m_fake.requests())
            found = found || request.field("formData").find(row.expected) != std::string::npos;
        EXPECT_TRUE(found) << row.expected;
    }
}

// ---- Clipboard -------------------------------------------------------------------------------

TEST_F(MarkOverlayTest, CopiedMarksPasteBackAsTheSameMarks)
{
    _DownloadPicInfo_ picture = m_detectionRect;
    // A is reversed on both axes, B is not, so copying is tried with both orientations.
    picture.marks = {taggedRectMark("A", 0.6f, 0.6f, 0.2f, 0.1f), taggedRectMark("B", 0.3f, 0.3f, 0.4f, 0.4f)};
    show(picture);
    m_overlay->setToolType(2);
    QVector<int> both{0, 1}, none;
    m_overlay->setSelectMarks(both, none);
    QString json, error;
    ASSERT_TRUE(m_overlay->copyMark(json, error)) << error.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(root.value("dataSetID").toInt(), picture.dataSetID);
    EXPECT_EQ(root.value("isRect").toInt(), 1);
    ASSERT_EQ(root.value("Region").toArray().size(), 2);
    const QJsonObject first = root.value("Region").toArray().at(0).toObject();
    EXPECT_LT(first.value("fx1").toDouble(), first.value("fx2").toDouble());

    // A copy of the list, because pasting adds to the overlay's own list and could move its
    // elements.
    const std::vector<_MarkRect_> before = m_overlay->rects();
    ASSERT_TRUE(m_overlay->pasteMark(json, error)) << error.toStdString();
    ASSERT_EQ(m_overlay->rects().size(), 4u);
    for (int i = 0; i < 2; ++i) {
        // Pasted marks follow the originals, so mark i comes back at 2 + i. For A the smaller x is
        // min(0.6, 0.2) = 0.2 and the larger y is max(0.6, 0.1) = 0.6, whichever way round the
        // original is stored.
        const _MarkRect_ &a = before[i], &b = m_overlay->rects()[2 + i];
        EXPECT_FLOAT_EQ(std::min(a.x1, a.x2), b.x1);
        EXPECT_FLOAT_EQ(std::max(a.y1, a.y2), b.y2);
        EXPECT_EQ(a.markLabel.labelTagId, b.markLabel.labelTagId);
    }
}

// One clipboard text with its expected result. An accepted text has an empty error, and "added"
// counts the marks it brings beyond the one already there.
struct PasteRow
{
    const char *name;
    int applicationType;  // 1 detection, 2 mixed tree
    const char *json;     // "%1" is the data set id
    bool accepted;
    const char *error;
    int added;
};

class PasteTest : public MarkOverlayTest, public ::testing::WithParamInterface<PasteRow>
{
};

TEST_P(PasteTest, RefusedTextsChangeNothing)
{
    const PasteRow &row = GetParam();
    _DownloadPicInfo_ picture = row.applicationType == 2 ? m_mixedTree : m_detectionRect;
    picture.marks = {taggedRectMark("A", 0.1f, 0.1f, 0.2f, 0.2f)};
    show(picture, MARKTYPE_RECT, row.applicationType);
    QString error;
    // Puts the real data set id in place of "%1", so that a text passes or fails for its own
    // reason and not for a wrong id.
    const QString text = QString::fromUtf8(row.json).arg(picture.dataSetID);
    EXPECT_EQ(m_overlay->pasteMark(text, error), row.accepted) << text.toStdString();
    EXPECT_EQ(error.toStdString(), row.error);
    // The mark loaded at the start must survive in every case, so a refused text leaves exactly
    // one.
    ASSERT_EQ(m_overlay->rects().size(), 1u + row.added);
    // Matters most for the clamped row, where -3 and 7 must end up as 0 and 1.
    for (const _MarkRect_ &rect : m_overlay->rects()) {
        EXPECT_GE(rect.x1, 0.0f);
        EXPECT_LE(rect.x2, 1.0f);
    }
}

// A macro and not a constant, because adjacent string literals are joined only when they are
// written as literals.
#define TAG "\"markTagInfo\":{\"labelID\":\"B\",\"labelName\":\"b\"}"
// The id must be a JSON number: in quotes it is refused, while the same value with ".0" is
// accepted. 1e999 does not fit a double and is reported as a parse failure, not a format error.
// isRect 0 names the other shape for this rectangle overlay. The sub tag row needs application
// type 2 and fails on its empty item id. An empty region is accepted and adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, PasteTest,
    ::testing::Values(
        PasteRow{"NotJson", 1, "not json", false, "标注信息解析失败", 0},
        PasteRow{"IdAsString", 1, "{\"dataSetID\":\"%1\",\"Region\":[{\"fx2\":0.5," TAG "}]}", false,
                 "标注信息格式错误", 0},
        PasteRow{"IdMissing", 1, "{\"Region\":[]}", false, "标注信息格式错误", 0},
        PasteRow{"IdAsDouble", 1, "{\"dataSetID\":%1.0,\"isRect\":1,\"Region\":[{\"fx2\":0.5,\"fy2\":0.5," TAG "}]}",
                 true, "", 1},
        PasteRow{"OtherDataSet", 1, "{\"dataSetID\":99999,\"Region\":[]}", false,
                 "仅支持粘贴同一数据集下的标注信息", 0},
        PasteRow{"OtherShape", 1, "{\"dataSetID\":%1,\"isRect\":0,\"Region\":[{\"fx2\":0.5," TAG "}]}", false,
                 "标注信息格式错误", 0},
        PasteRow{"Infinite", 1, "{\"dataSetID\":%1,\"isRect\":1,\"Region\":[{\"fx2\":1e999," TAG "}]}", false,
                 "标注信息解析失败", 0},
        PasteRow{"OutOfRangeClamped", 1, "{\"dataSetID\":%1,\"isRect\":1,\"Region\":[{\"fx1\":-3,\"fx2\":7," TAG "}]}",
                 true, "", 1},
        PasteRow{"SubTagWithoutItem", 2,
                 "{\"dataSetID\":%1,\"isRect\":1,\"Region\":[{\"markTagInfo\":{\"labelID\":\"T\",\"tagInfo\":"
                 "[{\"tagID\":\"S\",\"itemID\":\"\"}]}}]}",
                 false, "部分标注框分类信息不完整", 0},
        PasteRow{"EmptyRegion", 1, "{\"dataSetID\":%1,\"Region\":[]}", true, "", 0}),
    [](const ::testing::TestParamInfo<PasteRow> &info) { return std::string(info.param.name); });
#undef TAG

}  // namespace
