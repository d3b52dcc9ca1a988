/*
 * Checks the helpers that load the resource file, render and recolour SVG pictures, translate
 * colour words and build rounded masks, and then the look that the base style sheet gives to live
 * widgets. InitResource comes first wherever a test needs the packed pictures or the sheet, and it
 * hands the sheet back through a string argument. That string is then set on the application. The
 * application's sheet and the Qt message handler are shared by the whole process, so the fixture
 * that changes them puts them back after each test.
 */
#include "LumafoldGlobal.h"
#include "CScrollArea.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// The path is joined from adjacent literals, so TALVERO_BIN_DIR has to expand to a string literal.
const QString kRccPath = QStringLiteral(TALVERO_BIN_DIR "/rcc/guiresource.rcc");

class LumafoldResources : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The sheet is thrown away, as only the loaded
    // resources matter here.
    static void SetUpTestSuite()
    {
        QString sheet;
        ASSERT_TRUE(Lumafold::InitResource(kRccPath, sheet, false)) << kRccPath.toStdString();
    }
};

TEST_F(LumafoldResources, EveryPictureTheScreensNameExistsAndRenders)
{
    const char *paths[] = {
        ":/GuiPublic/Crumb/crumb_angle_right_sm.svg",
        ":/GuiPublic/Common/common_more_hori.svg",
        ":/GuiPublic/Common/common_feedback_info_lg.svg",
        ":/GuiPublic/Common/common_feedback_warning_lg.svg",
        ":/GuiPublic/Common/common_angle_down_sm.svg",
        ":/GuiPublic/Common/common_angle_right_sm.svg",
        ":/GuiPublic/Common/common_angle_up_sm.svg",
        ":/GuiPublic/Common/common_angle_down_sm_f.svg",
        ":/GuiPublic/Common/common_angle_right_sm_f.svg",
        ":/GuiPublic/Checkbox/Ctrl_check_press.svg",
    };
    for (const char *path : paths) {
        SCOPED_TRACE(path);
        // The size is given in logical pixels: 24 by 24 at a ratio of 2.0 yields a 48 by 48 pixmap
        // that carries the ratio, so it still paints 24 units wide. A missing picture gives a null
        // pixmap and ends the loop, with its path in the trace.
        const QPixmap pixmap = Lumafold::GetSvgImageByDPR(QString::fromLatin1(path), QSize(24, 24), 2.0);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(48, 48));
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), 2.0);
    }
}

TEST_F(LumafoldResources, BaseStyleSheetIsFilledAgainOnASecondCall)
{
    // The old content shows that the call really writes the string, although the fixture has
    // already loaded the same file.
    QString sheet = QStringLiteral("stale");
    EXPECT_TRUE(Lumafold::InitResource(kRccPath, sheet, false));
    // Qt style sheets write the :: of a C++ namespace as two hyphens, so this is the selector for
    // Lumafold::CPushButton.
    EXPECT_TRUE(sheet.contains(QStringLiteral("Lumafold--CPushButton")));
    // Colour words are translated before the sheet reaches the caller.
    EXPECT_FALSE(sheet.contains(QStringLiteral("neutral")));
}

TEST(LumafoldInitResource, MissingFileGivesAnEmptySheet)
{
    QTemporaryDir dir;
    QString sheet = QStringLiteral("stale");
    // A failed call must also empty the caller's string, or the old sheet would pass for a loaded
    // one.
    EXPECT_FALSE(Lumafold::InitResource(dir.filePath(QStringLiteral("missing.rcc")), sheet, false));
    EXPECT_TRUE(sheet.isEmpty());
}

TEST(LumafoldSvg, UnreadablePictureGivesANullPixmap)
{
    EXPECT_TRUE(Lumafold::GetSvgImageByDPR(QStringLiteral("/nonexistent/x.svg"), QSize(24, 24), 1.0).isNull());
    // The byte array overload takes the picture's content instead of a path, so this covers data
    // that can be read but is not SVG.
    EXPECT_TRUE(Lumafold::GetSvgImageByDPR(QByteArray("not svg"), QSize(24, 24), 1.0).isNull());
    EXPECT_TRUE(Lumafold::TransSvgimgColor(QStringLiteral("/nonexistent/x.svg"), "#999999", "#FA3239").isEmpty());
}

TEST(LumafoldSvg, RecolouredPictureDrawsInTheNewColour)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("info.svg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
               "<rect width=\"8\" height=\"8\" fill=\"#999999\"/></svg>");
    // Closing flushes the text to disk before TransSvgimgColor opens the same path.
    file.close();

    // The two words translate to #999999 and #FA3239. The first must match the fill written above,
    // as it is the colour to be replaced.
    const QByteArray svg = Lumafold::TransSvgimgColor(path, Lumafold::TransStyleSheetMark("neutral", false),
                                                      Lumafold::TransStyleSheetMark("danger", false));
    const QImage image = Lumafold::GetSvgImageByDPR(svg, QSize(8, 8), 1.0).toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(QColor(image.pixel(4, 4)), QColor("#FA3239"));
}

