// The home window after a login: the model-kind cards, the chooser, the
// workspace it opens per card, the title bar looks and the settings.
#include "home_fixture.h"

#include "data-set-management/CPrimaryWidget.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AICrumb.h"

#include "QtWait.h"

#include "shell/CConfigurationDlg.h"
#include "shell/CNavigationBar.h"
#include "shell/CNavigetonChildBar.h"
#include "NavigationPress.h"
#include "shell/CSelectedPage.h"
#include "hub/widgets/CSignleSelectCard.h"
#include "hub/widgets/ClassfyMaskCard.h"
#include "shell/FirstClassfyMaskWidget.h"
#include "shell/TalveroCS.h"
#include "training/CTrainModelMainPage.h"
#include "eds/AIEDSCS.h"
#include "eds/CEDSIntroductionDlg.h"
#include "models/AIExportModelAuth.h"
#include "models/CModelExportAndPublish.h"
#include "models/CModelManger.h"
#include "model-checking-flow/CCheckModel.h"
#include "training/TypeFlowLayoutWidget.h"

#include "CCheckBox.h"
#include "CScrollArea.h"
#include "CFancyTabWidget.h"
#include "CIconPushButton.h"
#include "CLabel.h"
#include "CMenu.h"
#include "CNomalMessage.h"
#include "Tarnet.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <mutex>

namespace hometest {
namespace {

using HomeWindow = HomeFixture;

// Titles come out in the order cards() gives, so one comparison with an expected list checks both
// the order and the number of cards. The pinning test calls it before and after its click.
QStringList cardTitles(const TypeFlowLayoutWidget *grid)
{
    QStringList titles;
    for (const CSignleSelectCard *card : grid->cards())
        titles.append(card->title());
    return titles;
}

// Looks at the window exactly as the login leaves it: nothing is clicked or switched between the
// login and the checks.
TEST_F(HomeWindow, LoginShowsTheHomeCardsInTheHomeLook)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
        EXPECT_EQ(CHomePage::SelectPage, stack()->currentIndex());
    // The stack already counts five pages here, although some are built only when first opened.
    // The lazy-building test expects five again after opening them, so a built page must take a
    // place in the stack and not add one.
    EXPECT_EQ(5, stack()->count());
    EXPECT_TRUE(homeChild<QWidget>("m_BottomPageFrame")->isVisible());
    // 84 is the title bar's height over the home cards; the UI type test below expects 38 once a
    // workspace shows.
    EXPECT_EQ(84, homeChild<QWidget>("m_TitleWidget")->height());
    EXPECT_EQ(QString::fromUtf8("导出模型授权"), homeChild<QPushButton>("exportModel_qpb")->text());
    EXPECT_EQ(QString::fromUtf8("帮助文档"), homeChild<QPushButton>("helpDoc_qpb")->text());
    EXPECT_EQ(QString::fromUtf8("训练结果"), homeChild<QPushButton>("trainResult_qpb")->text());
    EXPECT_EQ(QSize(1280, 800), home()->size());
    QStringList entries;
    for (QAction *action : home()->userMenu()->actions())
        entries.append(action->text());
    // The whole list is compared, so an added, missing or moved entry fails. The order matters to
    // another test too: the logout test triggers the last action of this menu.
    EXPECT_EQ((QStringList{QString::fromUtf8("关于Quillmoor"), QString::fromUtf8("企业数据服务"),
                           QString::fromUtf8("设置"), QString::fromUtf8("退出账号")}),
              entries);
}

// Cards of places 1 to 7 in order, the eighth only with the editions flag.
class HomeCards : public HomeFixture, public ::testing::WithParamInterface<bool>
{
};

// Runs once without and once with the editions flag. Both runs share the first seven titles and
// differ only in the eighth.
TEST_P(HomeCards, CardsComeInTheirOrderAndOnlyTheFirstCannotBePinned)
{
    const bool editions = GetParam();
    // Stored before the login, so the flag is already in place when the home window comes up with
    // its cards.
    setUserValue("ClientEditions", editions ? "1" : "0");
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    const TypeFlowLayoutWidget *grid = home()->selectPage()->cardGrid();
    QStringList expected = {QString::fromUtf8("图像分类模型"), QString::fromUtf8("物体检测模型"),
                            QString::fromUtf8("混合模型"),     QString::fromUtf8("图像文字识别模型"),
                            QString::fromUtf8("视频分类模型"), QString::fromUtf8("视频行为分析模型"),
                            QString::fromUtf8("图像比对模型")};
    if (editions)
        expected.append(QString::fromUtf8("混合-检测模型"));
    EXPECT_EQ(expected, cardTitles(grid));
    for (int i = 0; i < grid->cards().size(); ++i) {
        SCOPED_TRACE(i);
        // Before any pinning the card at place 0 is the top one, and it offers no pin button
        // because it has nowhere further to go.
        EXPECT_EQ(i == 0, grid->cards().at(i)->isTop());
        // isHidden() reads the button's own hidden state, not whether it can be seen. A button
        // whose parent is not shown therefore still counts as not hidden, which lets the check
        // work without hovering over each card.
        EXPECT_EQ(i == 0, grid->cards().at(i)->findChild<QWidget *>(QStringLiteral("pushTopBtn"))->isHidden());
    }
    // Only the two video kinds carry a preview.
    EXPECT_TRUE(grid->cards().at(4)->hasVideoPreview());
    // Places 4 and 5 count from zero: they are the fifth and sixth titles in the list above,
    // 视频分类模型 and 视频行为分析模型.
    EXPECT_TRUE(grid->cards().at(5)->hasVideoPreview());
    EXPECT_FALSE(grid->cards().at(0)->hasVideoPreview());
}

// Bool() supplies false and then true: seven cards are expected in the first run, eight in the
// second.
INSTANTIATE_TEST_SUITE_P(Editions, HomeCards, ::testing::Bool());

// Pins the fourth card, then enters the kind that has come first. This shows that the order, the
// top marks and the kind sent by quick enter all change together.
TEST_F(HomeWindow, PinningMovesTheKindFirstAndQuickEnterSendsTheKindShown)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    const TypeFlowLayoutWidget *grid = home()->selectPage()->cardGrid();
    // A copy of the titles, taken before the click because the grid's own order changes with it.
    const QStringList before = cardTitles(grid);
    CSignleSelectCard *fourth = grid->cards().at(3);
    QTest::mouseClick(fourth->findChild<QPushButton *>(QStringLiteral("pushTopBtn")), Qt::LeftButton);
    const QStringList after = cardTitles(grid);
    // The pinned kind moves to the front and the others keep their order among themselves: places
    // 0 1 2 3 4 5 6 become 3 0 1 2 4 5 6. The kinds behind the pinned one stay where they were.
    EXPECT_EQ((QStringList{before[3], before[0], before[1], before[2], before[4], before[5], before[6]}), after);
    for (int i = 0; i < grid->cards().size(); ++i)
        EXPECT_EQ(i == 0, grid->cards().at(i)->isTop()) << i;

