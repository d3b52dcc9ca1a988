// The home cards' hover look on a real display: the pointer moved by the
// window system, modal dialogs over the window. Run by the ctest entry
// client_on_screen (xcb, with a window manager); skipped elsewhere.
#include "home_fixture.h"

#include "QtWait.h"

#include "data-set-creation/InputTypeCard.h"
#include "hub/widgets/CSignleSelectCard.h"
#include "hub/widgets/ClassfyMaskCard.h"
#include "lumafold/CustomShadowEffect.h"
#include "shell/FirstClassfyMaskWidget.h"
#include "shell/CConfigurationDlg.h"
#include "shell/CNavigetonChildBar.h"
#include "shell/CSelectedPage.h"
#include "training/TypeFlowLayoutWidget.h"

#include "CMenu.h"
#include "CModalTipDialog.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

namespace hometest {
namespace {

// A press and release of the left button where the pointer is, through the
// X server as a user's hand gives it (xdotool's XTEST click): the grabs and
// crossings it brings are what a synthetic Qt event leaves out.
bool realClick()
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}) == 0;
}
bool realKey(const char *key)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)}) == 0;
}

class HomeCardsOnScreen : public HomeFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a window system (QT_QPA_PLATFORM=xcb)";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is missing (scripts/setup installs it)";
        HomeFixture::SetUp();
    }

    // Logged in, the home window placed and active, the pointer on its title
    // bar, away from every card.
    void startOnScreen()
    {
        ASSERT_NO_FATAL_FAILURE(startAndLogin());
        ASSERT_TRUE(QTest::qWaitForWindowActive(home()));
        QCursor::setPos(home()->mapToGlobal(QPoint(home()->width() / 2, 20)));
        settle();
    }
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    const QVector<CSignleSelectCard *> &cards() const { return home()->selectPage()->cardGrid()->cards(); }
    // Where the middle of a card lies on the screen, while it is small.
    static QPoint middleOf(const CSignleSelectCard *card)
    {
        return card->parentWidget()->mapToGlobal(card->homeGeometry().center());
    }
    static bool showsHover(const CSignleSelectCard *card)
    {
        return card->findChild<QWidget *>(QStringLiteral("BottomOperateFrame"))->isVisible()
               || card->size() != QSize(CSignleSelectCard::kSmallWidth, CSignleSelectCard::kSmallHeight);
    }
    // The cards that show their hover look, by index.
    QList<int> hovered() const
    {
        QList<int> shown;
        for (int i = 0; i < cards().size(); ++i) {
            if (showsHover(cards().at(i)))
                shown << i;
        }
        return shown;
    }
};

// A modal dialog over the home page, ended with the pointer resting where a
// card lies: the pointer goes on to another card. Each way opens its dialog
// and ends it with `end` once it is up.
struct DialogWay
{
    const char *what;
    std::function<void(CHomePage *home, std::function<void(QDialog *)> end)> run;
};

class HomeCardsOnScreenAfterADialog : public HomeCardsOnScreen, public ::testing::WithParamInterface<DialogWay>
{
};

TEST_P(HomeCardsOnScreenAfterADialog, OnlyTheCardUnderThePointerShowsItsHoverLook)
{
    ASSERT_NO_FATAL_FAILURE(startOnScreen());
    ASSERT_GT(cards().size(), 4);
    // A card of the lower row, which the list scrolls to show whole, and
    // one of the upper row.
    const int last = cards().size() - 1;
    const QPoint first = middleOf(cards().at(last));
    // The card under the pointer first: it takes its look.
    QCursor::setPos(first);
    TALVERO_WAIT_EQ(hovered(), QList<int>{last}, 3000);
    bool ended = false;
    GetParam().run(home(), [&](QDialog *dialog) {
        // The pointer rests over the first card's place while the dialog
        // ends (on the dialog, or beside it).
        QCursor::setPos(first);
        QCoreApplication::processEvents();
        // Escape, as the user ends it.
        if (!realKey("Escape"))
            dialog->reject();
        ended = true;
    });
    ASSERT_TRUE(ended);
    settle();
    TALVERO_WAIT_EQ(hovered(), QList<int>{last}, 3000);

    QTest::mouseMove(cards().at(1), cards().at(1)->rect().center());
    TALVERO_WAIT_EQ(hovered(), QList<int>{1}, 3000);

    // And off every card: none keeps its look.
    QCursor::setPos(home()->mapToGlobal(QPoint(home()->width() / 2, 20)));
    TALVERO_WAIT_EQ(hovered(), QList<int>{}, 3000);
}

