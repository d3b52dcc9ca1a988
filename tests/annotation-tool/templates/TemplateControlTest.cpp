/*
 * Checks how TemplateControl groups drawn targets into placed templates and how those placements
 * survive deletion, undo and a trip through a frame record. A test chooses the stored three-shape
 * template, feeds target IDs one at a time, then reads back the placed map, the current shape
 * index and the emitted signals. The control asks for the ID of a new placement through a signal
 * whose slot returns the answer, so the fixture connects that slot before a template is chosen.
 * The template itself sits in the TemplateManager singleton and is shared by the tests, which
 * refer to it by index.
 */
#include "CalibInfo.h"
#include "ConfigFolder.h"
#include "TemplateControl.h"
#include "TemplateHelper.h"
#include "TemplateManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A rectangle, a point and a polygon, stored once per test program.
int ThreeShapes()
{
    // The manager outlives the single test, so the index is remembered and only the first caller
    // adds the template.
    static int index = -1;
    if (index < 0) {
        ConfigFolder config;
        ShapeTemplate three;
        three.TemplateName = QStringLiteral("control-three");
        three.TemplateDescript = QStringLiteral("三形");
        three.Shapes[0] = {1, QStringLiteral("car"), {}};
        three.Shapes[1] = {8, QStringLiteral("car"), {}};
        three.Shapes[2] = {3, QStringLiteral("car"), {}};
        // The count before adding is the index the new template receives. The check is an EXPECT
        // because ASSERT needs a function that returns void.
        index = TemplateManager::GetInstance()->GetTemplateCount();
        EXPECT_TRUE(TemplateManager::GetInstance()->AddTemplate(three));
    }
    return index;
}

// A control whose new placed-template IDs are one above its largest.
class PlacingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_index = ThreeShapes();
        // The slot's return value is the new ID: 1 while nothing is placed, and 3 once IDs 1 and 2
        // exist.
        QObject::connect(&m_control, &TemplateControl::Sig_GetNewTemplateID, &m_control, [this] {
            const QMap<int, QList<int>> placed = m_control.PlacedTemplates();
            return placed.isEmpty() ? 1 : placed.lastKey() + 1;
        });
        // Choosing a template already sends a tool mode, so this must be connected before a test
        // calls SetTemplateIndex, or the first mode would be lost.
        QObject::connect(&m_control, &TemplateControl::Sig_SetToolMode, &m_control, [this](int mode) {
            m_modes << mode;
            return true;
        });
    }

    // Draws the targets as the canvas does with the template chosen.
    void Draw(std::initializer_list<int> targets)
    {
        for (const int t : targets)
            m_control.AddTargetToTemplate(t);
    }

    int m_index = -1;
    TemplateControl m_control;
    QList<int> m_modes;
};

} // namespace

TEST_F(PlacingTest, AThreeShapeTemplateCyclesTheToolAndTheFourthTargetOpensASecondPlacement)
{
    QSignalSpy added(&m_control, &TemplateControl::Sig_InfoListAddTemplate);
    m_control.SetTemplateIndex(m_index);
    // Targets 10 to 12 fill placement 1. Target 13 finds no shape left there, so a second ID is
    // requested and 13 starts placement 2.
    Draw({10, 11, 12, 13});
    // Rectangle 2, point 5, polygon 3, back to the rectangle, then the point.
    EXPECT_EQ(m_modes, (QList<int>{2, 5, 3, 2, 5}));
    EXPECT_EQ(m_control.PlacedTemplates(), (QMap<int, QList<int>>{{1, {10, 11, 12}}, {2, {13}}}));
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[1], (QList<QVariant>{2, m_index}));

    // The canvas's answer steps over the stored frame's other events.
    Brannock::clsFrameInfo stored;
    // The largest placed ID is 2, so the next is 3. Event 7 in the stored frame raises the answer
    // to 8, and a control with nothing placed starts at 1.
    EXPECT_EQ(m_control.NewTemplateID(nullptr), 3);
    stored.mapFrameEvents[7].FrameEventID = 7;
    EXPECT_EQ(m_control.NewTemplateID(&stored), 8);
    EXPECT_EQ(TemplateControl().NewTemplateID(nullptr), 1);

    // Without an answer nothing is recorded.
    TemplateControl unanswered;
    // No slot is connected to this control, so the target is not placed and the shape index stays
    // at the first shape.
    unanswered.SetTemplateIndex(m_index);
    unanswered.AddTargetToTemplate(30);
    EXPECT_TRUE(unanswered.PlacedTemplates().isEmpty());
    EXPECT_EQ(unanswered.CurShapeIndex(), 0);
}