    // The first card now shows the OCR kind (code 5): quick enter opens it.
    QSignalSpy chosen(home()->selectPage(), &CSelectedPage::signalChooseModelBtnClicked);
    // The first card is asked for again instead of reusing the pointer from before the pin. The
    // check then holds for whichever card object now stands first.
    QTest::mouseClick(grid->cards().at(0)->findChild<QPushButton *>(QStringLiteral("BeginCreateBtn")), Qt::LeftButton);
    ASSERT_EQ(1, chosen.count());
    // The signal carries the kind's UI type, not its place in the grid: place 0 would give 0,
    // which opens the classification chooser instead of a workspace.
    EXPECT_EQ(5, chosen.at(0).at(0).toInt());
    EXPECT_EQ(APPLICATION_OCR, CDataCenter::instance()->getApplicationType());
    EXPECT_EQ(CHomePage::WorkspacePage, stack()->currentIndex());
}

// The enter and leave events are sent straight to the card, so the result does not depend on where
// the mouse pointer really is.
TEST_F(HomeWindow, HoverGrowsTheCardAndShowsItsButtonsLeavingShrinksIt)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    CSignleSelectCard *card = home()->selectPage()->cardGrid()->cards().at(1);
    // The resting place, kept for comparison. From here on the name home means this rectangle and
    // hides the fixture's home(), so anything needed from the window has to be fetched above this
    // line.
    const QRect home = card->geometry();
    EXPECT_EQ(QSize(254, 302), home.size());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(card, &enter);
    // The size does not have to change within the event, so the test waits for the final one. The
    // position is read only afterwards, when the growth has ended.
    TALVERO_WAIT_EQ(card->size(), QSize(264, 314), 3000);
    // The card grows around its centre: 254 to 264 is 10 wider and 302 to 314 is 12 higher, so the
    // top left corner moves out by half of each, 5 and 6.
    EXPECT_EQ(home.topLeft() - QPoint(5, 6), card->pos());
    EXPECT_TRUE(card->findChild<QWidget *>(QStringLiteral("BottomOperateFrame"))->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    TALVERO_WAIT_EQ(card->size(), QSize(254, 302), 3000);
    EXPECT_EQ(home.topLeft(), card->pos());
    EXPECT_FALSE(card->findChild<QWidget *>(QStringLiteral("BottomOperateFrame"))->isVisible());
}

// In the default window the second row of cards reaches below the list's
// edge: a hovered card is scrolled into view with its "快速进入" bar.
TEST_F(HomeWindow, AHoveredCardOfTheLowerRowShowsItsButtonsInTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    ASSERT_EQ(QSize(1280, 800), home()->size());
    const auto cards = home()->selectPage()->cardGrid()->cards();
    // Keeps index 4 below valid, and with it the last index, whatever number of cards the login
    // brings.
    ASSERT_GT(cards.size(), 4);
    QWidget *viewport = home()->selectPage()->scrollArea()->viewport();
    // Checks two cards of the lower row: the one at place 4 and the last. With seven cards these
    // are places 4 and 6.
    for (int index : {4, int(cards.size()) - 1}) {
        SCOPED_TRACE(index);
        CSignleSelectCard *card = cards.at(index);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(card, &enter);
        TALVERO_WAIT_EQ(card->size(), QSize(264, 314), 3000);
        auto *bar = card->findChild<QWidget *>(QStringLiteral("BottomOperateFrame"));
        ASSERT_TRUE(bar->isVisible());
        // Both rectangles are taken in global coordinates, because the bar's own geometry is
        // relative to its parent and could not be compared with the viewport directly.
        const QRect shown(viewport->mapToGlobal(QPoint()), viewport->size());
        const QRect barRect(bar->mapToGlobal(QPoint()), bar->size());
        EXPECT_TRUE(shown.contains(barRect)) << barRect.bottom() << " below " << shown.bottom();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(card, &leave);
        // The card has to be back at its resting size before the next one is hovered, so that each
        // pass starts from the same layout.
        TALVERO_WAIT_EQ(card->size(), QSize(254, 302), 3000);
    }
}

