/*
 * Checks how a target model turns a stored target record into a drawable shape and back again.
 * Data goes in through loaded(), which fills a pooled model from a clsTarget, and comes out
 * through ToTarget(), whose records are mostly compared as frame JSON text. The model pool, the
 * shape id counter and the setting values are shared by the whole process. The fixture therefore
 * loads the settings and restarts the counter before each test body, and tests that take models
 * from the pool hand them back at the end.
 */
#include "TargetTestSupport.h"

#include "ConfigFolder.h"
#include "SettingsStore.h"
#include "ShapeIdCounter.h"
#include "PropertyPageFixtures.h"
#include "TargetLoaders.h"
#include "TargetPropertyPageDlg.h"

#include <gtest/gtest.h>

using namespace TargetTest;

namespace {

// The test framework builds a new fixture object for each test, so m_folder exists before SetUp
// loads the settings and lives until the test is over.
class TargetModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, so no test runs on settings
        // that did not load.
        ASSERT_TRUE(LoadSettingValues());
        // Without the restart the first expected id of 1 would depend on which tests ran earlier
        // in the same process.
        ShapeIdReset();
    }
    ConfigFolder m_folder;
};

// A model loaded from a stored target the way a canvas loads a frame.
TargetModel *loaded(const Brannock::clsTarget &target)
{
    TargetModel *model = TargetModelManager::GetInstance()->Acquire();
    model->SetID(target.TargetID);
    // The chain stops at the first step that fails, so the vertices are never loaded for a target
    // whose type was refused.
    const bool ok = LoadTargetShapeType(&target, model) && LoadTargetPageAndStyle(&target, model)
                    && LoadTargetVertices(&target, model);
    // A half-filled model goes back to the pool here; the caller gets null and has nothing left to
    // release.
    if (!ok) {
        TargetModelManager::GetInstance()->Release(model);
        return nullptr;
    }
    return model;
}

} // namespace

TEST_F(TargetModels, ShapeIdsCountUpRestartAndOnlyEverRise)
{
    struct Step
    {
        const char *op;
        int value;
        int expected; // the result of the call
    };
    // Raise returns the count from before the call and never lowers it: after two ids, raising to
    // 5 returns 2 and the next id is 6. Raising to 3 then returns 6 and changes nothing, so the
    // next id is 7.
    const Step steps[] = {
        {"next", 0, 1}, {"next", 0, 2},   {"raise", 5, 2}, {"next", 0, 6}, {"raise", 3, 6},
        {"next", 0, 7}, {"raise", 7, 7},  {"next", 0, 8},  {"reset", 0, 0}, {"next", 0, 1},
    };
    for (const Step &step : steps) {
        const std::string op = step.op;
        // Reset has no result, so its step compares this initial 0 with the expected 0.
        int result = 0;
        if (op == "next")
            result = ShapeIdNext();
        else if (op == "raise")
            result = ShapeIdRaise(step.value);
        else
            ShapeIdReset();
        EXPECT_EQ(step.expected, result) << op << " " << step.value;
    }
}

