// The home window's first build after a login: pictures read ahead in a
// worker, the window built over several turns of the event loop and shown
// only when whole, the login page busy until then; the cards show the same
// pictures whether their files were read ahead, slowly or not at all.
#include "home_fixture.h"

#include "QtWait.h"

#include "shell/CPicturePreloader.h"
#include "shell/CSelectedPage.h"
#include "hub/widgets/CSignleSelectCard.h"
#include "training/TypeFlowLayoutWidget.h"

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>

namespace hometest {
namespace {

// ---- The reading ahead -------------------------------------------------------

// Pictures of the kinds a pixmap keeps differently: opaque with a palette (as
// the cards' pictures are), translucent, with an alpha channel but opaque, and
// a photograph without alpha.
QString writeFixture(const QTemporaryDir &dir, const char *kind)
{
    QImage base(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x)
            base.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, 255));
    const QString name = QString::fromLatin1(kind);
    QImage image = base;
    QString file = dir.filePath(name + QStringLiteral(".png"));
    if (name == QLatin1String("palette")) {
        image = base.convertToFormat(QImage::Format_Indexed8);
    } else if (name == QLatin1String("translucent")) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba(x * 7, y * 11, 40, (x * 13 + y) % 256));
    } else if (name == QLatin1String("photo")) {
        image = base.convertToFormat(QImage::Format_RGB32);
        file = dir.filePath(name + QStringLiteral(".jpg"));
    }
    return image.save(file) ? file : QString();
}

// The pixmap QPixmap makes of the file when it reads it itself.
QImage loadedByQt(const QString &path)
{
    QPixmapCache::clear();
    const QImage image = QPixmap(path).toImage();
    QPixmapCache::clear();
    return image;
}

class PicturePreload : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // The thumbnail and video switch parts shrink the process-wide cache to
        // 1 KB when they are built; these cases are about the read-ahead at
        // start-up, before any of them exists, whatever ran earlier in the process.
        m_cacheLimit = QPixmapCache::cacheLimit();
        QPixmapCache::setCacheLimit(10240);
        ASSERT_TRUE(m_dir.isValid());
        const QString kind = QString::fromLatin1(GetParam());
        m_path = kind == QLatin1String("card") ? TypeFlowLayoutWidget::cardPictures().value(0)
                                               : writeFixture(m_dir, GetParam());
        ASSERT_FALSE(m_path.isEmpty());
        m_expected = loadedByQt(m_path);
        ASSERT_FALSE(m_expected.isNull());
    }
    void TearDown() override
    {
        QPixmapCache::clear();
        QPixmapCache::setCacheLimit(m_cacheLimit);
    }

    int m_cacheLimit = 0;
    QTemporaryDir m_dir;
    QString m_path;
    QImage m_expected;
};

TEST_P(PicturePreload, QPixmapFindsThePictureReadAheadWithTheSamePixels)
{
    CPicturePreloader preloader({m_path});
    preloader.start();
    TALVERO_WAIT_TRUE(preloader.isFinished(), 10000);
    EXPECT_EQ(1, preloader.install());

    // QPixmap's own loading takes the installed pixmap from the cache.
    QPixmap installed;
    ASSERT_TRUE(QPixmapCache::find(CPicturePreloader::pixmapCacheKey(m_path), &installed));
    const QPixmap loaded(m_path);
    EXPECT_EQ(installed.cacheKey(), loaded.cacheKey());
    EXPECT_EQ(m_expected.format(), loaded.toImage().format());
    EXPECT_EQ(m_expected, loaded.toImage());

    // Dropped by the cache, it is put back by the next install.
    QPixmapCache::clear();
    EXPECT_EQ(1, preloader.install());
    EXPECT_EQ(installed.cacheKey(), QPixmap(m_path).cacheKey());
}

TEST_P(PicturePreload, TheKeyIsTheOneQPixmapFilesItsOwnLoadingUnder)
{
    QPixmapCache::clear();
    const QPixmap loaded(m_path);
    QPixmap cached;
    ASSERT_TRUE(QPixmapCache::find(CPicturePreloader::pixmapCacheKey(m_path), &cached));
    EXPECT_EQ(loaded.toImage(), cached.toImage());
}

TEST_P(PicturePreload, APictureThatCannotBeReadIsLoadedWhereItIsUsed)
{
    CPicturePreloader preloader({m_path});
    preloader.setReader([](const QString &) { return QImage(); });
    preloader.start();
    TALVERO_WAIT_TRUE(preloader.isFinished(), 10000);
    EXPECT_EQ(0, preloader.install());
    QPixmap cached;
    EXPECT_FALSE(QPixmapCache::find(CPicturePreloader::pixmapCacheKey(m_path), &cached));
    EXPECT_EQ(m_expected, QPixmap(m_path).toImage());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PicturePreload,
                         ::testing::Values("palette", "translucent", "opaqueAlpha", "photo", "card"));

