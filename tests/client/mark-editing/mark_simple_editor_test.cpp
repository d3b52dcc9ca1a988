// The confirmation's simple mark editor and its panels, offscreen: the size
// rule, the 64 slots, hover lifting, moving and reshaping, quadrilaterals,
// no-target and what getMarkInfo hands out.

#include "ClientTestSupport.h"
#include "mark-editing/MainMarkWidget.h"
#include "mark-editing/MarkPictureWidget.h"
#include "mark-editing/MarkWidget.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The data set's tags, with fixed ids the tests look for: 11 for the car and 99 for no-target.
// Without the no-target tag the editor has no id to give a no-target mark, which is the failing
// case of the tag check.
_DataSetTagInfo_ detectionTags(bool withNoTarget)
{
    _DataSetTagInfo_ tags;
    tags.dataSetType = DATASET_DETECTION;
    tags.hybridType = BIRD_TYPE_ONE_LEVEL;
    _BasicTag_ car;
    car.tagName = "汽车";
    car.tagID = "11";
    tags.basicTags.push_back(car);
    if (withNoTarget) {
        _BasicTag_ none;
        none.tagName = "无目标";
        none.tagID = "99";
        tags.basicTags.push_back(none);
    }
    return tags;
}

using clienttest::rectMark;

// Corners run clockwise on screen from the top left, the order the editor accepts, as shares of
// the picture. Only the quadrilateral's own label gets a name and no tag id is set, so an id has
// to be found from the data set's tags by that name.
_PicMark_ quadMark(const std::string &name)
{
    _PicMark_ mark;
    mark.shape = MARKTYPE_QUAD;
    const float corners[4][2] = {{0.1f, 0.1f}, {0.4f, 0.1f}, {0.4f, 0.4f}, {0.1f, 0.4f}};
    for (int k = 0; k < 4; ++k)
        mark.quad.corners[k] = {corners[k][0], corners[k][1]};
    mark.quad.markLabel.labelName = name;
    return mark;
}

