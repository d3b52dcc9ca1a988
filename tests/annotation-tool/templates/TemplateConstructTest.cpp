/*
 * Drives the template dialog through its widgets and slots and checks that rows, target IDs and
 * coordinates stay in step, and what pressing OK creates. The fixture writes the configuration,
 * registers a property panel as the shared instance and hands the dialog its shape captions;
 * SetTemplateInfo() needs both pages and captions before it fills the rows. A successful OK is
 * seen in two places: the signal's target list, collected in m_made, and the new entry in the
 * process-wide TemplateManager. Refusals are read from the notices. Because that manager is
 * shared, the tests take its count just before OK and use it as the index of the new template.
 */
#include "ConfigFolder.h"
#include "NoticeProbe.h"
#include "PropertyPageFixtures.h"
#include "TargetPropertyPageDlg.h"
#include "TemplateConstruct.h"
#include "TemplateManager.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A registered property panel with the pages "car" and "person", a store
// folder and a dialog with the tool bar's two captions.
class TemplateDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the panel reads the files written here, and the page names can be
        // asked for only after the panel is registered.
        PropertyPageFixtures::WriteAllKinds(m_config);
        ASSERT_TRUE(m_panel.Init(m_config.AlgorithmFile(), 1));
        TargetPropertyPageDlg::SetPropertyPageInstance(&m_panel);
        ASSERT_EQ(TargetPropertyPageDlg::GetPropertyPageNames(), (QStringList{"car", "person"}));
        ASSERT_TRUE(m_dialog.Init());
        // The position in this list is the index in the type boxes, but not the stored shape type:
        // the first caption is stored as 1 and the second as 0.
        QStringList captions{QStringLiteral("矩形"), QStringLiteral("四边形")};
        m_dialog.On_LstShapeText(captions);
        QObject::connect(&m_dialog, &TemplateConstruct::Sig_NewTemplateConstruct,
                         [this](QList<int> &targets) { m_made << targets; });
    }
    // The registered pointer refers to a member of this fixture and would dangle once the test
    // object is gone.
    void TearDown() override { TargetPropertyPageDlg::SetPropertyPageInstance(nullptr); }

    // Rectangles with one vertex list each, on page "person".
    static ShapeTemplate Rectangles(int count)
    {
        ShapeTemplate made;
        // The x value tells the shapes apart: shape 0 gets 0.1, shape 1 gets 0.2, shape 2 gets
        // 0.3, and y is 0.5 throughout.
        for (int i = 0; i < count; ++i)
            made.Shapes[i] = {1, QStringLiteral("person"), {TemplatePoint{0.1f * (i + 1), 0.5f}}};
        return made;
    }
    QList<QComboBox *> Boxes(int column) const
    {
        QList<QComboBox *> boxes;
        // The boxes are recognised by their first entry, "矩形" for the types (column 2) and "car"
        // for the pages (column 3). The tests use the position in the result as the row number.
        for (QComboBox *box : m_dialog.findChildren<QComboBox *>())
            if (box->itemText(0) == (column == 2 ? "矩形" : "car"))
                boxes << box;
        return boxes;
    }
    QList<QComboBox *> ShownBoxes(int column) const
    {
        QList<QComboBox *> shown;
        for (QComboBox *box : Boxes(column))
            if (!box->isHidden())
                shown << box;
        return shown;
    }
    void Name(const QString &english, const QString &chinese)
    {
        m_dialog.findChild<QLineEdit *>(QStringLiteral("LineName"))->setText(english);
        m_dialog.findChild<QLineEdit *>(QStringLiteral("LineDescript"))->setText(chinese);
    }
    // click() runs the connected slots before it returns, so a test can check the outcome on the
    // next line.
    void PressOk() { m_dialog.findChild<QPushButton *>(QStringLiteral("BtnOk"))->click(); }

    // Members are destroyed in reverse order, so the dialog goes before the panel, and both go
    // before the configuration folder and the notice probe.
    NoticeProbe m_notices;
    ConfigFolder m_config;
    TargetPropertyPageDlg m_panel;
    TemplateConstruct m_dialog;
    QList<QList<int>> m_made;
};

} // namespace