TEST(LumafoldStyleSheetMark, WordsBecomeColours)
{
    // With isStyleSheet false the whole text is one word, and anything that is no colour word
    // comes back unchanged. With true, words are replaced inside a sheet. The numbered words guard
    // against partial matches: replacing only the neutral in neutral5 would give #9999995 instead
    // of #E4E7F3.
    struct Row {
        const char *text;
        bool isStyleSheet;
        const char *expected;
    };
    const Row rows[] = {
        {"danger", false, "#FA3239"},
        {"neutral5", false, "#E4E7F3"},
        {"neutral", false, "#999999"},
        {"#3569F4", false, "#3569F4"},
        {"unknownword", false, "unknownword"},
        {"QFrame{background:neutral9;border:1px dashed neutral6;}", true,
         "QFrame{background:#F3F5FC;border:1px dashed #C4C8D6;}"},
        // Only whole words: object names and longer words stay as they are.
        {"QLabel#dangerLabel{color:danger}", true, "QLabel#dangerLabel{color:#FA3239}"},
        {"QLabel#danger{color:neutral99}", true, "QLabel#danger{color:neutral99}"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Lumafold::TransStyleSheetMark(QString::fromUtf8(row.text), row.isStyleSheet),
                  QString::fromUtf8(row.expected));
    }
}

TEST(LumafoldMasks, RoundedRectCutsEveryCornerAndTopRectOnlyTheTopOnes)
{
    const QRect rect(0, 0, 100, 60);
    const QRegion all = Lumafold::RoundedRect(rect, 8);
    const QRegion top = Lumafold::RoundedTopRect(rect, 8);
    // The corner pixels lie inside the rectangle: a width of 100 ends at x 99 and a height of 60
    // at y 59.
    const QPoint corners[] = {{0, 0}, {99, 0}, {0, 59}, {99, 59}};
    for (const QPoint &p : corners)
        EXPECT_FALSE(all.contains(p)) << p.x() << "," << p.y();
    EXPECT_FALSE(top.contains(QPoint(0, 0)));
    EXPECT_FALSE(top.contains(QPoint(99, 0)));
    EXPECT_TRUE(top.contains(QPoint(0, 59)));
    EXPECT_TRUE(top.contains(QPoint(99, 59)));
    EXPECT_TRUE(all.contains(QPoint(50, 30)));
    // Only the corners are cut, so the straight edges still reach all four sides.
    EXPECT_EQ(all.boundingRect(), rect);
}

} // namespace

#include "CLineEdit.h"
#include "CPrimaryButton.h"

#include <QApplication>
#include <QTest>

namespace {

// Kept at namespace scope because a Qt message handler is a plain function and has no fixture to
// write to.
QStringList g_styleWarnings;

void collectStyleWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("style"), Qt::CaseInsensitive))
        g_styleWarnings << message;
}

// Applies the base style sheet to the application for one test and removes
// it afterwards, so that other tests see the plain style.
class BaseStyle : public ::testing::Test
{
protected:
    // The sheet is loaded before the handler is swapped, so messages from loading still reach the
    // usual handler, and the list starts empty for every test.
    void SetUp() override
    {
        ASSERT_TRUE(Lumafold::InitResource(kRccPath, m_sheet, false));
        g_styleWarnings.clear();
        m_previousHandler = qInstallMessageHandler(collectStyleWarnings);
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        qInstallMessageHandler(m_previousHandler);
    }

    QString m_sheet;
    // Stays null when SetUp stops at its assertion. TearDown runs even then, and installing a null
    // handler brings back Qt's default one.
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(BaseStyle, ParsesAndGivesThePrimaryButtonItsColourUntilAScreenRuleOverridesIt)
{
    qApp->setStyleSheet(m_sheet);
    QWidget window;
    Lumafold::CPrimaryButton button(QStringLiteral("确定"), &window);
    button.setGeometry(0, 0, 96, 32);
    Lumafold::CLineEdit edit(&window);
    edit.setGeometry(0, 40, 120, 32);
    window.resize(140, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(g_styleWarnings.isEmpty()) << g_styleWarnings.join(QLatin1Char('\n')).toStdString();
    // The point is 4 pixels from the left edge at half the height of 32, away from the corners and
    // far from the middle of the button, so it shows the background colour.
    EXPECT_EQ(QColor(button.grab().toImage().pixel(4, 16)), QColor("#3569F4"));

    // The client's sheet follows the base sheet and wins.
    qApp->setStyleSheet(m_sheet + QStringLiteral("Lumafold--CPrimaryButton{background:#00FF00;}"));
    EXPECT_EQ(QColor(button.grab().toImage().pixel(4, 16)), QColor(0, 255, 0));
    EXPECT_TRUE(g_styleWarnings.isEmpty()) << g_styleWarnings.join(QLatin1Char('\n')).toStdString();
}

// The scroll bars are made while the base class builds the area: the base
// sheet's narrow bar must still reach them, in an area made after the sheet
// was applied as in one made before.
TEST_F(BaseStyle, ScrollAreaBarsTakeTheNarrowBarOfTheSheet)
{
    Lumafold::CScrollArea before;
    qApp->setStyleSheet(m_sheet);
    Lumafold::CScrollArea after;
    for (Lumafold::CScrollArea *area : {&before, &after}) {
        SCOPED_TRACE(area == &before ? "made before the sheet" : "made after the sheet");
        // The areas are never shown, so the size hint is read instead of a laid-out size. The
        // thickness is the width of the vertical bar but the height of the horizontal one.
        EXPECT_EQ(area->verticalScrollBar()->sizeHint().width(), 8);
        EXPECT_EQ(area->horizontalScrollBar()->sizeHint().height(), 8);
    }
}

} // namespace