// A hovered card shows its whole description above its buttons, for every
// card: the bar that comes up with the hover covers none of its lines, and
// the title stays below the card's picture.
TEST_F(HomeWindow, AHoveredCardShowsItsWholeDescriptionAboveItsButtons)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    const auto cards = home()->selectPage()->cardGrid()->cards();
    ASSERT_FALSE(cards.isEmpty());
    for (CSignleSelectCard *card : cards) {
        // The title names the card in a failure message, which a bare place in the list would not
        // do.
        SCOPED_TRACE(card->title().toStdString());
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(card, &enter);
        TALVERO_WAIT_EQ(card->size(), QSize(264, 314), 3000);
        // Lets pending layout events run after the growth, so the labels' positions read below are
        // the settled ones.
        QCoreApplication::processEvents();
        auto *bar = card->findChild<QWidget *>(QStringLiteral("BottomOperateFrame"));
        auto *title = card->findChild<QLabel *>(QStringLiteral("picCardLabel"));
        auto *text = card->findChild<QLabel *>(QStringLiteral("ContentsLabel"));
        ASSERT_TRUE(bar && title && text);
        ASSERT_TRUE(bar->isVisible());
        // heightForWidth() gives the height the wrapped text needs at the label's present width,
        // not the height the label has. A description cut off by a label that is too low is
        // therefore noticed as well.
        const int textBottom = text->y() + text->heightForWidth(text->width());
        EXPECT_LE(textBottom, bar->y()) << text->text().toStdString();
        EXPECT_GE(title->y(), 148);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(card, &leave);
        TALVERO_WAIT_EQ(card->size(), QSize(254, 302), 3000);
    }
}

// Maximised, the window may fill the screen: a window manager maximises a
// window within its largest size, which the normal window fixes at 1280
// (the test platform places windows without asking it, so the largest size
// is what is looked at). Restored, it takes its fixed width back.
TEST_F(HomeWindow, MaximisedItIsNotHeldToTheNormalWidthAndRestoredItIsAsBefore)
{
    // Made before the login so that the window comes up on the larger screen. At 1920 the screen
    // is wider than the window's normal 1280, which is what makes a width limit left in place
    // visible. The object lives to the end of the test, and with it the changed screen.
    const ScopedScreenGeometry larger(QRect(0, 0, 1920, 1080));
    const QScreen *screen = larger.screen();
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    const QSize normal = home()->size();
    ASSERT_EQ(QSize(1280, 800), normal);
    auto *maximise = homeChild<QPushButton>("m_FullScreenBtn");
    ASSERT_NE(nullptr, maximise);
    maximise->click();
    TALVERO_WAIT_TRUE(home()->isMaximized(), 5000);
    // At least the available area is enough: the check asks only that the limit no longer stands
    // in the way, not for one particular maximum.
    EXPECT_GE(home()->maximumWidth(), screen->availableGeometry().width());
    EXPECT_GE(home()->maximumHeight(), screen->availableGeometry().height());

    maximise->click();
    TALVERO_WAIT_TRUE(!home()->isMaximized(), 5000);
    // The state and the size are waited for separately, since the window may leave the maximised
    // state before it has its old size again.
    TALVERO_WAIT_EQ(home()->size(), normal, 5000);
    // An equal minimum and maximum is what fixes the width. Checking the size alone would miss a
    // window that came back at 1280 but could now be stretched.
    EXPECT_EQ(1280, home()->minimumWidth());
    EXPECT_EQ(1280, home()->maximumWidth());
}