// Ends the dialog that opens next, once it is shown and active.
void endWhenShown(std::function<QDialog *()> find, std::function<void(QDialog *)> end)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, find, end]() {
        QDialog *dialog = find();
        if (!dialog || !dialog->isVisible() || !QTest::qWaitForWindowExposed(dialog, 1))
            return;
        poll->stop();
        poll->deleteLater();
        end(dialog);
    });
    poll->start(20);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, HomeCardsOnScreenAfterADialog,
    ::testing::Values(
        DialogWay{"TheSettings",
                  [](CHomePage *home, std::function<void(QDialog *)> end) {
                      endWhenShown([home]() { return static_cast<QDialog *>(home->configurationDialog()); }, end);
                      home->slotConfiguration();
                  }},
        DialogWay{"TheSettingsFromTheUserMenu",
                  [](CHomePage *home, std::function<void(QDialog *)> end) {
                      endWhenShown([home]() { return static_cast<QDialog *>(home->configurationDialog()); }, end);
                      QMenu *menu = home->userMenu();
                      auto *poll = new QTimer;
                      QObject::connect(poll, &QTimer::timeout, [poll, menu]() {
                          if (!menu->isVisible() || !QTest::qWaitForWindowExposed(menu, 1))
                              return;
                          poll->stop();
                          poll->deleteLater();
                          for (QAction *action : menu->actions()) {
                              if (action->text() == QString::fromUtf8("设置"))
                                  QCursor::setPos(menu->mapToGlobal(menu->actionGeometry(action).center()));
                          }
                          QCoreApplication::processEvents();
                          realClick();
                      });
                      poll->start(20);
                      auto *button = home->findChild<QPushButton *>(QStringLiteral("m_TitleConfigBtn"));
                      QCursor::setPos(button->mapToGlobal(button->rect().center()));
                      QCoreApplication::processEvents();
                      realClick();
                      static_cast<void>(QTest::qWaitFor([home]() {
                          return home->configurationDialog() && !home->configurationDialog()->isVisible();
                      }, 10000));
                  }},
        DialogWay{"AModalQuestion",
                  [](CHomePage *home, std::function<void(QDialog *)> end) {
                      Lumafold::CModalTipDialog question(home);
                      question.setContentText(QStringLiteral("?"));
                      endWhenShown([&question]() { return static_cast<QDialog *>(&question); }, end);
                      question.exec();
                  }}),
    [](const ::testing::TestParamInfo<DialogWay> &info) { return std::string(info.param.what); });

// Widgets that keep their hover look from their own enter and leave: one
// that got its enter and never its leave (a modal dialog came between) drops
// the look when its window is activated again with the pointer elsewhere.
struct LookWidget
{
    const char *what;
    std::function<QWidget *(QWidget *parent)> make;
    std::function<bool(QWidget *)> looksHovered;
};

class HoverLooksOnScreen : public ::testing::TestWithParam<LookWidget>
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a window system (QT_QPA_PLATFORM=xcb)";
    }
};

TEST_P(HoverLooksOnScreen, AMissedLeaveTakesTheLookAwayWhenTheWindowIsActivated)
{
    QWidget window;
    window.setGeometry(100, 100, 600, 400);
    QWidget *widget = GetParam().make(&window);
    widget->setGeometry(40, 40, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QCursor::setPos(window.mapToGlobal(QPoint(500, 350)));
    QCoreApplication::processEvents();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget, &enter);
    ASSERT_TRUE(GetParam().looksHovered(widget));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(widget, &activate);
    TALVERO_WAIT_TRUE(!GetParam().looksHovered(widget), 3000);
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, HoverLooksOnScreen,
    ::testing::Values(
        LookWidget{"NavigationEntry", [](QWidget *parent) { return new CNavigetonChildBar(parent); },
                   [](QWidget *w) { return static_cast<CNavigetonChildBar *>(w)->isHovered(); }},
        LookWidget{"InputTypeCard", [](QWidget *parent) { return new InputTypeCard(parent); },
                   [](QWidget *w) { return static_cast<InputTypeCard *>(w)->isHovered(); }}),
    [](const ::testing::TestParamInfo<LookWidget> &info) { return std::string(info.param.what); });

// The classification chooser's cards: each keeps its one shadow through
// every resize of the chooser, and shows its bar while the pointer is over it.
TEST(HomeChooserCards, KeepTheirShadowThroughResizesAndShowTheirBarUnderThePointer)
{
    FirstClassfyMaskWidget chooser;
    chooser.resize(1280, 800);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    for (ClassfyMaskCard *card : {chooser.singleCard(), chooser.multiCard()}) {
        SCOPED_TRACE(card->title().toStdString());
        QPointer<QGraphicsEffect> shadow = card->graphicsEffect();
        ASSERT_FALSE(shadow.isNull());
        chooser.resize(1300, 820);
        QCoreApplication::processEvents();
        ASSERT_FALSE(shadow.isNull()) << "a resize replaced the card's shadow";
        EXPECT_EQ(shadow.data(), card->graphicsEffect());
        const auto *raised = qobject_cast<const Lumafold::CustomShadowEffect *>(shadow.data());
        ASSERT_NE(nullptr, raised);
        EXPECT_EQ(54, raised->topBlurRadius());
        EXPECT_EQ(QPointF(0, 26), raised->bottomOffset());
        chooser.resize(1280, 800);

        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(card, &enter);
        EXPECT_TRUE(card->bottomBar()->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(card, &leave);
        EXPECT_FALSE(card->bottomBar()->isVisible());
    }
}

} // namespace
} // namespace hometest