TEST_F(TargetModels, EveryShapeTypeStoresItsRecordTypeAndLoadsBack)
{
    struct Case
    {
        int shapeType;
        int recordType;
        int vertices;
    };
    // The circle is stored as the file's circle type with its eight points,
    // so it survives a save and a reload.
    const Case cases[] = {{MRK_SHAPE_RECT, 1, 4},     {MRK_SHAPE_CIRCLE, 2, 8}, {MRK_SHAPE_POLYGON, 3, 5},
                          {MRK_SHAPE_DOT, 8, 1},      {MRK_SHAPE_LINE, 6, 2},   {MRK_SHAPE_POLYLINE, 5, 2},
                          {MRK_SHAPE_LINEPEN, 7, 6},  {MRK_SHAPE_SQUARE, 9, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shapeType);
        TargetModel *model = TargetModelManager::GetInstance()->Acquire();
        model->SetID(4);
        MRK_SHAPE_INFO drawn = shape(9, c.shapeType, {});
        // The points differ from each other, and the last x tells whether all arrived in order:
        // for the circle's eight points it is 0.1 * 7 = 0.7.
        for (int i = 0; i < c.vertices; ++i)
            drawn.points.append({0.1f * i, 0.05f * i});
        model->SetShapeInfo(&drawn);
        const Brannock::clsPropertyPage carPage = page("car", "car text");
        model->SetPropertyPage(&carPage);
        // Held as a value of its own, so the record stays as it is whatever happens to the model
        // afterwards.
        const Brannock::clsTarget stored = model->ToTarget();
        EXPECT_EQ(4, stored.TargetID);
        EXPECT_EQ(c.recordType, stored.TargetType);
        // This has to be fatal, because back() on an empty vector is undefined.
        ASSERT_EQ(static_cast<size_t>(c.vertices), stored.Vertex.size());
        EXPECT_FLOAT_EQ(0.1f * (c.vertices - 1), stored.Vertex.back().fX);
        ASSERT_EQ(1u, stored.PropertyPages.size());

        TargetModel *back = loaded(stored);
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(c.shapeType, back->GetShapeType());
        EXPECT_EQ(frameJson(MarquellTest::frame("1", {stored})), frameJson(MarquellTest::frame("1", {back->ToTarget()})));
        TargetModelManager::GetInstance()->Release(back);
        TargetModelManager::GetInstance()->Release(model);
    }
}

TEST_F(TargetModels, TargetsWhoseVertexCountDoesNotFitTheirTypeAreNotLoaded)
{
    struct Case
    {
        int recordType;
        int vertices;
        bool loads;
    };
    // Rectangles (1) need exactly the four vertices tried here, while type 7 loads with a single
    // one. Type 4 is refused although four vertices would suit a rectangle.
    const Case cases[] = {{1, 3, false}, {1, 4, true},  {2, 7, false}, {3, 2, false}, {5, 1, false},
                          {5, 2, true},  {6, 3, false}, {8, 2, false}, {9, 5, false}, {4, 4, false},
                          {7, 1, true},  {1, 0, false}};
    for (const Case &c : cases) {
        Brannock::clsTarget target = storedTarget(2, c.recordType, {});
        for (int i = 0; i < c.vertices; ++i)
            target.Vertex.push_back({0.1f * i, 0.1f});
        TargetModel *model = loaded(target);
        EXPECT_EQ(c.loads, model != nullptr) << c.recordType << " with " << c.vertices;
        // For a refused target the model is null; Release then just returns false, as the pool
        // test checks.
        TargetModelManager::GetInstance()->Release(model);
    }
}

TEST_F(TargetModels, AShapeWithoutARecordTypeStoresNothingOfAFormerTarget)
{
    TargetModel *model = loaded(storedBox(3, 0.1f, 0.1f, 0.2f, 0.2f));
    ASSERT_NE(nullptr, model);
    // This first call matters: it produces a record with four vertices, so the empty one below
    // shows that former contents are dropped.
    EXPECT_EQ(4u, model->ToTarget().Vertex.size());
    model->GetShapeInfo().shapeType = 1; // no shape of the engine
    const Brannock::clsTarget &stored = model->ToTarget();
    EXPECT_EQ(0, stored.TargetType);
    EXPECT_TRUE(stored.Vertex.empty());
    EXPECT_TRUE(stored.PropertyPages.empty());
    TargetModelManager::GetInstance()->Release(model);
}