// Every UI type a card or the chooser can send, and one that none sends.
TEST_F(HomeWindow, UiTypesOpenTheWorkspaceOfTheirModelKind)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    struct Row
    {
        int uiType;
        // The value works because every row first sets APPLICATION_NONE, so an unchanged type is
        // read back as -1.
        int applicationType;  // -1: unchanged
        int page;
        bool chooser;
    };
    // UI types and application types are different numberings. 1 to 7 map to themselves, but 8
    // leads to 3 as UI type 3 does, 9 leads to 0 and 10 leads to 8. UI type 0 stays on the home
    // cards and opens the chooser; 11 stands for a type that is not known.
    const Row rows[] = {
        {0, -1, CHomePage::SelectPage, true}, {1, 1, CHomePage::WorkspacePage, false},
        {2, 2, CHomePage::WorkspacePage, false}, {3, 3, CHomePage::WorkspacePage, false},
        {4, 4, CHomePage::WorkspacePage, false}, {5, 5, CHomePage::WorkspacePage, false},
        {6, 6, CHomePage::WorkspacePage, false}, {7, 7, CHomePage::WorkspacePage, false},
        {8, 3, CHomePage::WorkspacePage, false}, {9, 0, CHomePage::WorkspacePage, false},
        {10, 8, CHomePage::WorkspacePage, false}, {11, -1, CHomePage::SelectPage, false},
    };
        for (const Row &row : rows) {
        SCOPED_TRACE(row.uiType);
        // Undoes what the previous row left: its page, an open chooser, its application type and
        // its log lines. Without this a row that did nothing could pass on the state of the one
        // before.
        home()->SwitchToOridinaryPage();
        home()->classifyChooser()->hide();
        CDataCenter::instance()->setApplicationType(APPLICATION_NONE);
        m_log->clear();
        home()->switchToParticularWidget(row.uiType);
        EXPECT_EQ(row.applicationType, CDataCenter::instance()->getApplicationType());
        EXPECT_EQ(row.page, stack()->currentIndex());
        EXPECT_EQ(row.chooser, home()->classifyChooser()->isVisible());
        EXPECT_EQ(row.page == CHomePage::SelectPage, homeChild<QWidget>("m_BottomPageFrame")->isVisible());
        EXPECT_EQ(row.page == CHomePage::SelectPage ? 84 : 38, homeChild<QWidget>("m_TitleWidget")->height());
        // Compares both ways: UI type 11 must log the message and no other row may. The joined log
        // is printed on failure to show what was logged instead.
        EXPECT_EQ(row.uiType == 11, m_log->contains("DO not have this UITYPE, [11]")) << m_log->joined();
        // The message must also come at error level. For the known types no line matches, so the
        // loop checks nothing.
        for (const TarnetCapture::Line &line : m_log->lines()) {
            if (line.text.find("DO not have this UITYPE") != std::string::npos) {
                EXPECT_EQ(TARNET_ERROR, line.level);
            }
        }
    }
}

// Goes through both cards of the chooser and then its return button, opening the chooser afresh
// each time because each of these closes it.
TEST_F(HomeWindow, TheChooserOpensSingleOrMultiLabelClassificationAndReturns)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    FirstClassfyMaskWidget *chooser = home()->classifyChooser();
    struct Route
    {
        ClassfyMaskCard *card;
        int applicationType;
        const char *title;
    };
    const Route routes[] = {{chooser->singleCard(), APPLICATION_SINGLE_CLASSIFY, "图像分类模型·单标签"},
                            {chooser->multiCard(), APPLICATION_MULTI_CLASSIFY, "图像分类模型·多标签"}};
    for (const Route &route : routes) {
        SCOPED_TRACE(route.title);
        // Back to the home cards first, since the second pass begins in the workspace that the
        // first one opened.
        home()->SwitchToOridinaryPage();
        home()->switchToParticularWidget(0);
        ASSERT_TRUE(chooser->isVisible());
        // The chooser is as large as the window's whole inner area, so it covers the cards behind
        // it.
        EXPECT_EQ(home()->rect(), chooser->geometry());
        EXPECT_EQ(QString::fromUtf8("图像分类模型模式选择"), chooser->titleLabel()->text());
        QTest::mouseClick(static_cast<QPushButton *>(route.card->quickEnterButton()), Qt::LeftButton);
        EXPECT_FALSE(chooser->isVisible());
        // The choice fixes the application type as well as the title. Both routes begin with the
        // same UI type 0, so only the card pressed can make the difference.
        EXPECT_EQ(route.applicationType, CDataCenter::instance()->getApplicationType());
        EXPECT_EQ(QString::fromUtf8(route.title),
                  home()->workspace()->findChild<QLabel *>(QStringLiteral("label_Typename"))->text());
    }
    // Leaving by the return button must not open a workspace: the home cards still show
    // afterwards.
    home()->SwitchToOridinaryPage();
    home()->switchToParticularWidget(0);
    QTest::mouseClick(chooser->returnButton(), Qt::LeftButton);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(CHomePage::SelectPage, stack()->currentIndex());
}