// The editor is driven through real mouse events and judged by what getMarkInfo hands out and by
// its signals. Widget and picture are both 1024 x 1024, so a mouse pixel is a picture pixel, and
// an expected share such as 500 / 1024 is exact in a float.
class SimpleEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_editor.reset(new MainMarkWidget);
        m_editor->resize(1024, 1024);
        // The size rule counts picture pixels, so the editor has to know the picture's size before
        // a rectangle can be kept.
        m_editor->setPicSize(1024, 1024);
        m_editor->setDataSetTagInfo(MARKTYPE_RECT, detectionTags(true));
        m_editor->show();
    }

    void useQuads() { m_editor->setDataSetTagInfo(MARKTYPE_QUAD, detectionTags(true)); }
    // The buttons argument tells a hover from a drag: the editor sees a move with the left button
    // held only when the caller passes it.
    void move(const QPoint &at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, at, Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_editor.get(), &event);
    }
    // The hover before the press matters: it decides whether the press lands on a lifted mark,
    // which is then moved or reshaped, or on empty space, which starts a new one. One held move
    // and the release then finish the gesture.
    void drag(const QPoint &from, const QPoint &to)
    {
        move(from);
        QTest::mousePress(m_editor.get(), Qt::LeftButton, Qt::NoModifier, from);
        move(to, Qt::LeftButton);
        QTest::mouseRelease(m_editor.get(), Qt::LeftButton, Qt::NoModifier, to);
    }
    void click(const QPoint &at)
    {
        move(at);
        QTest::mousePress(m_editor.get(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(m_editor.get(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Each call fills a fresh record, so the marks returned come from the editor alone. With check
    // set, the call also tests that the marks have tags, and reports through message and result.
    std::vector<_PicMark_> handedOut(bool check = false, QString *message = nullptr, bool *result = nullptr)
    {
        _DownloadPicInfo_ picture;
        QString text;
        const bool ok = m_editor->getMarkInfo(picture, text, check);
        if (message)
            *message = text;
        if (result)
            *result = ok;
        return picture.marks;
    }

    std::unique_ptr<MainMarkWidget> m_editor;
};

TEST_F(SimpleEditorTest, KeepsRectanglesOfSixteenPicturePixelsAndDropsSmallerOnes)
{
    struct Case
    {
        int side;
        bool kept;
    };
    // The side is the difference between the two mouse positions: 516 - 500 = 16 is just kept and
    // 515 - 500 = 15 is dropped.
    for (const Case &c : {Case{16, true}, Case{15, false}, Case{40, true}}) {
        // Without clearing, the next drag would begin inside the rectangle kept before and move it
        // instead of drawing a new one.
        m_editor->clearMark();
        QSignalSpy success(m_editor.get(), &MainMarkWidget::MarkSuccess);
        // Dragged from bottom right to top left.
        drag(QPoint(500 + c.side, 600 + c.side), QPoint(500, 600));
        const std::vector<_PicMark_> marks = handedOut();
        ASSERT_EQ(marks.size(), c.kept ? 1u : 0u) << c.side;
        EXPECT_EQ(success.count(), c.kept ? 1 : 0);
        if (c.kept) {
            // The drag ran backwards, so x1 being the release point shows that the corners are put
            // in order.
            EXPECT_FLOAT_EQ(marks[0].rect.x1, 500.0f / 1024);
            EXPECT_FLOAT_EQ(marks[0].rect.x2 - marks[0].rect.x1, c.side / 1024.0f);
            EXPECT_LE(marks[0].rect.y1, marks[0].rect.y2);
        }
    }
}

TEST_F(SimpleEditorTest, ClampsARectangleReleasedOutsideTheWidget)
{
    // The release lies beyond 1024 both ways, so both far edges stop at 1.0 instead of 1300 / 1024
    // and 1200 / 1024.
    drag(QPoint(900, 900), QPoint(1300, 1200));
    const std::vector<_PicMark_> marks = handedOut();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_FLOAT_EQ(marks[0].rect.x2, 1.0f);
    EXPECT_FLOAT_EQ(marks[0].rect.y2, 1.0f);
}

TEST_F(SimpleEditorTest, DropsTheSixtyFifthMarkAndReusesTheLowestFreedSlot)
{
    _DownloadPicInfo_ picture;
    // These marks are about 5 pixels wide, below the 16 a drawn one needs, yet all load: the size
    // rule does not apply to records. They end at y 51, so the drag at y 500 starts in empty
    // space.
    for (int k = 0; k < 64; ++k)
        picture.marks.push_back(rectMark(0.01f * k, 0.0f, 0.01f * k + 0.005f, 0.05f, "汽车"));
    m_editor->setPicInfo(picture);
    QSignalSpy success(m_editor.get(), &MainMarkWidget::MarkSuccess);
    drag(QPoint(300, 500), QPoint(400, 600));
    EXPECT_EQ(success.count(), 0);
    EXPECT_EQ(handedOut().size(), 64u);

    // Deleting empties a slot without shifting the ones after it, so the second call can still
    // name slot 5 by its old number. Slot 9 is freed first, yet the new mark goes to 5.
    m_editor->HandleDeleteSelectMark(9, QString(), QString());
    m_editor->HandleDeleteSelectMark(5, QString(), QString());
    drag(QPoint(300, 500), QPoint(400, 600));
    EXPECT_EQ(success.count(), 1);
    EXPECT_EQ(m_editor->currentIndex(), 5);
    EXPECT_TRUE(m_editor->rectAt(5).exists);
    EXPECT_FLOAT_EQ(m_editor->rectAt(5).x1, 300.0f / 1024);
    EXPECT_FALSE(m_editor->rectAt(9).exists);
}

TEST_F(SimpleEditorTest, HoverLiftsTheLowestMarkUnderTheMouseAndLeavingKeepsIt)
{
    _DownloadPicInfo_ picture;
    // In pixels the first mark covers 512 to 921 and the second 102 to 716 both ways, so they
    // share the square from 512 to 716.
    picture.marks = {rectMark(0.5f, 0.5f, 0.9f, 0.9f, "汽车"), rectMark(0.1f, 0.1f, 0.7f, 0.7f, "汽车")};
    m_editor->setPicInfo(picture);
    QSignalSpy selected(m_editor.get(), &MainMarkWidget::SelectRect);
    move(QPoint(620, 620));  // inside both
    // Where marks overlap the lower slot wins, here 0 over 1.
    EXPECT_EQ(m_editor->currentIndex(), 0);
    EXPECT_EQ(selected.count(), 1);
    move(QPoint(200, 200));  // only the second
    EXPECT_EQ(m_editor->currentIndex(), 1);
    move(QPoint(1000, 100));  // empty space
    // Moving onto empty space does not clear the current mark, so a tag picked outside the picture
    // still reaches it.
    EXPECT_EQ(m_editor->currentIndex(), 1);
    // The lifted mark carries the delete button.
    m_editor->grab();
    // The button is placed during painting, which is why a grab has to come before this check.
    EXPECT_TRUE(m_editor->findChild<QPushButton *>()->isVisible());
}

TEST_F(SimpleEditorTest, AMarkMovedPastTheRightEdgeShiftsBackKeepingItsWidth)
{
    _DownloadPicInfo_ picture;
    picture.marks = {rectMark(0.5f, 0.25f, 0.75f, 0.5f, "汽车")};
    m_editor->setPicInfo(picture);
    QSignalSpy changed(m_editor.get(), &MainMarkWidget::ChangeMark);
    // The grab point is the mark's middle, well away from its corners, so the mark moves whole.
    // Shifted by 360 it would span 872 to 1128; the 104 too many are taken off both sides, leaving
    // 768 to 1024.
    drag(QPoint(640, 384), QPoint(1000, 384));
    EXPECT_GE(changed.count(), 1);
    const std::vector<_PicMark_> marks = handedOut();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_FLOAT_EQ(marks[0].rect.x2, 1.0f);
    EXPECT_NEAR(marks[0].rect.x1, 0.75f, 1e-6);
    EXPECT_EQ(marks[0].rect.markLabel.labelName, "汽车");
}

TEST_F(SimpleEditorTest, ACornerDragReshapesAndATooSmallResultIsUndone)
{
    _DownloadPicInfo_ picture;
    picture.marks = {rectMark(0.25f, 0.25f, 0.5f, 0.5f, "汽车")};
    m_editor->setPicInfo(picture);
    // Just inside the bottom-right corner: within 8 pixels of it.
    drag(QPoint(508, 508), QPoint(700, 600));
    std::vector<_PicMark_> marks = handedOut();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_FLOAT_EQ(marks[0].rect.x1, 0.25f);
    // The corner goes to the mouse itself. The 4 pixels between press and old corner are not
    // carried along, or x2 would be 704 / 1024.
    EXPECT_FLOAT_EQ(marks[0].rect.x2, 700.0f / 1024);
    EXPECT_FLOAT_EQ(marks[0].rect.y2, 600.0f / 1024);

    // The corner now sits at 700, 600, so this press is again 4 pixels inside it. The left edge is
    // still at 256, so the width is 262 - 256 = 6; the height of 44 would pass, which shows one
    // short side is enough to undo.
    drag(QPoint(696, 596), QPoint(262, 300));  // 6 pixels wide: undone
    marks = handedOut();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_FLOAT_EQ(marks[0].rect.x2, 700.0f / 1024);
}

// A quadrilateral takes four clicks and is judged at the fourth. A refused one is dropped without
// any signal, while an accepted one reports MarkSuccess first and ChangeMark after it.
TEST_F(SimpleEditorTest, StoresOnlyClockwiseConvexQuadrilaterals)
{
    struct Case
    {
        const char *name;
        std::vector<QPoint> clicks;
        bool stored;
    };
    // With y running down, clockwise means each turn from edge to edge has a positive cross
    // product: the first turn of the good case gives 300 * 280 + 20 * 20 = 84400. The collinear
    // and equal-corner cases contain a zero, and the concave one turns back at 200, 200, which
    // lies inside the triangle of its other corners.
    const std::vector<Case> cases = {
        {"clockwise", {{100, 100}, {400, 120}, {380, 400}, {90, 380}}, true},
        {"counter-clockwise", {{100, 100}, {90, 380}, {380, 400}, {400, 120}}, false},
        {"collinear", {{100, 100}, {200, 100}, {300, 100}, {200, 400}}, false},
        {"two equal corners", {{100, 100}, {400, 120}, {400, 120}, {90, 380}}, false},
        {"concave", {{100, 100}, {400, 100}, {200, 200}, {100, 400}}, false},
    };
    useQuads();
    for (const Case &c : cases) {
        m_editor->clearMark();
        std::vector<std::string> order;
        // Both handlers write to one list, because two separate spies could count the signals but
        // not tell which came first.
        auto a = QObject::connect(m_editor.get(), &MainMarkWidget::MarkSuccess, [&order] { order.push_back("success"); });
        auto b = QObject::connect(m_editor.get(), &MainMarkWidget::ChangeMark, [&order] { order.push_back("change"); });
        for (const QPoint &at : c.clicks)
            click(at);
        // The handlers hold a reference to this round's list, so they must be gone before it is
        // and before the next round connects its own.
        QObject::disconnect(a);
        QObject::disconnect(b);
        EXPECT_EQ(handedOut().size(), c.stored ? 1u : 0u) << c.name;
        EXPECT_EQ(order, c.stored ? std::vector<std::string>({"success", "change"}) : std::vector<std::string>())
            << c.name;
    }
}

TEST_F(SimpleEditorTest, AQuadrilateralInProgressIsNeverHandedOut)
{
    useQuads();
    click(QPoint(100, 100));
    click(QPoint(400, 120));
    click(QPoint(380, 400));
    // The three corners are held in the quadrilateral being edited, apart from the stored marks,
    // so saving now leaves them out.
    EXPECT_EQ(m_editor->editQuad().cornerCount, 3);
    EXPECT_TRUE(handedOut().empty());
}

TEST_F(SimpleEditorTest, NoTargetReplacesTheMarksAndTurningItOffLeavesNone)
{
    _DownloadPicInfo_ picture;
    picture.marks = {rectMark(0.1f, 0.1f, 0.3f, 0.3f, "汽车")};
    m_editor->setPicInfo(picture);
    m_editor->setNoTarget(true);
    QString message;
    // Starts as the opposite of the expected result, so the check below proves the call set it.
    bool ok = false;
    std::vector<_PicMark_> marks = handedOut(true, &message, &ok);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, QStringLiteral("设置为无目标成功"));
    // The tag is written twice, into the shape's own label and into the mark's label, and both
    // have to agree.
    EXPECT_EQ(marks[0].rect.markLabel.labelName, "无目标");
    EXPECT_EQ(marks[0].rect.markLabel.labelTagId, "99");
    EXPECT_EQ(marks[0].markLabel.labelTagId, "99");  // the core saves the tag from here
    // The no-target mark is a box over the whole picture, so its far edge is at 1.0. The rectangle
    // loaded before is replaced, not kept beside it.
    EXPECT_FLOAT_EQ(marks[0].rect.x2, 1.0f);

    // The screen keeps the whole-picture box after clearing, and so does the save.
    m_editor->clearMark();
    EXPECT_EQ(handedOut().size(), 1u);

    // Mouse input is ignored while no-target is on.
    drag(QPoint(500, 500), QPoint(700, 700));
    EXPECT_EQ(handedOut().size(), 1u);

    m_editor->setNoTarget(false);
    // Turning no-target off does not bring the earlier rectangle back. An empty set of marks
    // passes the tag check and gives the ordinary saved message.
    EXPECT_TRUE(handedOut(true, &message).empty());
    EXPECT_EQ(message, QStringLiteral("保存成功"));
}

TEST_F(SimpleEditorTest, NoTargetWithoutSuchATagFailsTheTagCheck)
{
    m_editor->setDataSetTagInfo(MARKTYPE_RECT, detectionTags(false));
    m_editor->setNoTarget(true);
    QString message;
    bool ok = true;
    // The box is handed out even though the check fails, so a caller has to look at the result and
    // not just at whether there are marks.
    EXPECT_EQ(handedOut(true, &message, &ok).size(), 1u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, QStringLiteral("有标注框未选择标签或者数据集下没相应的标签"));
}

TEST_F(SimpleEditorTest, ALoneNoTargetMarkLoadsWithNoTargetOnInBothShapes)
{
    for (int shape : {MARKTYPE_RECT, MARKTYPE_QUAD}) {
        // The shape has to be set before the record is loaded, since a quadrilateral loaded in
        // rectangle mode leaves its slot empty.
        m_editor->setDataSetTagInfo(shape, detectionTags(true));
        _DownloadPicInfo_ picture;
        // The rectangle covers the whole picture but the quadrilateral only 0.1 to 0.4 of it, so
        // it is the tag's name that turns no-target on, not the size of the mark.
        picture.marks = {shape == MARKTYPE_RECT ? rectMark(0, 0, 1, 1, "无目标") : quadMark("无目标")};
        m_editor->setPicInfo(picture);
        EXPECT_TRUE(m_editor->noTarget()) << shape;
        QString message;
        const std::vector<_PicMark_> marks = handedOut(true, &message);
        ASSERT_EQ(marks.size(), 1u) << shape;
        EXPECT_EQ(marks[0].shape, shape);
        EXPECT_EQ(message, QStringLiteral("设置为无目标成功"));
        // The tag id is completed from the data set's tags by name.
        EXPECT_EQ(marks[0].markLabel.labelName, "无目标");
    }
}

TEST_F(SimpleEditorTest, TagsGoOnlyToACurrentMarkAndUntaggedMarksFailTheCheck)
{
    _MarkLabel_ car;
    car.labelName = "汽车";
    car.labelTagId = "11";
    QSignalSpy changed(m_editor.get(), &MainMarkWidget::ChangeMark);
    // With no current mark the tag goes nowhere and ChangeMark stays silent; the tag is not saved
    // up for the next mark drawn.
    m_editor->setSelectMarkTag(car);
    EXPECT_EQ(changed.count(), 0);

    drag(QPoint(100, 100), QPoint(300, 300));
    QString message;
    bool ok = true;
    // A mark just drawn has no tag yet, which is enough to fail the check.
    handedOut(true, &message, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, QStringLiteral("有标注框未选择标签或者数据集下没相应的标签"));

    // The mark just drawn is the current one, so the tag reaches it without another hover or
    // click.
    m_editor->setSelectMarkTag(car);
    const std::vector<_PicMark_> marks = handedOut(true, &message, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, QStringLiteral("保存成功"));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].rect.markLabel.labelTagId, "11");
    EXPECT_EQ(marks[0].markLabel.labelTagId, "11");
}

TEST_F(SimpleEditorTest, TheDeleteButtonRemovesTheLiftedMarkAndReportsTheLastOne)
{
    _DownloadPicInfo_ picture;
    picture.marks = {rectMark(0.25f, 0.25f, 0.5f, 0.5f, "汽车")};
    m_editor->setPicInfo(picture);
    // The mark spans 256 to 512, so this hover lifts it; the delete button belongs to the lifted
    // mark.
    move(QPoint(380, 380));
    m_editor->grab();  // painting places the button in the mark's label
    auto *button = m_editor->findChild<QPushButton *>();
    ASSERT_TRUE(button->isVisible());
    QSignalSpy all(m_editor.get(), &MainMarkWidget::DeleteAllMark);
    QTest::mouseClick(button, Qt::LeftButton);
    // Reported because the mark deleted was the only one, which leaves the editor empty.
    EXPECT_EQ(all.count(), 1);
    EXPECT_TRUE(handedOut().empty());
}

TEST_F(SimpleEditorTest, ReportsTheMousePositionAndLeaving)
{
    QSignalSpy positions(m_editor.get(), &MainMarkWidget::MoveMousePos);
    move(QPoint(256, 512));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_editor.get(), &leave);
    // Fatal because both entries are read by index below.
    ASSERT_EQ(positions.count(), 2);
    const MARK_POINT inside = positions.at(0).at(0).value<MARK_POINT>();
    // Positions are sent as shares of the widget: 256 / 1024 = 0.25 and 512 / 1024 = 0.5.
    EXPECT_FLOAT_EQ(inside.x, 0.25f);
    EXPECT_FLOAT_EQ(inside.y, 0.5f);
    const MARK_POINT outside = positions.at(1).at(0).value<MARK_POINT>();
    // Leaving sends -1 for both values, which no position inside the widget can give, so a
    // receiver can tell it apart from the corner 0, 0.
    EXPECT_FLOAT_EQ(outside.x, -1.0f);
    EXPECT_FLOAT_EQ(outside.y, -1.0f);
}