// ---- The first build -----------------------------------------------------------

class HomeBuild : public HomeFixture
{
protected:
    void typeLogin()
    {
        loginChild<QLineEdit>("user_qle")->setText(QStringLiteral("tester"));
        loginChild<QLineEdit>("psw_qle")->setText(QStringLiteral("Passw0rd"));
    }
    int loginRequests() const { return m_fake.countTo("/user/login/web/login"); }
};

// Looks at every turn of the event loop from the login's success on (a call
// that posts itself again takes its turn between any two others): the home
// window never shows unless whole, never beside the login page, and "登录"
// stays busy until the window has come, so that a second click sends nothing.
TEST_F(HomeBuild, TheWindowShowsOnlyWholeAfterSeveralTurnsWithTheLoginBusyUntilThen)
{
    startClient({QStringLiteral("1")});
    typeLogin();
    auto *button = loginChild<QPushButton>("login_qpb");
    int turns = 0;
    bool watching = false;
    QStringList faults;
    QObject context;
    std::function<void()> look = [&]() {
        const bool homeShown = home()->isVisible();
        if (!homeShown) {
            ++turns;
            if (button->isEnabled())
                faults << QStringLiteral("login button enabled before the home window came");
            // A second click meanwhile must start no second login.
            if (turns == 2)
                QTest::mouseClick(button, Qt::LeftButton);
            QMetaObject::invokeMethod(&context, look, Qt::QueuedConnection);
            return;
        }
        if (m_startup->loginPage()->isVisible())
            faults << QStringLiteral("home window beside the login page");
        if (!home()->isFormBuilt() || !home()->selectPage() || home()->selectPage()->cardGrid()->cards().size() != 7
            || !home()->selectPage()->cardGrid()->hasAllCards())
            faults << QStringLiteral("home window shown before it was whole");
        watching = false;
    };
    QObject::connect(m_startup->loginPage(), &CLoginPage::loginSuccess, &context, [&]() {
        watching = true;
        QMetaObject::invokeMethod(&context, look, Qt::QueuedConnection);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    TALVERO_WAIT_TRUE(home()->isVisible() && home()->isFormBuilt(), 10000);
    TALVERO_WAIT_TRUE(!watching, 2000);

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    // The build took its steps in turns of their own.
    EXPECT_GE(turns, 3);
    EXPECT_EQ(1, loginRequests());
    EXPECT_FALSE(m_startup->loginPage()->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(QStringLiteral("登录"), button->text());
    // Its pictures were used, the reading ahead is gone.
    EXPECT_FALSE(home()->picturePreloader());
}

// Notes, as the home window shows, where its native window stands and where
// the window itself is.
class ShowPlaces : public QObject
{
public:
    explicit ShowPlaces(QWidget *window)
        : m_window(window)
    {
        window->installEventFilter(this);
    }
    QList<QPair<QRect, QRect>> places;  // native window, window

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle())
            places.append({m_window->windowHandle()->geometry(), m_window->geometry()});
        return false;
    }

private:
    QWidget *m_window;
};

// The home window's native window is made before it shows (its surface is
// readied meanwhile). Made anywhere but where the window shows, showing it
// moves a hidden native window; under a real window manager that move is
// answered after the manager has framed the window and can be read as the
// frame's corner, so that Qt places menus and dialogs as if the window stood
// at the screen's corner. It is made centred, at its full size, and a later
// login shows it where it already stands, the centre, wherever the user had
// dragged it.
TEST_F(HomeBuild, TheNativeWindowIsMadeWhereTheWindowShowsCentred)
{
    startClient({QStringLiteral("1")});
    ShowPlaces watch(home());
    typeLogin();
    QTest::mouseClick(loginChild<QPushButton>("login_qpb"), Qt::LeftButton);
    TALVERO_WAIT_TRUE(home()->isVisible() && home()->isFormBuilt(), 10000);
    home()->move(10, 20);  // the user drags the window aside, then logs out
    {
        DialogAnswerer answerer("homeTipDialog", true);
        QTimer::singleShot(0, home(), &CHomePage::slotLogout);
        TALVERO_WAIT_TRUE(m_startup->loginPage()->isVisible(), 5000);
    }
    typeLogin();
    QTest::mouseClick(loginChild<QPushButton>("login_qpb"), Qt::LeftButton);
    TALVERO_WAIT_TRUE(home()->isVisible(), 10000);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect centred(QPoint((area.width() - 1280) / 2, (area.height() - 800) / 2), QSize(1280, 800));
    ASSERT_EQ(2, watch.places.size());
    for (const auto &place : watch.places) {
        EXPECT_EQ(centred, place.second);
        EXPECT_EQ(place.second, place.first);
    }
    EXPECT_EQ(centred, home()->windowHandle()->geometry());
}

// The screen changes while the user is logged out (a new resolution): the
// hidden window is centred on the new screen at once, so that the next login
// again shows it where it already stands, moving nothing as it shows.
TEST_F(HomeBuild, AScreenChangedWhileLoggedOutIsCentredOnBeforeTheLoginShows)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect before = screen->geometry();
    const QRect beforeArea = screen->availableGeometry();
    struct Restore {
        QScreen *screen;
        QRect geometry;
        QRect area;
        ~Restore()
        {
            QWindowSystemInterface::handleScreenGeometryChange(screen, geometry, area);
            QWindowSystemInterface::flushWindowSystemEvents();
        }
    } restore{screen, before, beforeArea};

    startClient({QStringLiteral("1")});
    ShowPlaces watch(home());
    typeLogin();
    QTest::mouseClick(loginChild<QPushButton>("login_qpb"), Qt::LeftButton);
    TALVERO_WAIT_TRUE(home()->isVisible() && home()->isFormBuilt(), 10000);
    {
        DialogAnswerer answerer("homeTipDialog", true);
        QTimer::singleShot(0, home(), &CHomePage::slotLogout);
        TALVERO_WAIT_TRUE(m_startup->loginPage()->isVisible(), 5000);
    }
    const QRect larger(0, 0, 1920, 1080);
    QWindowSystemInterface::handleScreenGeometryChange(screen, larger, larger);
    QWindowSystemInterface::flushWindowSystemEvents();
    ASSERT_EQ(larger, screen->availableGeometry());
    const QRect centred(QPoint((1920 - 1280) / 2, (1080 - 800) / 2), QSize(1280, 800));
    ASSERT_TRUE(home()->isHidden());
    EXPECT_EQ(centred, home()->windowHandle()->geometry());

    typeLogin();
    QTest::mouseClick(loginChild<QPushButton>("login_qpb"), Qt::LeftButton);
    TALVERO_WAIT_TRUE(home()->isVisible(), 10000);
    ASSERT_EQ(2, watch.places.size());
    EXPECT_EQ(centred, watch.places.back().first);
    EXPECT_EQ(centred, watch.places.back().second);
}