// The first half goes through the kinds, the second through the five areas of the workspace, and
// the end returns to the home cards.
TEST_F(HomeWindow, TheWorkspaceNamesEachKindAndShowsFiveAreas)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    TalveroCS *workspace = home()->workspace();
    const char *names[] = {"图像分类模型·单标签", "物体检测模型", "混合模型",       "图像分类模型·多标签", "混合-检测模型",
                           "图像文字识别模型",   "视频分类模型", "视频行为分析模型", "图像比对模型"};
    // Each kind's own description, as its card says it: the classification
    // wording only for classification.
    const char *descriptions[] = {
        "快速识别一张图片中是否含有指定物体、状态或者场景，每个标签类型下仅需40张图片即可训练模型。",
        "定制识别出图片中每个物体的位置和标记点名称。适用于识别图片有多个物体的场景。",
        "定制识别出图片中每个物体的位置、物体类别和属性。适用于识别图片中多个物体类别和属性的复杂场景。",
        "快速识别一张图片中是否含有指定物体、状态或者场景。应用于图像具有多个属性的场景。",
        "定制识别出图片中每个物体的位置和标记点名称。适用于识别图片有多个物体的场景。",
        "快速提取图片中的文字进行识别，适用于图片文字和标签内容的分析与识别场景。",
        "快速识别一段视频中是否包含指定的物体、状态或者场景。",
        "快速识别和定位一段视频中某一行为或者状态发生的时间点和空间位置。",
        "定制识别同一场景的前景图像和背景图像的差异区域。",
    };
    // Names and descriptions are listed by application type, while the window is driven by UI
    // type, so this table translates. Index 0 is reached through UI type 9, index 3 through 8 and
    // index 8 through 10, in agreement with the table of the UI type test.
    const int uiTypeOf[] = {9, 1, 2, 8, 4, 5, 6, 7, 10};
    for (int kind = 0; kind < 9; ++kind) {
        SCOPED_TRACE(kind);
        // The kinds follow one another without a return to the home cards, so this also covers
        // changing from one kind's workspace straight to another's.
        home()->switchToParticularWidget(uiTypeOf[kind]);
        EXPECT_EQ(QString::fromUtf8(names[kind]), workspace->findChild<QLabel *>(QStringLiteral("label_Typename"))->text());
        auto *info = workspace->findChild<QLabel *>(QStringLiteral("label_typeInfo"));
        EXPECT_EQ(QString::fromUtf8(descriptions[kind]), info->text());
        // The description has to fit on one line: the text's advance in the label's font may not
        // exceed the width inside the label's margins.
        EXPECT_GE(info->contentsRect().width(), info->fontMetrics().horizontalAdvance(info->text()));
        EXPECT_EQ(AREA_MODEL_MANAGER, workspace->navigationBar()->getIndexSelected());
    }
    const char *areas[] = {"模型管理", "数据集管理", "训练模型", "校验模型", "发布/导出模型"};
    for (int area = 0; area < 5; ++area) {
        SCOPED_TRACE(area);
        EXPECT_EQ(QString::fromUtf8(areas[area]), workspace->navigationBar()->entry(area)->title());
        // switchArea() takes the area left and the area entered. The bar still holds the old index
        // at this point, so this call has to come before setIndexClicked().
        workspace->switchArea(workspace->navigationBar()->getIndexSelected(), area);
        workspace->navigationBar()->setIndexClicked(area);
        // Each area has a page class of its own. The cast gives null if another page is showing,
        // so the assertion after it proves that the right page came up before its contents are
        // looked at.
        if (area == AREA_DATA_SET) {
            // The data set area is the real workspace: its breadcrumb starts with the area's name.
            auto *dataSets = qobject_cast<CPrimaryWidget *>(workspace->areaStack()->currentWidget());
            ASSERT_TRUE(dataSets);
            EXPECT_EQ(QString::fromUtf8(areas[area]), dataSets->crumb()->crumbTexts().value(0));
            continue;
        }
        if (area == AREA_MODEL_MANAGER) {
            // The model area names itself in its breadcrumb, hidden over the list.
            auto *models = qobject_cast<CModelManger *>(workspace->areaStack()->currentWidget());
            ASSERT_TRUE(models);
            EXPECT_EQ(QString::fromUtf8(areas[area]), models->crumb()->crumbTexts().value(0));
            continue;
        }
        if (area == AREA_TRAINING) {
            // The training area names itself in its breadcrumb.
            auto *training = qobject_cast<CTrainModelMainPage *>(workspace->areaStack()->currentWidget());
            ASSERT_TRUE(training);
            EXPECT_EQ(QString::fromUtf8(areas[area]), training->crumb()->crumbTexts().value(0));
            continue;
        }
        if (area == AREA_CHECK) {
            // The checking area names itself in its breadcrumb.
            auto *check = qobject_cast<CCheckModel *>(workspace->areaStack()->currentWidget());
            ASSERT_TRUE(check);
            EXPECT_EQ(QString::fromUtf8(areas[area]), check->crumbTexts().value(0));
            continue;
        }
        if (area == AREA_PUBLISH) {
            auto *publish = qobject_cast<CModelExportAndPublish *>(workspace->areaStack()->currentWidget());
            ASSERT_TRUE(publish);
            EXPECT_EQ(0, publish->tabs()->currentIndex());
            continue;
        }
        // Each branch above ends in continue, so this is reached only by an index that none of
        // them handles. An area added to the loop without a check fails here instead of passing
        // unnoticed.
        ADD_FAILURE() << "no check for area " << area;
    }
    // The return button leads back to the home cards with area 0 shown.
    QTest::mouseClick(workspace->findChild<QPushButton *>(QStringLiteral("returnbtn")), Qt::LeftButton);
    TALVERO_WAIT_EQ(stack()->currentIndex(), static_cast<int>(CHomePage::SelectPage), 3000);
    // The last area shown was not the model area, so this proves that the return resets the
    // workspace's page as well as the bar's selection.
    EXPECT_EQ(static_cast<QWidget *>(workspace->modelManagerPage()), workspace->areaStack()->currentWidget());
    EXPECT_EQ(AREA_MODEL_MANAGER, workspace->navigationBar()->getIndexSelected());
}