TEST_F(TemplateDialogTest, RowOperationsKeepTargetsAndRowsTogether)
{
    QList<int> targets{5, 6, 7};
    ShapeTemplate three = Rectangles(3);
    // One row gets another page than its neighbours, so that a move of the pages can be seen and
    // not only that of the targets.
    three.Shapes[1].PropertyPageName = QStringLiteral("car");
    ASSERT_TRUE(m_dialog.SetTemplateInfo(three, targets));
    EXPECT_EQ(ShownBoxes(2).size(), 3);

    // Exchange rows 0 and 1: the targets and the pages move together.
    m_dialog.On_BtnGroupDownClicked(0);
    EXPECT_EQ(m_dialog.TargetIDs(), (QList<int>{6, 5, 7}));
    EXPECT_EQ(ShownBoxes(3)[0]->currentText(), QStringLiteral("car"));
    EXPECT_EQ(ShownBoxes(3)[1]->currentText(), QStringLiteral("person"));

    // Insert at 0 with "BtnAdd": every row moves down, the new row shows the
    // first caption and page.
    m_dialog.findChild<QPushButton *>(QStringLiteral("BtnAdd"))->click();
    // A row without a target carries -1. The rows now show car (new), car, person, person.
    EXPECT_EQ(m_dialog.TargetIDs(), (QList<int>{-1, 6, 5, 7}));
    ASSERT_EQ(ShownBoxes(3).size(), 4);
    EXPECT_EQ(ShownBoxes(3)[0]->currentText(), QStringLiteral("car"));
    EXPECT_EQ(ShownBoxes(3)[1]->currentText(), QStringLiteral("car"));
    EXPECT_EQ(ShownBoxes(3)[2]->currentText(), QStringLiteral("person"));

    // Remove row 2; refusals of bad positions change nothing.
    m_dialog.On_BtnGroupSubClicked(2);
    // Row 2 held target 5, so -1, 6, 5, 7 becomes -1, 6, 7.
    EXPECT_EQ(m_dialog.TargetIDs(), (QList<int>{-1, 6, 7}));
    EXPECT_EQ(ShownBoxes(2).size(), 3);
    // With three rows the positions 0 to 2 are valid, so these two lie just outside either end.
    for (const int bad : {-1, 3})
        m_dialog.On_BtnGroupSubClicked(bad);
    m_dialog.On_BtnGroupAddClicked(9);
    EXPECT_EQ(m_dialog.TargetIDs(), (QList<int>{-1, 6, 7}));

    // Filling with one shape after that hides the surplus rows.
    QList<int> one{9};
    ASSERT_TRUE(m_dialog.SetTemplateInfo(Rectangles(1), one));
    EXPECT_EQ(ShownBoxes(2).size(), 1);
    // Boxes() counts hidden ones too: the four rows built at the peak are hidden when not needed,
    // not deleted.
    EXPECT_EQ(Boxes(2).size(), 4);
}

TEST_F(TemplateDialogTest, AFillWithoutKnownTypesRefusesExchangesAndDropsAllCoordinates)
{
    QList<int> targets{5, 6};
    ShapeTemplate points = Rectangles(2);
    points.Shapes[0].ShapeType = 8; // "点" is no caption of the tool bar
    points.Shapes[1].ShapeType = 8;
    ASSERT_TRUE(m_dialog.SetTemplateInfo(points, targets));
    m_dialog.On_BtnGroupDownClicked(0);
    EXPECT_EQ(m_dialog.TargetIDs(), (QList<int>{5, 6}));

    QList<QList<int>> &made = m_made;
    Name(QStringLiteral("nocoord"), QStringLiteral("无坐标"));
    // New templates are appended, so the count before OK is the index of the one about to be made.
    const int index = TemplateManager::GetInstance()->GetTemplateCount();
    PressOk();
    ASSERT_EQ(made.size(), 1);
    // The signal still comes, but with no targets, because neither row kept its coordinates.
    EXPECT_TRUE(made.takeFirst().isEmpty());
    // The unknown type 8 is not stored: the row is saved with the type of the first caption.
    EXPECT_EQ(TemplateManager::GetInstance()->GetShapeType(index, 0), 1);
    EXPECT_FALSE(TemplateManager::GetInstance()->IsTemplateVertexComplete(index));
}