TEST_F(TargetModels, ThePoolHandsBackModelsFirstInFirstOutAndResetsThem)
{
    TargetModelManager *pool = TargetModelManager::GetInstance();
    // Models left by earlier tests would come out ahead of the two released below and break the
    // order check. Deleting them instead of releasing them is what lets the count reach zero.
    while (pool->FreeCount() > 0) // start from an empty free list
        delete pool->Acquire();
    EXPECT_FALSE(pool->Release(nullptr));
    EXPECT_EQ(0, pool->FreeCount());

    TargetModel *first = loaded(storedBox(3, 0.1f, 0.1f, 0.2f, 0.2f, "truck"));
    TargetModel *second = loaded(storedBox(5, 0.3f, 0.1f, 0.4f, 0.2f));
    // Leaves traces of every kind a reset has to remove: an error label, a cleared size flag and a
    // record already built from the old target.
    first->SetErrorLabel(QStringLiteral("Err:Size"));
    first->SetSizeValid(false);
    first->ToTarget();
    ASSERT_TRUE(pool->Release(first));
    ASSERT_TRUE(pool->Release(second));

    // Made outside the pool, this model is the yardstick for what a recycled one must look like.
    TargetModel *fresh = new TargetModel;
    TargetModel *again = pool->Acquire();
    EXPECT_EQ(first, again);
    EXPECT_EQ(second, pool->Acquire());
    // A recycled model is a new one: filled from a target without a page it
    // must not store the tags, colours or size flag of its former target.
    const Brannock::clsTarget bare = {8, 1, {{0.5f, 0.5f}, {0.6f, 0.5f}, {0.6f, 0.6f}, {0.5f, 0.6f}}, {}};
    // The page and style step is left out on purpose, so whatever it would have set must come from
    // the reset alone.
    for (TargetModel *model : {fresh, again}) {
        model->SetID(8);
        ASSERT_TRUE(LoadTargetShapeType(&bare, model));
        ASSERT_TRUE(LoadTargetVertices(&bare, model));
    }
    EXPECT_TRUE(again->IsSizeValid());
    EXPECT_TRUE(again->GetPropertyPage().TagGroups.empty());
    EXPECT_TRUE(again->GetShapeInfo().label.items.isEmpty());
    EXPECT_EQ(fresh->GetShapeInfo().penColor, again->GetShapeInfo().penColor);
    EXPECT_EQ(frameJson(MarquellTest::frame("1", {fresh->ToTarget()})),
              frameJson(MarquellTest::frame("1", {again->ToTarget()})));
    // This model never belonged to the pool and is deleted directly; the other two go back.
    delete fresh;
    pool->Release(again);
    pool->Release(second);
}

TEST_F(TargetModels, ACloneCopiesIdPageAndShapeButNotThePenStyle)
{
    TargetModel *model = loaded(storedBox(6, 0.1f, 0.2f, 0.3f, 0.5f, "bus"));
    ASSERT_NE(nullptr, model);
    // The JSON texts below still match although the pen styles differ, so the style is not part of
    // the stored record.
    model->GetShapeInfo().penStyle = Qt::DashLine;
    TargetModel *copy = model->Clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(6, copy->GetID());
    EXPECT_EQ(model->GetShapeInfo().shapeId, copy->GetShapeInfo().shapeId);
    EXPECT_EQ(Qt::SolidLine, copy->GetShapeInfo().penStyle);
    EXPECT_EQ(frameJson(MarquellTest::frame("1", {model->ToTarget()})),
              frameJson(MarquellTest::frame("1", {copy->ToTarget()})));
    // The clone is a separate model and has to be released on its own.
    TargetModelManager::GetInstance()->Release(copy);
    TargetModelManager::GetInstance()->Release(model);
}