// A logout leaves the workspace without its return: whichever area it showed,
// the kind chosen after the next login opens on the model area, as after the
// return button.
TEST_F(HomeWindow, AKindChosenAfterALogoutOpensOnTheModelArea)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    TalveroCS *workspace = home()->workspace();
    // The model area is left out: it is where the workspace opens anyway, so starting from it
    // would prove nothing.
    const int areas[] = {AREA_DATA_SET, AREA_TRAINING, AREA_CHECK, AREA_PUBLISH};
    for (int area : areas) {
        SCOPED_TRACE(area);
        home()->switchToParticularWidget(1);
        clienttest::pressEntry(workspace->navigationBar()->entry(area));
        // Makes sure the area's page really shows before the logout. Otherwise the check after the
        // next login could pass without the workspace ever having left the model area.
        TALVERO_WAIT_TRUE(workspace->areaStack()->currentWidget() == workspace->areaPage(area), 5000);
        {
            // The answerer is set up before the action is triggered, because the logout asks in a
            // dialog and the test could not answer it from the lines after the trigger. The braces
            // end its life once the login page shows.
            DialogAnswerer answerer("homeTipDialog", true);
            // The logout is the last entry of the user menu, as the home look test lists it.
            home()->userMenu()->actions().last()->trigger();
            TALVERO_WAIT_TRUE(m_startup->loginPage()->isVisible(), 5000);
        }
        loginChild<QLineEdit>("user_qle")->setText(QStringLiteral("tester"));
        loginChild<QLineEdit>("psw_qle")->setText(QStringLiteral("Passw0rd"));
        QTest::mouseClick(loginChild<QPushButton>("login_qpb"), Qt::LeftButton);
        TALVERO_WAIT_TRUE(home()->isVisible(), 10000);
        TALVERO_WAIT_EQ(stack()->currentIndex(), static_cast<int>(CHomePage::SelectPage), 3000);

        // Another kind than the 1 chosen before the logout, so the workspace has to take in a
        // changed kind as well as reset its area.
        home()->switchToParticularWidget(2);
        EXPECT_EQ(AREA_MODEL_MANAGER, workspace->navigationBar()->getIndexSelected());
        EXPECT_EQ(static_cast<QWidget *>(workspace->modelManagerPage()), workspace->areaStack()->currentWidget());
        // The next press on the area shows it again, as from the model area.
        clienttest::pressEntry(workspace->navigationBar()->entry(area));
        // Guards against a bar and a page that disagree: if the bar still took this area for the
        // selected one, pressing it might change nothing.
        TALVERO_WAIT_TRUE(workspace->areaStack()->currentWidget() == workspace->areaPage(area), 5000);
        // Leaves through the return button so that the next area starts from the home cards.
        QTest::mouseClick(workspace->findChild<QPushButton *>(QStringLiteral("returnbtn")), Qt::LeftButton);
        TALVERO_WAIT_EQ(stack()->currentIndex(), static_cast<int>(CHomePage::SelectPage), 3000);
    }
}

// The login builds only what the home cards need: the pages of the workspace's
// areas, the enterprise data service and the authorization export are built
// when first opened, whole and with the connections they had when the login
// built them all: each still gets the signal that opens it.
TEST_F(HomeWindow, PagesAreBuiltWhenFirstOpenedAndStillReceiveTheirSignals)
{
    {
        // One model whose authorization can be exported.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        m_fake.state().records.addModel(MODEL_DETECTION, "authorised", 1).authorizedType = 2;
    }
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    TalveroCS *workspace = home()->workspace();
    for (int area = AREA_MODEL_MANAGER; area <= AREA_PUBLISH; ++area)
        EXPECT_FALSE(workspace->isAreaBuilt(area)) << area;
    // The area stack starts empty, unlike the home window's own stack, which holds its five places
    // from the start.
    EXPECT_EQ(0, workspace->areaStack()->count());
    EXPECT_EQ(5, stack()->count());

    home()->switchToParticularWidget(5);
    ASSERT_TRUE(workspace->isAreaBuilt(AREA_MODEL_MANAGER));
    // Opening one area must not build the others along with it.
    EXPECT_FALSE(workspace->isAreaBuilt(AREA_DATA_SET));
    // Built on the first route, the model area still got the type change
    // that opens its list.
    auto *models = qobject_cast<CModelManger *>(workspace->areaStack()->currentWidget());
    ASSERT_TRUE(models);
    // The history has to hold the list page exactly once: an empty one would mean that the type
    // change was missed, a second entry that it was handled twice.
    EXPECT_EQ(QList<int>{CModelManger::ListPage}, models->pageHistory());
    EXPECT_EQ(static_cast<int>(CModelManger::ListPage), models->pageStack()->currentIndex());

    // A data set shown through the hub before its area was ever built: a
    // single-label one opens on its tag list.
    home()->SwitchToOridinaryPage();
    // UI type 9 is single-label classification. The data set area is still unbuilt here, which is
    // the state this step needs.
    home()->switchToParticularWidget(9);
    // Nothing in the test opens the area itself. The signal alone has to get it built, bring it to
    // the front and hand it the data set, whose name then appears as the second part of the
    // breadcrumb.
    emit AISignalStation::instance()->showParticularset(77, QStringLiteral("never built before"));
    TALVERO_WAIT_TRUE(workspace->isAreaBuilt(AREA_DATA_SET)
                          && workspace->areaStack()->currentWidget() == workspace->dataSetPage(),
                      3000);
    TALVERO_WAIT_EQ(workspace->dataSetPage()->crumb()->crumbTexts().value(1), QStringLiteral("never built before"),
                    3000);
    EXPECT_EQ(AREA_DATA_SET, workspace->navigationBar()->getIndexSelected());

    // The user menu's "企业数据服务" and the "导出模型授权" button.
    emit home()->signalswitchToEDSUI();
    // The cast tells the real page from anything else that might hold its place in the stack.
    auto *eds = qobject_cast<AIEDSCS *>(stack()->currentWidget());
    ASSERT_TRUE(eds);
    // The built page has to stand at its fixed index, since the window and these tests address
    // pages by the CHomePage values.
    EXPECT_EQ(static_cast<QWidget *>(home()->edsPage()), stack()->widget(CHomePage::EdsPage));
    EXPECT_EQ(QStringLiteral("EDS_page"), eds->objectName());
    // The first kind's introduction shows: the page got its area change.
    ASSERT_TRUE(eds->introductionDialog());
    EXPECT_TRUE(eds->introductionDialog()->isVisible());
    QTest::mouseClick(eds->returnButton(), Qt::LeftButton);
    TALVERO_WAIT_EQ(stack()->currentIndex(), static_cast<int>(CHomePage::SelectPage), 3000);
    // The introduction must go with its page and not stay open over the home cards.
    EXPECT_FALSE(eds->introductionDialog()->isVisible());
    QTest::mouseClick(homeChild<QPushButton>("exportModel_qpb"), Qt::LeftButton);
    EXPECT_EQ(static_cast<QWidget *>(home()->exportAuthPage()), stack()->currentWidget());
    EXPECT_EQ(CHomePage::ExportAuthPage, stack()->currentIndex());
    // It read the models on its way in.
    ASSERT_EQ(1u, home()->exportAuthPage()->offeredModels().size());
    EXPECT_EQ("authorised", home()->exportAuthPage()->offeredModels().front().modelName);
    // Still five after two pages were built: each took the place kept for it, which leaves the
    // indexes of the others unchanged.
    EXPECT_EQ(5, stack()->count());
}