TEST_F(SimpleEditorTest, AQuadrilateralRecordInRectangleModeLeavesItsSlotEmpty)
{
    _DownloadPicInfo_ picture;
    picture.marks = {quadMark("汽车"), rectMark(0.5f, 0.5f, 0.7f, 0.7f, "汽车")};
    m_editor->setPicInfo(picture);
    EXPECT_FALSE(m_editor->rectAt(0).exists);
    // The rectangle keeps slot 1, its place in the record, instead of moving up into the empty
    // slot. Only filled slots are handed out, hence one mark.
    EXPECT_TRUE(m_editor->rectAt(1).exists);
    EXPECT_EQ(handedOut().size(), 1u);
}

// ---- Panels ---------------------------------------------------------------------------

class SimplePanelsTest : public ::testing::Test
{
protected:
    // Writing the same name again replaces the earlier file.
    QString writePicture(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        image.save(path, "PNG");
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(SimplePanelsTest, ShowsAReadablePictureAndBlanksAnUnreadableOne)
{
    MarkPictureWidget panel;
    panel.resize(800, 400);
    panel.show();
    _DownloadPicInfo_ picture;
    picture.localPath = writePicture(QStringLiteral("a.png"), 1000, 500).toStdString();
    panel.setPictureInfo(picture);
    // The record is filled in by the panel: setPictureInfo writes the size it read from the file
    // back into the caller's record.
    EXPECT_EQ(picture.width, 1000);
    EXPECT_EQ(picture.height, 500);
    // Picture and panel are both twice as wide as high, so the fit fills the panel with no margin,
    // and the editor covers just the same area.
    EXPECT_EQ(panel.backgroundLabel()->pixmap(Qt::ReturnByValue).size(), QSize(800, 400));
    EXPECT_EQ(panel.editor()->geometry(), QRect(0, 0, 800, 400));

    const QString broken = m_dir.path() + QStringLiteral("/broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the text to disk, so the panel reads a file that has content but is no
    // picture.
    file.close();
    picture.localPath = broken.toStdString();
    panel.setPictureInfo(picture);
    EXPECT_TRUE(panel.backgroundLabel()->pixmap(Qt::ReturnByValue).isNull());
    // Picture size 0 x 0: no rectangle passes the size rule.
    QTest::mousePress(panel.editor(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // At 300 x 200 this drag would easily pass on a readable picture, so the empty result comes
    // from the 0 x 0 size.
    QTest::mouseRelease(panel.editor(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    QString message;
    EXPECT_TRUE(panel.getMarkInfo(picture, message, false));
    EXPECT_TRUE(picture.marks.empty());
}

TEST_F(SimplePanelsTest, MarkPanelStatesTheShapeAndClearsTheMarks)
{
    MarkWidget panel;
    panel.resize(712, 484);
    panel.show();
    auto *label = panel.findChild<QLabel *>(QStringLiteral("MarkTypeLabel"));
    ASSERT_NE(label, nullptr);
    // Rectangle is the shape stated before any type has been set.
    EXPECT_EQ(label->text(), QStringLiteral("标注模型(不可更改):矩形"));
    EXPECT_NE(panel.findChild<QPushButton *>(QStringLiteral("MarkSelectBtn")), nullptr);

    _DataSetTagInfo_ tags = detectionTags(true);
    panel.setMarkTypeInfo(MARKTYPE_QUAD, tags);
    EXPECT_EQ(label->text(), QStringLiteral("标注模型(不可更改):四边形"));
    panel.setMarkButtonSelected(false);
    // The object name tells the button's state, so it has to be looked up by name again after each
    // change.
    EXPECT_NE(panel.findChild<QPushButton *>(QStringLiteral("MarkUnselectBtn")), nullptr);
    QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("MarkUnselectBtn")), Qt::LeftButton);
    EXPECT_NE(panel.findChild<QPushButton *>(QStringLiteral("MarkSelectBtn")), nullptr);

    _DownloadPicInfo_ picture;
    picture.marks = {quadMark("汽车")};
    // Loaded only after the panel was set to quadrilaterals, so that the mark is taken into its
    // slot.
    panel.setPictureInfo(picture);
    QString message;
    _DownloadPicInfo_ out;
    panel.getMarkInfo(out, message);
    EXPECT_EQ(out.marks.size(), 1u);
    QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("ClearMarkBtn")), Qt::LeftButton);
    // The record from the first call is used again, so its old mark has to be replaced by the
    // empty result, not added to.
    panel.getMarkInfo(out, message);
    EXPECT_TRUE(out.marks.empty());
}

} // namespace
