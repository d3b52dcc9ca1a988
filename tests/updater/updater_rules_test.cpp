// Rules of the updater that need no server: versions, listed paths and
// checksums, text decoding, the configuration cut and the shadow geometry.
#include "CShadowWidget.h"
#include "CUpdateConfig.h"
#include "CUpdateFileUtil.h"
#include "CUpdateThread.h"
#include "FlowShadowEffect.h"
#include "QtWait.h"
#include "UpdaterTree.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two versions and whether the left one is strictly newer; equal versions give false.
struct VersionRow
{
    const char* left;
    const char* right;
    bool newer;
};

class VersionOrderTest : public ::testing::TestWithParam<VersionRow>
{
};

TEST_P(VersionOrderTest, ComparesNumbersNotText)
{
    const VersionRow& row = GetParam();
    EXPECT_EQ(row.newer, CUpdateThread::compareVersion(QString::fromUtf8(row.left), QString::fromUtf8(row.right)))
        << row.left << " vs " << row.right;
}

// As text "V1.10.0" would sort before "V1.9.9"; by numbers 10 beats 9. In "V1.6.4999" the third
// part is read as patch 4 and build 999, so "V1.6.5" is newer although 4999 is the larger number.
// The leading V makes no difference, and any real version beats an empty one.
INSTANTIATE_TEST_SUITE_P(Rows, VersionOrderTest,
                         ::testing::Values(VersionRow{"V1.10.0", "V1.9.9", true}, VersionRow{"V1.6.4", "V1.6.4", false},
                                           VersionRow{"V1.6.4002", "V1.6.4001", true},
                                           VersionRow{"V1.6.5", "V1.6.4999", true},
                                           VersionRow{"V1.6.4999", "V1.6.5", false},
                                           VersionRow{"1.6.4", "V1.6.4", false}, VersionRow{"V1.6.5", "", true},
                                           VersionRow{"V2.0.1023", "V2.0.1022", true}));

TEST(VersionParseTest, SplitsTheBuildNumberFromALongThirdPart)
{
    // The last three digits of a long third part are the build: 1023 becomes patch 1 and build 23.
    const CUpdateThread::Version v = CUpdateThread::parseVersion(QStringLiteral("V2.0.1023"));
    EXPECT_EQ(2, v.major);
    EXPECT_EQ(0, v.minor);
    EXPECT_EQ(1, v.patch);
    EXPECT_EQ(23, v.build);
    // A part that is left out counts as 0.
    const CUpdateThread::Version shortForm = CUpdateThread::parseVersion(QStringLiteral("V1.6"));
    EXPECT_EQ(1, shortForm.major);
    EXPECT_EQ(6, shortForm.minor);
    EXPECT_EQ(0, shortForm.patch);
}

// A path as the platform lists it, with the form the updater uses.
struct PathRow
{
    const char* listed;
    const char* safe;  // "" when refused
};

class ListedPathTest : public ::testing::TestWithParam<PathRow>
{
};

// The result is either the path with forward slashes or an empty string, which callers must take
// as a refusal.
TEST_P(ListedPathTest, KeepsFilesInsideTheClientFolder)
{
    EXPECT_EQ(QString::fromUtf8(GetParam().safe),
              CUpdateFileUtil::safeRelativePath(QString::fromUtf8(GetParam().listed)))
        << GetParam().listed;
}

// Backslashes are turned into slashes before the check, so "\\..\\x" is refused just like "/../x".
// Also refused are a path without a leading slash, one with a double slash, one with a "." part
// and an empty one. "/a/../../x" would climb above the client folder after one step down.
INSTANTIATE_TEST_SUITE_P(Rows, ListedPathTest,
                         ::testing::Values(PathRow{"/bin/a.dll", "/bin/a.dll"}, PathRow{"\\bin\\a.dll", "/bin/a.dll"},
                                           PathRow{"/../x", ""}, PathRow{"/a/../../x", ""}, PathRow{"\\..\\x", ""},
                                           PathRow{"//etc/passwd", ""}, PathRow{"etc/passwd", ""},
                                           PathRow{"/./a", ""}, PathRow{"", ""}));