// The home window after a login, and the data set area of a workspace built
// on its first opening, as the user sees them.
TEST_F(HomeWindow, ScreenGrab)
{
    // Runs only on request: the variable names the folder the pictures are written to, and without
    // it the test is skipped before any login.
    const QByteArray out = qgetenv("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    home()->resize(1920, 1080);
    // Gives the window time to lay itself out and paint before it is captured.
    QTest::qWait(200);
    EXPECT_TRUE(home()->grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/home-after-login.png")));
    home()->switchToParticularWidget(1);
    TalveroCS *workspace = home()->workspace();
    workspace->navigationBar()->setIndexSelected(AREA_DATA_SET);
    workspace->switchArea(AREA_MODEL_MANAGER, AREA_DATA_SET);
    ASSERT_TRUE(workspace->isAreaBuilt(AREA_DATA_SET));
    QTest::qWait(500);
    EXPECT_TRUE(home()->grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/data-set-area-first-open.png")));
}

// "确认" writes the option as the box says and the close paths follow it at
// once; "取消" writes nothing. The empty page stands behind the dialog.
TEST_F(HomeWindow, SettingsWriteTheCloseOptionOnConfirmAndNothingOnCancel)
{
    // A known starting value, which the first row relies on: it cancels and expects "0" to be
    // still there.
    setUserValue("CloseWindowsExitClient", "0");
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    home()->switchToParticularWidget(1);
    struct Row
    {
        bool check;
        bool confirm;
        const char *stored;
    };
    // The rows build on one another. The first ticks the box and cancels, so "0" stays; the second
    // ticks and confirms, so "1" is stored; the third finds the box ticked, clears it and
    // confirms, so "0" comes back.
    const Row rows[] = {{true, false, "0"}, {true, true, "1"}, {false, true, "0"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.check << row.confirm);
        // A value no page has, so the check below fails if the timer's code never ran.
        int pageDuring = -1;
        bool boxBefore = true;
        const bool storedBefore = userValue("CloseWindowsExitClient") == "1";
        // slotConfiguration() returns only once the dialog has ended, so the dialog has to be
        // operated from a timer started beforehand. The locals captured by reference are still
        // alive then, because this pass of the loop is waiting inside that call.
        QTimer::singleShot(50, home(), [&]() {
            CConfigurationDlg *dialog = home()->configurationDialog();
            pageDuring = stack()->currentIndex();
            boxBefore = dialog->optionBox()->isChecked();
            dialog->optionBox()->setChecked(row.check);
            QTest::mouseClick(row.confirm ? dialog->GetConfirmBtn() : dialog->GetCancelBtn(), Qt::LeftButton);
        });
        home()->slotConfiguration();
        EXPECT_EQ(CHomePage::BlankPage, pageDuring);
        EXPECT_EQ(storedBefore, boxBefore);  // the box showed the stored option
        EXPECT_EQ(row.stored, userValue("CloseWindowsExitClient"));
        // The running window has to follow the stored option at once, without a restart or a new
        // login.
        EXPECT_EQ(std::string(row.stored) == "1", home()->exitOnClose());
        EXPECT_EQ(CHomePage::WorkspacePage, stack()->currentIndex());
        // The message may not exist yet while nothing has been saved, so a cancelled row accepts a
        // null pointer as well as a hidden message.
        Lumafold::CNomalMessage *message = home()->configurationDialog()->saveMessage();
        if (row.confirm) {
            ASSERT_TRUE(message);
            EXPECT_TRUE(message->isVisible());
            EXPECT_EQ(QString::fromUtf8("保存成功"), message->msgText());
            EXPECT_EQ(QSize(600, 68), message->size());
            // Put away by hand, so that a message seen in the next row can only come from that
            // row.
            message->hide();
        } else if (message) {
            EXPECT_FALSE(message->isVisible());
        }
    }
}

// However 设置 ends, the page it was opened from comes back, the second
// opening too: from the home page, the workspace and the enterprise data
// service.
TEST_F(HomeWindow, EveryEndOfTheSettingsBringsBackThePageItWasOpenedFrom)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    QAction *settings = nullptr;
    // Found by its text and not by its place, so the test goes through the menu entry a user would
    // choose.
    for (QAction *action : home()->userMenu()->actions())
        if (action->text() == QString::fromUtf8("设置"))
            settings = action;
    ASSERT_TRUE(settings);
    enum class End
    {
        Escape,
        Cancel,
        TitleBarClose,
        Confirm
    };
    const struct
    {
        CHomePage::Page page;
        std::function<void()> show;
    } starts[] = {
        {CHomePage::SelectPage, [this]() { home()->SwitchToOridinaryPage(); }},
        {CHomePage::WorkspacePage, [this]() { home()->switchToParticularWidget(1); }},
        {CHomePage::EdsPage, [this]() { emit home()->signalswitchToEDSUI(); }},
    };
    for (const auto &start : starts) {
        for (End end : {End::Escape, End::Cancel, End::TitleBarClose, End::Confirm}) {
            // Called once for both openings: the second one starts from the page that the first
            // one brought back, so a wrongly remembered page shows up there.
            start.show();
            ASSERT_EQ(int(start.page), stack()->currentIndex());
            for (int opening = 1; opening <= 2; ++opening) {
                SCOPED_TRACE(::testing::Message() << "page " << start.page << ", end " << int(end) << ", opening "
                                                  << opening);
                int pageDuring = -1;
                // Queued before the trigger and run by the dialog's own event loop, as the trigger
                // comes back only after the dialog has closed.
                QTimer::singleShot(0, home(), [&]() {
                    CConfigurationDlg *dialog = home()->configurationDialog();
                    pageDuring = stack()->currentIndex();
                    switch (end) {
                    case End::Escape:
                        // Escape goes to the widget with the focus, as a real key press would, and
                        // so has to find its way from there to the dialog. With no focus widget
                        // the dialog gets it directly.
                        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
                        break;
                    case End::Cancel:
                        QTest::mouseClick(dialog->GetCancelBtn(), Qt::LeftButton);
                        break;
                    case End::TitleBarClose:
                        QTest::mouseClick(dialog->GetCloseBtn(), Qt::LeftButton);
                        break;
                    case End::Confirm:
                        QTest::mouseClick(dialog->GetConfirmBtn(), Qt::LeftButton);
                        break;
                    }
                });
                settings->trigger();
                // Still -1 if the dialog's event loop never ran the timer, so this also proves
                // that the settings really opened.
                EXPECT_EQ(int(CHomePage::BlankPage), pageDuring);
                EXPECT_FALSE(home()->configurationDialog()->isVisible());
                EXPECT_EQ(int(start.page), stack()->currentIndex());
            }
        }
    }
}

// Needs neither a login nor a home window: the dialog is built on its own, with just the base
// style set first.
TEST(SettingsDialog, TheOptionShowsItsWholeText)
{
    // The client's own fonts, as the dialog shows at run time.
    clienttest::ScopedBaseStyle style;
    CConfigurationDlg dialog;
    dialog.show();
    // Sizes are read only once the dialog is on screen, when its layout has been applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Lumafold::CCheckBox *box = dialog.optionBox();
    // The size hint is the room the box needs for its mark and whole text. The second check adds
    // that this room lies inside the dialog, as a wide enough box could still run past its edge.
    EXPECT_GE(box->width(), box->sizeHint().width());
    EXPECT_LE(box->geometry().right(), dialog.width());
}

// Makes the store unwritable after the login, confirms a changed option, and expects the message
// to report something other than success.
TEST_F(HomeWindow, ASaveThatDoesNotReadBackIsReportedAsAFailure)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    // The settings file cannot be replaced: the option does not read back.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("local/VUzevir.dll"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("local/VUzevir.dll"))));
    // Operates the dialog from a timer, as in the settings tests above, because the call below
    // does not return while the dialog is open.
    QTimer::singleShot(50, home(), [&]() {
        CConfigurationDlg *dialog = home()->configurationDialog();
        dialog->optionBox()->setChecked(true);
        QTest::mouseClick(dialog->GetConfirmBtn(), Qt::LeftButton);
    });
    home()->slotConfiguration();
    Lumafold::CNomalMessage *message = home()->configurationDialog()->saveMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(1, message->state());
    // The exact wording of the failure is left open; what matters is that it is not the text of a
    // successful save.
    EXPECT_NE(QString::fromUtf8("保存成功"), message->msgText());
}

} // namespace
} // namespace hometest