TEST_F(PlacingTest, DeletingOneTargetTakesTheLastDrawnAndDeletingAllTakesTheWholePlacement)
{
    QSignalSpy deleted(&m_control, &TemplateControl::Sig_InfoListDeleteTemplate);
    QSignalSpy shapes(&m_control, &TemplateControl::Sig_InfoListUpdateShape);
    m_control.SetTemplateIndex(m_index);
    Draw({10, 11, 12});
    // Discards whatever drawing emitted, so that the count below covers the deletion alone.
    shapes.clear();

    // Whichever target is selected, the last drawn one goes; 99 is no
    // template's target and is deleted as it stands.
    EXPECT_EQ(m_control.DeleteTemplateTargets({99, 10}), (QList<int>{99, 12}));
    EXPECT_EQ(m_control.PlacedTemplates().value(1), (QList<int>{10, 11}));
    EXPECT_EQ(m_control.CurShapeIndex(), 2);
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0], (QList<QVariant>{1, 2, 0}));
    EXPECT_TRUE(deleted.isEmpty());

    // 10 and 11 are all that remains of placement 1, so this removes the placement itself and the
    // shape index starts over at 0.
    EXPECT_EQ(m_control.DeleteTemplateTargets({10, 11}), (QList<int>{10, 11}));
    EXPECT_TRUE(m_control.PlacedTemplates().isEmpty());
    EXPECT_EQ(m_control.CurShapeIndex(), 0);
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0].at(0).toInt(), 1);
}

TEST_F(PlacingTest, UndoingTheLastTargetStepsBackAndRedoPutsItBack)
{
    m_control.SetTemplateIndex(m_index);
    Draw({10, 11});
    // Removing 11 makes its shape, index 1, the current one again; restoring it moves the index on
    // to 2.
    EXPECT_TRUE(m_control.RemoveTemplateTarget(11));
    EXPECT_EQ(m_control.PlacedTemplates().value(1), QList<int>{10});
    EXPECT_EQ(m_control.CurShapeIndex(), 1);
    EXPECT_TRUE(m_control.RestoreTemplateTarget(11));
    EXPECT_EQ(m_control.PlacedTemplates().value(1), (QList<int>{10, 11}));
    EXPECT_EQ(m_control.CurShapeIndex(), 2);
}

TEST_F(PlacingTest, PlacedTemplatesGoThroughTheFrameRecordAndOnlyMatchingEventsComeBack)
{
    m_control.SetTemplateIndex(m_index);
    Draw({10, 11});
    Brannock::clsFrameInfo frame;
    // Target types use the template's own codes, 1 and 8, and not the tool modes 2 and 5 sent
    // while drawing. Loading compares them with the template's shapes.
    frame.mapTargets[10].TargetID = 10;
    frame.mapTargets[10].TargetType = 1;
    frame.mapTargets[11].TargetID = 11;
    frame.mapTargets[11].TargetType = 8;
    frame.mapFrameEvents[1].FrameEventID = 1; // replaced by the placed template
    ASSERT_FALSE(m_control.SaveTemplatesToFrame(nullptr));
    ASSERT_TRUE(m_control.SaveTemplatesToFrame(&frame));
    ASSERT_EQ(frame.mapFrameEvents.size(), 1u);
    const Brannock::clsFrameEvent &event = frame.mapFrameEvents.at(1);
    EXPECT_EQ(event.FrameEventType, TemplateControl::kTemplateEventFlag);
    EXPECT_EQ(event.FrameEventTarget.TargetID, 1);
    // The third shape has not been drawn, so -2 holds its place in the saved list. Loading gives
    // back 10 and 11 without it.
    EXPECT_EQ(event.Targets, (std::vector<int32_t>{10, 11, -2}));
    ASSERT_EQ(event.PropertyPages.size(), 1u);
    EXPECT_EQ(event.PropertyPages[0].PropertyPageName, "control-three");

    struct Case
    {
        const char *what;
        std::function<void(Brannock::clsFrameInfo &)> change;
        QMap<int, QList<int>> placed;
    };
    const Case cases[] = {
        {"as saved", [](Brannock::clsFrameInfo &) {}, {{1, {10, 11}}}},
        {"another target type", [](Brannock::clsFrameInfo &f) { f.mapTargets[11].TargetType = 1; }, {}},
        // The annotation file keeps no page of an event.
        {"read back from a file", [](Brannock::clsFrameInfo &f) { f.mapFrameEvents[1].PropertyPages.clear(); }, {}},
        {"no template flag", [](Brannock::clsFrameInfo &f) { f.mapFrameEvents[1].FrameEventType = 1; }, {}},
    };
    for (const Case &c : cases) {
        Brannock::clsFrameInfo copy = frame;
        c.change(copy);
        TemplateControl loaded;
        // Loading succeeds even when no event qualifies, so only the placed map shows whether an
        // event was accepted.
        ASSERT_TRUE(loaded.LoadTemplatesFromFrame(&copy));
        EXPECT_EQ(loaded.PlacedTemplates(), c.placed) << c.what;
    }
}