enum class Reading { Ahead, Failing, Slow };

class HomeBuildPictures : public HomeBuild, public ::testing::WithParamInterface<Reading>
{
};

// Each card is drawn as the window came, then once more after its picture
// was read afresh from its file: both drawings are the same.
TEST_P(HomeBuildPictures, TheCardsShowTheirFilesPictures)
{
    const Reading reading = GetParam();
    QPixmapCache::clear();
    startClient({QStringLiteral("1")});
    auto released = std::make_shared<QSemaphore>();
    if (reading != Reading::Ahead) {
        auto *preloader = new CPicturePreloader(CHomePage::picturesShownAtOnce());
        if (reading == Reading::Failing) {
            preloader->setReader([](const QString &) { return QImage(); });
        } else {
            // Far slower than the build waits for.
            preloader->setReader([released](const QString &path) {
                released->tryAcquire(1, 20000);
                released->release();
                return QImage(path);
            });
        }
        home()->setPicturePreloader(preloader);
    }
    typeLogin();
    QTest::mouseClick(loginChild<QPushButton>("login_qpb"), Qt::LeftButton);
    TALVERO_WAIT_TRUE(home()->isVisible() && home()->isFormBuilt(), 10000);
    // A slow reading held the window up for a short while only.
    EXPECT_EQ(0, released->available());

    const QVector<CSignleSelectCard *> cards = home()->selectPage()->cardGrid()->cards();
    ASSERT_EQ(7, cards.size());
    QVector<QImage> shown;
    for (CSignleSelectCard *card : cards)
        shown.append(card->grab().toImage());
    for (int i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(cards.at(i)->objectName().toStdString());
        QPixmapCache::clear();
        cards.at(i)->style()->unpolish(cards.at(i));
        cards.at(i)->style()->polish(cards.at(i));
        const QImage fresh = cards.at(i)->grab().toImage();
        EXPECT_EQ(shown.at(i), fresh);
    }
    released->release();
}

INSTANTIATE_TEST_SUITE_P(Reading, HomeBuildPictures,
                         ::testing::Values(Reading::Ahead, Reading::Failing, Reading::Slow));

} // namespace
} // namespace hometest