TEST(ListedChecksumTest, AcceptsOnlyLowerCaseHex)
{
    // Valid text is 32 digits from 0-9 and a-f. The refused ones are in capitals, one digit short,
    // and with a "g" in front.
    EXPECT_TRUE(CUpdateFileUtil::isMd5Text(QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")));
    EXPECT_FALSE(CUpdateFileUtil::isMd5Text(QStringLiteral("D41D8CD98F00B204E9800998ECF8427E")));
    EXPECT_FALSE(CUpdateFileUtil::isMd5Text(QStringLiteral("d41d8cd98f00b204e9800998ecf8427")));
    EXPECT_FALSE(CUpdateFileUtil::isMd5Text(QStringLiteral("g41d8cd98f00b204e9800998ecf8427e")));
}

TEST(FileMd5Test, HashesFilesAcrossChunkBoundariesAndEmptyFiles)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty"));
    const QString big = folder.filePath(QStringLiteral("big"));
    UpdaterTree::write(empty, QByteArray());
    // 30737 bytes: three blocks of 10240 and a rest of 17, so a hash that drops or repeats a
    // partial read would differ.
    const QByteArray content(10240 * 3 + 17, 'x');
    UpdaterTree::write(big, content);
    EXPECT_EQ(QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"), CUpdateFileUtil::getFileMd5(empty));
    EXPECT_EQ(QString::fromStdString(fakeMd5Hex(content.toStdString())), CUpdateFileUtil::getFileMd5(big));
    // A file that cannot be read gives an empty string, whereas an empty file has a real checksum.
    EXPECT_EQ(QString(), CUpdateFileUtil::getFileMd5(folder.filePath(QStringLiteral("missing"))));
}

TEST(TextDecodeTest, TakesUtf8WhenValidElseGbk)
{
    const QString text = QStringLiteral("版本说明：修复问题");
    EXPECT_EQ(text, CUpdateConfig::decodeText(text.toUtf8()));
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    // Stops here when Qt has no GBK codec, because the next line uses the pointer.
    ASSERT_NE(nullptr, gbk);
    // These GBK bytes are not valid UTF-8, which is what makes the decoder turn to GBK.
    EXPECT_EQ(text, CUpdateConfig::decodeText(gbk->fromUnicode(text)));
}

TEST(UpdateConfigTest, CutsLongValuesAndKeepsTheUpdaterPath)
{
    // The tree is not started: no fake runs and no settings file exists until setClient() writes
    // one. That is why the module path is set by hand.
    UpdaterTree tree;
    CUpdateConfig* config = CUpdateConfig::getInstance();
    config->setModulePath(tree.updater);
    EXPECT_EQ(QString(), config->getPlatAddr());  // no file yet
    tree.setClient("PlatAddr", std::string(600, 'h'));
    // Of the 600 characters written, 511 are returned.
    EXPECT_EQ(511, config->getPlatAddr().size());
    config->setUpdateToolPath(QStringLiteral("ClientUpdateA/TalveroUpdate"));
    EXPECT_EQ(QStringLiteral("ClientUpdateA/TalveroUpdate"), config->getUpdateToolPath());
    tree.setClient("CaFile", "certs/ca.pem");
    // A relative certificate path is taken from the folder above the updater, that is the client
    // folder, and the ".." stays in the result.
    EXPECT_EQ((tree.updater + QStringLiteral("/../certs/ca.pem")).toStdString(), config->getCaFile());
}

TEST(InstallModeTest, ProgramsGetTheExecuteBit)
{
    QTemporaryDir folder;
    const QString elf = folder.filePath(QStringLiteral("elf"));
    const QString script = folder.filePath(QStringLiteral("script"));
    const QString data = folder.filePath(QStringLiteral("data"));
    // The literal is split after \x7f because E is a hex digit and would otherwise be read as part
    // of the escape.
    UpdaterTree::write(elf, QByteArray("\x7f" "ELF\x02\x01", 6));
    UpdaterTree::write(script, "#!/bin/sh\n");
    UpdaterTree::write(data, "[x]\n");
    // With -1 for the mode the file's first bytes decide: the ELF mark or "#!" gives 0755, other
    // content 0644. A mode that is given wins even over the ELF mark, as the last check shows.
    EXPECT_EQ(0755u, CUpdateFileUtil::installMode(elf, -1));
    EXPECT_EQ(0755u, CUpdateFileUtil::installMode(script, -1));
    EXPECT_EQ(0644u, CUpdateFileUtil::installMode(data, -1));
    EXPECT_EQ(0600u, CUpdateFileUtil::installMode(elf, 0600));
}

TEST(ShadowTest, BlurSettersAndMarginsOfTheUpdaterWindow)
{
    FlowShadowEffect effect;
    // A getter may return another value than was set: 2 reads back as 2.5 and, for the second
    // radius, 4 as 8, while 3 and 5 are kept.
    effect.setFirstBlurRadius(2);
    EXPECT_DOUBLE_EQ(2.5, effect.firstBlurRadius());
    effect.setFirstBlurRadius(3);
    EXPECT_DOUBLE_EQ(3, effect.firstBlurRadius());
    effect.setSecondBlurRadius(4);
    EXPECT_DOUBLE_EQ(8, effect.secondBlurRadius());
    effect.setSecondBlurRadius(5);
    EXPECT_DOUBLE_EQ(5, effect.secondBlurRadius());

    QLabel target;
    target.setGeometry(100, 100, 600, 169);
    CShadowWidget* shadow = CShadowWidget::createShadow(&target, nullptr, Qt::Tool | Qt::WindowTransparentForInput, 20,
                                                        24, 0, 0, QColor(0, 0, 0, 16), 36, 0, 4, QColor(0, 0, 0, 16));
    // Declared after the target, so the shadow is deleted first when the test ends.
    std::unique_ptr<CShadowWidget> owner(shadow);
    target.show();
    TALVERO_WAIT_TRUE(shadow->isVisible(), 2000);
    // The shadow reaches 36 px beyond the window on the left, right and top, and 40 px below: from
    // (100, 100) to (64, 64), 600 + 72 = 672 wide and 169 + 36 + 40 = 245 high.
    TALVERO_WAIT_EQ(shadow->geometry(), QRect(64, 64, 600 + 72, 169 + 76), 2000);
    target.move(150, 120);
    // The shadow follows a move with the same margin, here to (114, 84), and keeps its size. The
    // wait allows for the move arriving through window events.
    TALVERO_WAIT_EQ(shadow->pos(), target.geometry().topLeft() - QPoint(36, 36), 2000);
    EXPECT_EQ(QSize(600 + 72, 169 + 76), shadow->size());
    target.hide();
    TALVERO_WAIT_TRUE(!shadow->isVisible(), 2000);
}

// The ring lies around the window on all four sides, and the window's own
// area is left clear: the shadow window is grabbed as it is drawn.
TEST(ShadowTest, TheRingLiesAroundTheWindowOnAllFourSides)
{
    QLabel target;
    target.setGeometry(100, 100, 600, 169);
    std::unique_ptr<CShadowWidget> shadow(CShadowWidget::createShadow(
        &target, nullptr, Qt::Tool | Qt::WindowTransparentForInput, 20, 24, 0, 0, QColor(0, 0, 0, 16), 36, 0, 4,
        QColor(0, 0, 0, 16)));
    target.show();
    TALVERO_WAIT_TRUE(shadow->isVisible(), 2000);
    TALVERO_WAIT_EQ(shadow->size(), QSize(600 + 72, 169 + 76), 2000);
    // Converted to ARGB32 so that the alpha of each pixel can be read directly.
    const QImage ring = shadow->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(QSize(672, 245), ring.size());
    // The window's area in the grab: 36 in from the left and top.
    const QRect window(36, 36, 600, 169);
    struct Spot
    {
        const char *where;
        QPoint at;
        bool shaded;
    };
    // The side points lie 12 px outside the window. QRect::right() is the last column inside, 635,
    // so the right point is at 647 and the left one at 24, both 24 px from the edge of the 672 px
    // image.
    const Spot spots[] = {
        {"left of the window", QPoint(window.left() - 12, window.center().y()), true},
        {"right of the window", QPoint(window.right() + 12, window.center().y()), true},
        {"above the window", QPoint(window.center().x(), window.top() - 12), true},
        {"below the window", QPoint(window.center().x(), window.bottom() + 12), true},
        {"the window's middle", window.center(), false},
        {"inside its upper left", window.topLeft() + QPoint(24, 24), false},
        {"inside its lower right", window.bottomRight() - QPoint(24, 24), false},
    };
    for (const Spot &spot : spots) {
        SCOPED_TRACE(spot.where);
        const int alpha = qAlpha(ring.pixel(spot.at));
        if (spot.shaded)
            EXPECT_GT(alpha, 0);
        else
            EXPECT_EQ(0, alpha);
    }
    // Both sides of each pair alike: the ring is centred on the window (the
    // lower edge has the second layer's 4 px more).
    EXPECT_EQ(qAlpha(ring.pixel(window.left() - 12, window.center().y())),
              qAlpha(ring.pixel(window.right() + 12, window.center().y())));
    // Above, the point is 24 px from the image's edge; below, it is at row 216 of 0 to 244, 28 px
    // away. The tolerance of 3 covers that offset.
    EXPECT_NEAR(qAlpha(ring.pixel(window.center().x(), window.top() - 12)),
                qAlpha(ring.pixel(window.center().x(), window.bottom() + 12)), 3);
    // When the variable names a file, the picture is saved there for inspection; when it is unset,
    // nothing is written.
    const QString shot = QString::fromLocal8Bit(qgetenv("TALVERO_GRAB"));
    if (!shot.isEmpty())
        ring.save(shot);
}

// The updater window leaves its shadow without an owner: the shadow must go
// with its window, and an activation that reaches it in between must not
// touch the window that is gone.
TEST(ShadowTest, GoesWithItsTargetAndNeverTouchesItAfterwards)
{
    // Held by pointer so that the test can destroy the window midway. The QPointer below turns
    // null by itself once the shadow is deleted.
    auto target = std::make_unique<QLabel>();
    target->setGeometry(100, 100, 600, 169);
    QPointer<CShadowWidget> shadow = CShadowWidget::createShadow(
        target.get(), nullptr, Qt::Tool | Qt::WindowTransparentForInput, 20, 24, 0, 0, QColor(0, 0, 0, 16), 36, 0, 4,
        QColor(0, 0, 0, 16));
    target->show();
    TALVERO_WAIT_TRUE(shadow->isVisible(), 2000);

    target.reset();
    // The shadow is hidden at once but deleted later, when events are processed. This gap is the
    // moment the test is after.
    ASSERT_FALSE(shadow.isNull());
    EXPECT_FALSE(shadow->isVisible());
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers before it returns, so the activation is handled while the target is
    // already gone. The wait that follows lets the pending deletion run.
    QCoreApplication::sendEvent(shadow, &activate);
    TALVERO_WAIT_TRUE(shadow.isNull(), 2000);
}

} // namespace