TEST_F(TemplateDialogTest, OkChecksTheNamesInOrderAndHandsTheTemplateToTheStore)
{
    QList<int> targets{5, 6};
    ASSERT_TRUE(m_dialog.SetTemplateInfo(Rectangles(2), targets));
    QList<QList<int>> &made = m_made;
    struct Case
    {
        QString english;
        QString chinese;
        QString message;
    };
    const Case refusals[] = {
        {"", "门", "模板英文名不能为空！"},
        {"door", "", "模板中文名不能为空！"},
    };
    for (const Case &c : refusals) {
        Name(c.english, c.chinese);
        PressOk();
        EXPECT_TRUE(m_notices.Take().contains(c.message)) << c.message.toStdString();
    }
    EXPECT_TRUE(made.isEmpty());

    Name(QStringLiteral("door"), QStringLiteral("门"));
    const int index = TemplateManager::GetInstance()->GetTemplateCount();
    PressOk();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.takeFirst(), (QList<int>{5, 6}));
    QList<TemplatePoint> vertices;
    TemplateManager::GetInstance()->GetShapeVertex(index, 1, vertices);
    ASSERT_EQ(vertices.size(), 1);
    // Shape 1 was built with x = 0.1 * (1 + 1), so the coordinates arrive in the store under the
    // right row.
    EXPECT_FLOAT_EQ(vertices[0].x, 0.2f);

    // The names stay after OK, so a second OK meets the name held.
    PressOk();
    EXPECT_TRUE(m_notices.Take().contains(QStringLiteral("模板英文名不能与已有模板重名！")));
    // The English name differs from the held "door" only in case and passes, so the refusal is
    // about the Chinese name.
    Name(QStringLiteral("Door"), QStringLiteral("门"));
    PressOk();
    EXPECT_TRUE(m_notices.Take().contains(QStringLiteral("模板中文名不能与已有模板重名！")));

    // Changing a row's type drops only that row's coordinates.
    ASSERT_TRUE(m_dialog.SetTemplateInfo(Rectangles(2), targets));
    // Index 1 is "四边形", which the check further down finds stored as type 0.
    ShownBoxes(2)[1]->setCurrentIndex(1);
    Name(QStringLiteral("Door2"), QStringLiteral("门2"));
    PressOk();
    ASSERT_EQ(made.size(), 1);
    // One row with coordinates is enough to keep the whole target list, unlike the fill in which
    // every row lost them.
    EXPECT_EQ(made.takeFirst(), (QList<int>{5, 6}));
    TemplateManager::GetInstance()->GetShapeVertex(index + 1, 0, vertices);
    // The list still held a point from the earlier query, so a size of 1 shows that
    // GetShapeVertex() replaces its content and does not append.
    EXPECT_EQ(vertices.size(), 1);
    TemplateManager::GetInstance()->GetShapeVertex(index + 1, 1, vertices);
    EXPECT_TRUE(vertices.isEmpty());
    EXPECT_EQ(TemplateManager::GetInstance()->GetShapeType(index + 1, 1), 0);

    // No rows, and a store that cannot write.
    QList<int> none;
    // Filling with no shapes is accepted; the refusal comes only when OK is pressed.
    ASSERT_TRUE(m_dialog.SetTemplateInfo(ShapeTemplate(), none));
    Name(QStringLiteral("empty"), QStringLiteral("空模板"));
    PressOk();
    EXPECT_TRUE(m_notices.Take().contains(QStringLiteral("未包含任何图形，模板未创建！")));
    ASSERT_TRUE(m_dialog.SetTemplateInfo(Rectangles(1), targets));
    ASSERT_TRUE(QDir(m_config.FilePath(QStringLiteral("Config/ShapeTemplate"))).removeRecursively());
    // A plain file now takes the name of the store folder, so the folder can be neither used nor
    // created.
    m_config.Write(QStringLiteral("Config/ShapeTemplate"), QByteArrayLiteral("not a folder"));
    PressOk();
    const QString shown = m_notices.Take();
    EXPECT_TRUE(shown.contains(QStringLiteral("无效， 请手动创建！")));
    EXPECT_TRUE(shown.contains(QStringLiteral("添加至管理器失败，模板未创建！")));
    // Each earlier success was removed with takeFirst(), so an empty list here means that neither
    // of the last two attempts sent the signal.
    EXPECT_TRUE(made.isEmpty());
}

TEST_F(TemplateDialogTest, FillingNeedsCaptionsAndPages)
{
    QList<int> targets;
    TemplateConstruct bare;
    ASSERT_TRUE(bare.Init());
    // The pages are registered by the fixture, but this dialog never received captions, so only
    // that condition fails.
    EXPECT_FALSE(bare.SetTemplateInfo(Rectangles(1), targets));
    EXPECT_TRUE(m_notices.Take().contains(QStringLiteral("图形类型为空，模板未创建！")));
    // The reverse case: m_dialog has its captions, and now the pages are gone.
    TargetPropertyPageDlg::SetPropertyPageInstance(nullptr);
    EXPECT_FALSE(m_dialog.SetTemplateInfo(Rectangles(1), targets));
    EXPECT_TRUE(m_notices.Take().contains(QStringLiteral("属性页面为空，模板未创建！")));
}