TEST_F(TargetModels, TheLabelShowsTheIdAsTheSettingsSayAndErrorsInRed)
{
    TargetModel *model = loaded(storedBox(7, 0.1f, 0.2f, 0.3f, 0.5f, ""));
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(QColor(0x0a, 0x1e, 0xde), model->GetShapeInfo().penColor);
    model->BuildLabel();
    ASSERT_EQ(1, model->GetShapeInfo().label.items.size());
    EXPECT_EQ(QStringLiteral("7"), model->GetShapeInfo().label.items[0].text);
    EXPECT_EQ(model->GetShapeInfo().penColor, model->GetShapeInfo().label.items[0].color);
    {
        // The inner block ends the settings object before BuildLabel needs the changed value.
        LockedSettingValues settings;
        settings->stAllGlbConfig.stOtherConfig.bShowLabelID = false;
    }
    model->BuildLabel();
    EXPECT_TRUE(model->GetShapeInfo().label.items.isEmpty());

    // No BuildLabel call follows: setting the error rebuilds the label itself. The id comes back
    // although the setting still hides it, and both items turn red.
    model->SetErrorLabel(QStringLiteral("Err:Size"));
    const QVector<MRK_LABEL_ITEM> &items = model->GetShapeInfo().label.items;
    ASSERT_EQ(2, items.size());
    EXPECT_EQ(QStringLiteral("7"), items[0].text);
    EXPECT_EQ(QStringLiteral("Err:Size"), items[1].text);
    EXPECT_EQ(QColor(0xff, 0, 0), items[0].color);
    EXPECT_EQ(QColor(0xff, 0, 0), items[1].color);
    // A number without a colour gives an invalid QColor, which lets the label fall back to the pen
    // colour, as the value 25 does in the next test.
    EXPECT_EQ(QColor(0xff, 0x99, 0x12), TargetModel::LabelColor(3));
    EXPECT_FALSE(TargetModel::LabelColor(20).isValid());
    TargetModelManager::GetInstance()->Release(model);
}

TEST_F(TargetModels, TheLabelShowsClassAndShownTagValuesInTheirColours)
{
    PropertyPageFixtures::WriteAllKinds(m_folder);
    TargetPropertyPageDlg panel;
    ASSERT_TRUE(panel.Init(m_folder.AlgorithmFile(), 1));
    TargetPropertyPageDlg::SetPropertyPageInstance(&panel);
    Brannock::clsPropertyPage carPage;
    ASSERT_TRUE(TargetPropertyPageDlg::GetPageTemplate(QStringLiteral("car"), carPage));

    // Page texts are held in the local 8-bit encoding, so the UTF-8 literals are converted before
    // they go into the tags.
    const auto local = [](const char *text) { return QString::fromUtf8(text).toLocal8Bit().toStdString(); };
    // The shown tag "color" (a choice): its texts are the descriptions, the
    // value picks the colour; "不确定" shows nothing.
    Brannock::clsTag &color = carPage.TagGroups.at(0).Tags.at(0);
    color.SubTags = {{"a", local("红"), "3"}, {"b", local("不确定"), "1"}, {"c", local("蓝"), "25"}};
    TargetModel *model = TargetModelManager::GetInstance()->Acquire();
    model->SetID(7);
    model->SetPropertyPage(&carPage);
    model->GetShapeInfo().penColor = QColor(10, 20, 30);
    const QColor pen(10, 20, 30);

    struct Case
    {
        bool showID;
        bool sameGroups;
        QStringList texts;
        QList<QColor> colors;
    };
    // In the first case the value 3 gives its own colour to the first tag text, while 25 has none
    // and keeps the pen colour.
    const Case cases[] = {
        {true, true, {"7", "车", "红", "蓝"}, {pen, pen, QColor(0xff, 0x99, 0x12), pen}},
        {false, true, {"车", "红", "蓝"}, {pen, QColor(0xff, 0x99, 0x12), pen}},
        // A page that no longer fits its template gets neither class nor tags.
        {true, false, {"7"}, {pen}},
    };
    for (const Case &c : cases) {
        {
            LockedSettingValues settings;
            settings->stAllGlbConfig.stOtherConfig.bShowLabelID = c.showID;
        }
        // Works on a copy, so the extra group of the last case never reaches carPage.
        Brannock::clsPropertyPage used = carPage;
        if (!c.sameGroups)
            used.TagGroups.push_back(Brannock::clsTagGroup());
        model->SetPropertyPage(&used);
        model->BuildLabel();
        QStringList texts;
        QList<QColor> colors;
        for (const MRK_LABEL_ITEM &item : model->GetShapeInfo().label.items) {
            texts.append(item.text);
            colors.append(item.color);
        }
        EXPECT_EQ(c.texts, texts);
        EXPECT_EQ(c.colors, colors);
    }
    // The panel is a local object; the static pointer to it must be cleared before it goes out of
    // scope.
    TargetPropertyPageDlg::SetPropertyPageInstance(nullptr);
    TargetModelManager::GetInstance()->Release(model);
}
