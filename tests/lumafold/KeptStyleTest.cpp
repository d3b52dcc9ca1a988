// The kept style draws button panels, combo box frames and item texts
// exactly as Qt's Fusion style does, renders or lays out each once, and
// never shows one kept for another state, size, palette or font.

#include "CKeptStyle.h"
#include "CKeptText.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

#include <functional>
#include <memory>

namespace {

using Lumafold::CKeptStyle;

// The client runs with the shared pixmap cache at 1 KB (the thumbnails set
// it), so Fusion keeps no panel of its own there.
class KeptStyle : public ::testing::Test
{
protected:
    // Saves the limit before the assertion can fail: TearDown runs even after a failed set-up and
    // would otherwise write back the initial 0.
    void SetUp() override
    {
        m_limit = QPixmapCache::cacheLimit();
        QPixmapCache::setCacheLimit(1);
        // Lowering the limit comes first, then clearing drops what earlier code left in the
        // process-wide cache, so no test starts with panels it did not draw itself.
        QPixmapCache::clear();
        m_fusion.reset(QStyleFactory::create(QStringLiteral("Fusion")));
        ASSERT_TRUE(m_fusion);
        // The kept style gets a Fusion instance of its own, so the reference in m_fusion shares no
        // style object with it. A new one is built for each test, which is why the tests can
        // expect renderCount() to start at 0.
        m_kept = std::make_unique<CKeptStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    // The cache limit belongs to the whole process, not to the fixture, so leaving it at 1 KB
    // would change how later tests run.
    void TearDown() override { QPixmapCache::setCacheLimit(m_limit); }

    // What `draw` paints with `style` at an offset, on a tinted ground (a
    // kept look is drawn over what lies below it, as the panel is).
    static QImage painted(QStyle *style, const std::function<void(QStyle *, QPainter *)> &draw)
    {
        // Every call paints on a new image, so the first and the kept drawing never overlay each
        // other and a whole-image comparison also catches pixels painted outside the panel.
        QImage image(140, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(236, 241, 250));
        QPainter painter(&image);
        // The shift adds to the option's own position: a panel at (3, 2) must land at (10, 7) in
        // the image. A kept look placed without regard to the painter's transform would show up as
        // a difference.
        painter.translate(7, 5);
        draw(style, &painter);
        return image;
    }

    // The reference: what this style paints is the expected image in the comparisons.
    std::unique_ptr<QStyle> m_fusion;
    std::unique_ptr<CKeptStyle> m_kept;
    int m_limit = 0;
};

// One button panel to draw; `what` only names the case in a failure message, the other fields go
// into the style option.
struct ButtonCase
{
    const char *what;
    QStyle::State state;
    QStyleOptionButton::ButtonFeatures features;
    QSize size;
};

// The rectangle starts at (3, 2) rather than at the origin, so a look kept from its own corner has
// to be moved to the option's place to match Fusion.
QStyleOptionButton buttonOption(const ButtonCase &c, const QPalette &palette)
{
    QStyleOptionButton option;
    option.state = c.state;
    option.features = c.features;
    option.rect = QRect(QPoint(3, 2), c.size);
    option.palette = palette;
    return option;
}

// The plain enabled button must stay first, as other tests take kButtons[0] as their base. The
// first five entries share one size and differ in state alone, so a look wrongly reused for
// another state cannot hide behind a size difference. Keyboard focus needs both flags, since
// Fusion draws the focus look only when they are set together.
const ButtonCase kButtons[] = {
    {"normal", QStyle::State_Enabled | QStyle::State_Raised, QStyleOptionButton::None, {28, 28}},
    {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, QStyleOptionButton::None, {28, 28}},
    {"pressed", QStyle::State_Enabled | QStyle::State_Sunken, QStyleOptionButton::None, {28, 28}},
    {"checked", QStyle::State_Enabled | QStyle::State_On, QStyleOptionButton::None, {28, 28}},
    {"disabled", QStyle::State_None, QStyleOptionButton::None, {28, 28}},
    {"focused by key", QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange,
     QStyleOptionButton::None, {80, 30}},
    {"default", QStyle::State_Enabled, QStyleOptionButton::DefaultButton, {80, 30}},
    {"flat", QStyle::State_Enabled, QStyleOptionButton::Flat, {80, 30}},
    {"flat and default", QStyle::State_Enabled, QStyleOptionButton::Flat | QStyleOptionButton::DefaultButton,
     {80, 30}},
    {"flat and pressed", QStyle::State_Enabled | QStyle::State_Sunken, QStyleOptionButton::Flat, {80, 30}},
    {"wide", QStyle::State_Enabled, QStyleOptionButton::None, {120, 24}},
};

// One kept style goes through both palettes, so in the second pass each state and size has already
// been drawn in the first palette's colours. A look found by state and size alone would then come
// out untinted. That makes 2 palettes times 11 cases, each painted three times.
TEST_F(KeptStyle, ButtonPanelsLookAsFusionDrawsThemFirstAndWhenKept)
{
    QPalette tinted = m_fusion->standardPalette();
    // Setting a role without naming a group changes it in all groups, so the disabled case is
    // tinted too.
    tinted.setColor(QPalette::Button, QColor(200, 220, 255));
    for (const QPalette &palette : {m_fusion->standardPalette(), tinted}) {
        for (const ButtonCase &c : kButtons) {
            SCOPED_TRACE(c.what);
            const QStyleOptionButton option = buttonOption(c, palette);
            auto draw = [&option](QStyle *style, QPainter *painter) {
                style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, painter);
            };
            const QImage fusion = painted(m_fusion.get(), draw);
            EXPECT_EQ(fusion, painted(m_kept.get(), draw)) << "first drawing";
            // The same call again: if the first one kept its look, this one shows that drawing
            // from it gives the same pixels as rendering it.
            EXPECT_EQ(fusion, painted(m_kept.get(), draw)) << "kept drawing";
        }
    }
}

// All six cases share the rectangle and the palette and go through one kept style, so state,
// sub-controls and the frame flag are all that tells one look from another. Leaving one of them
// out of the comparison of looks could show an earlier case's frame in a later one.
TEST_F(KeptStyle, ComboBoxFramesLookAsFusionDrawsThemFirstAndWhenKept)
{
    struct Case
    {
        const char *what;
        QStyle::State state;
        QStyle::SubControls parts;
        bool frame;
    };
    const Case cases[] = {
        {"normal", QStyle::State_Enabled, QStyle::SC_All, true},
        {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, QStyle::SC_All, true},
        {"open", QStyle::State_Enabled | QStyle::State_On, QStyle::SC_All, true},
        {"disabled", QStyle::State_None, QStyle::SC_All, true},
        {"without arrow", QStyle::State_Enabled, QStyle::SC_ComboBoxFrame, true},
        {"frameless", QStyle::State_Enabled, QStyle::SC_All, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStyleOptionComboBox option;
        option.state = c.state;
        // The sub-controls say which parts are to be drawn; the case without SC_ComboBoxArrow must
        // not get a look that was kept with the arrow.
        option.subControls = c.parts;
        option.frame = c.frame;
        option.rect = QRect(2, 4, 110, 30);
        option.palette = m_fusion->standardPalette();
        auto draw = [&option](QStyle *style, QPainter *painter) {
            style->drawComplexControl(QStyle::CC_ComboBox, &option, painter);
        };
        const QImage fusion = painted(m_fusion.get(), draw);
        EXPECT_EQ(fusion, painted(m_kept.get(), draw)) << "first drawing";
        EXPECT_EQ(fusion, painted(m_kept.get(), draw)) << "kept drawing";
    }
}

// A look is rendered once and then only drawn, wherever the panel lies; what
// changes the look renders it anew, and the kept one is not shown for it.
TEST_F(KeptStyle, ALookIsRenderedOnceAndAnyChangeOfItRendersItAgain)
{
    const ButtonCase base = kButtons[0];
    QStyleOptionButton option = buttonOption(base, m_fusion->standardPalette());
    // Takes the option by value, so callers can pass changed copies. The inner lambda refers to
    // that copy, which is fine because painted() calls it before returning.
    auto drawWith = [this](QStyleOptionButton shown) {
        return painted(m_kept.get(), [&shown](QStyle *style, QPainter *painter) {
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &shown, painter);
        });
    };
    drawWith(option);
    const int once = m_kept->renderCount();
    // An exact 1 is possible because the counter belongs to this test's own kept style and nothing
    // else has been drawn with it.
    EXPECT_EQ(1, once);
    QStyleOptionButton moved = option;
    // Only the position changes, from (3, 2) to (43, 12); the size stays 28x28, and the panel
    // still lies fully inside the 140x60 image.
    moved.rect.translate(40, 10);
    drawWith(moved);
    drawWith(option);
    EXPECT_EQ(once, m_kept->renderCount()) << "the same look at another place is drawn from what was kept";

    struct Change
    {
        const char *what;
        std::function<void(QStyleOptionButton &)> apply;
    };
    // Each entry makes one difference, such as a width of 29 instead of 28. Nothing here makes the
    // inactive colour group current, yet changing its button colour must cause a new render as
    // well.
    const Change changes[] = {
        {"hover", [](QStyleOptionButton &o) { o.state |= QStyle::State_MouseOver; }},
        {"press", [](QStyleOptionButton &o) { o.state |= QStyle::State_Sunken; }},
        {"size", [](QStyleOptionButton &o) { o.rect.setWidth(o.rect.width() + 1); }},
        {"button colour", [](QStyleOptionButton &o) { o.palette.setColor(QPalette::Button, QColor(90, 160, 90)); }},
        {"inactive window colour",
         [](QStyleOptionButton &o) { o.palette.setColor(QPalette::Inactive, QPalette::Button, Qt::red); }},
        {"default", [](QStyleOptionButton &o) { o.features |= QStyleOptionButton::DefaultButton; }},
        {"direction", [](QStyleOptionButton &o) { o.direction = Qt::RightToLeft; }},
    };
    int renders = m_kept->renderCount();
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        // Starts again from the unchanged option, so differences do not pile up and each change is
        // tested against the base look by itself.
        QStyleOptionButton changed = option;
        change.apply(changed);
        const QImage fusion = painted(m_fusion.get(), [&changed](QStyle *style, QPainter *painter) {
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &changed, painter);
        });
        EXPECT_EQ(fusion, drawWith(changed));
        // Runs after exactly one drawing with the kept style, so the count must rise by one each
        // time: from 1 before the loop to 8 after the seven changes. The Fusion drawing above does
        // not count, as it uses the other style.
        EXPECT_EQ(++renders, m_kept->renderCount());
    }
}

// A panel drawn under a scaling painter, or with a brush that is not a plain
// colour, is drawn by Fusion directly and never kept.
TEST_F(KeptStyle, ScaledOrPatternedPanelsAreDrawnDirectly)
{
    QStyleOptionButton option = buttonOption(kButtons[0], m_fusion->standardPalette());
    const QImage scaledFusion = painted(m_fusion.get(), [&option](QStyle *style, QPainter *painter) {
        // The scale is set inside the callback, on top of painted()'s shift, so the 28x28 panel
        // covers 42x42 pixels. A look rendered at 28x28 would have to be stretched and would not
        // match what Fusion draws at that scale.
        painter->scale(1.5, 1.5);
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, painter);
    });
    EXPECT_EQ(scaledFusion, painted(m_kept.get(), [&option](QStyle *style, QPainter *painter) {
                  painter->scale(1.5, 1.5);
                  style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, painter);
              }));
    QLinearGradient gradient(0, 0, 0, 28);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::darkBlue);
    // Changes the option only after both scaled drawings are done; the lambda below holds it by
    // reference and so draws with the gradient.
    option.palette.setBrush(QPalette::Button, gradient);
    auto draw = [&option](QStyle *style, QPainter *painter) {
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, painter);
    };
    EXPECT_EQ(painted(m_fusion.get(), draw), painted(m_kept.get(), draw));
    // Covers the scaled and the gradient drawing together. It holds only as long as this test
    // draws no plain, unscaled panel with m_kept.
    EXPECT_EQ(0, m_kept->renderCount());
}

// Item texts as every kind of caller draws them: the client's fonts, texts
// in Chinese and Latin with spaces at their ends, every alignment, a
// rectangle that clips, wrapped texts (by words or anywhere, held to the
// rectangle or not), line breaks and tabs the painter makes separators or
// spaces, and the texts and flags the painter lays out otherwise (mnemonics,
// tabs it expands, justified, right to left, an underlined font), which must
// pass through unchanged; a painter without a direction of its own takes the
// text's.
TEST_F(KeptStyle, ItemTextsLookAsFusionDrawsThemFirstAndWhenKept)
{
    // Where a family is not installed, Qt substitutes another font. Both styles then get the same
    // substitute, so the comparison still holds.
    auto font = [](const char *family, int pixels, int weight, bool italic) {
        QFont f{QString::fromLatin1(family)};
        f.setPixelSize(pixels);
        f.setWeight(weight);
        f.setItalic(italic);
        return f;
    };
    QFont spaced = font("Microsoft YaHei UI", 14, QFont::Normal, false);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QFont underlined = font("Microsoft YaHei UI", 12, QFont::Normal, false);
    underlined.setUnderline(true);
    const QFont fonts[] = {QFont(), font("Microsoft YaHei UI", 12, QFont::Normal, false),
                           font("Microsoft YaHei UI", 16, QFont::Bold, false), font("Sans", 13, QFont::Normal, true),
                           spaced, underlined};
    // The last entry is a null string: nothing is to be drawn, and both images must show just the
    // ground.
    const QString texts[] = {
        QStringLiteral("查看"), QStringLiteral("数据集管理"), QStringLiteral("Upload 12/340"),
        QStringLiteral("  both ends  "), QStringLiteral("中文 and Latin 混排"), QStringLiteral("W"),
        QStringLiteral("&Open && save"), QStringLiteral("tab\there"), QStringLiteral("two\nlines"),
        QStringLiteral("车牌票面检测集_长名\n称_0001.jpg"), QStringLiteral("line one\r\nline two"),
        QStringLiteral("a long text that wraps in a narrow box"),
        QStringLiteral("这是一个很长的图片名称需要换行显示出来_0001.jpg"), QString::fromUtf8("مرحبا abc"), QString(),
    };
    // These are passed as the painter's combined alignment and text flags. The plain 0 names no
    // alignment at all, which the painter treats as left and top.
    const int flags[] = {
        Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, Qt::AlignRight | Qt::AlignBottom,
        Qt::AlignTop | Qt::AlignHCenter, 0, Qt::AlignLeft | Qt::TextDontClip,
        Qt::AlignLeading | Qt::AlignVCenter | Qt::TextForceLeftToRight, Qt::AlignTrailing | Qt::AlignVCenter,
        Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignCenter | Qt::TextShowMnemonic, Qt::TextHideMnemonic,
        Qt::AlignLeft | Qt::TextWordWrap, Qt::AlignCenter | Qt::TextWordWrap,
        Qt::AlignRight | Qt::AlignBottom | Qt::TextWrapAnywhere, Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextDontClip,
        Qt::AlignCenter | Qt::TextSingleLine, Qt::AlignLeft | Qt::TextExpandTabs, Qt::AlignRight | Qt::TextExpandTabs,
        Qt::AlignJustify, Qt::AlignCenter | Qt::TextForceRightToLeft,
    };
    // The first is roomy for short labels. The second, 23x9, is lower than the 12 pixel font and
    // so cuts texts off unless Qt::TextDontClip is set. The third is narrow but tall, so wrapped
    // texts get several lines.
    const QRect rects[] = {QRect(4, 3, 120, 40), QRect(10, 8, 23, 9), QRect(2, 2, 70, 56)};
    QPalette palette = m_fusion->standardPalette();
    palette.setColor(QPalette::WindowText, QColor(53, 105, 244));
    int checked = 0;
    // The layout count is read through a free function, not from the fixture's style, and may
    // already be above zero from earlier tests. Only its growth says something.
    const int layoutsBefore = Lumafold::keptTextLayoutCount();
    for (const QFont &f : fonts) {
        for (const QString &text : texts) {
            for (const int flag : flags) {
                for (const QRect &rect : rects) {
                    for (const Qt::LayoutDirection direction :
                         {Qt::LeftToRight, Qt::RightToLeft, Qt::LayoutDirectionAuto}) {
                        SCOPED_TRACE(testing::Message() << f.toString().toStdString() << " \"" << text.toStdString()
                                                        << "\" flags " << flag << " in " << rect.width() << "x"
                                                        << rect.height() << " direction " << direction);
                        // painted() makes a new painter each time, so font and direction must be
                        // set inside the callback and cannot leak from one combination to the
                        // next.
                        auto draw = [&](QStyle *style, QPainter *painter) {
                            painter->setFont(f);
                            painter->setLayoutDirection(direction);
                            style->drawItemText(painter, rect, flag, palette, true, text, QPalette::WindowText);
                        };
                        const QImage fusion = painted(m_fusion.get(), draw);
                        // A fatal assertion, unlike in the button tests: one fault could fail
                        // thousands of combinations, so the test stops at the first and its trace
                        // names it.
                        ASSERT_EQ(fusion, painted(m_kept.get(), draw)) << "first drawing";
                        ASSERT_EQ(fusion, painted(m_kept.get(), draw)) << "kept drawing";
                        ++checked;
                    }
                }
            }
        }
    }
    // Fonts, texts, flags, rectangles and directions multiply to 16200 combinations. The figure is
    // written out, so adding an entry to one of the lists means changing it here as well.
    EXPECT_EQ(6 * 15 * 20 * 3 * 3, checked);
    // The images would also match if every text went straight to the painter; the risen count
    // proves that keeping was really exercised.
    EXPECT_LT(layoutsBefore, Lumafold::keptTextLayoutCount()) << "some of the texts were kept";
}

// Custom paints draw kept texts in rectangles of fractional places and
// sizes; each lands where the painter puts it.
TEST_F(KeptStyle, TextsInFractionalRectanglesLandWhereThePainterPutsThem)
{
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    font.setPixelSize(13);
    // With the first rectangle, centred text has its middle at x = 3.5 + 60.75 / 2 = 33.875 and y
    // = 2.25 + 17.5 / 2 = 11. Rounding the rectangle to whole pixels before aligning could move
    // the text away from where the painter puts it.
    const QRectF rects[] = {QRectF(3.5, 2.25, 60.75, 17.5), QRectF(0.3, 10.7, 24.4, 13.2), QRectF(7, 3, 33.5, 9.75)};
    const int flags[] = {Qt::AlignCenter, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignTop,
                         Qt::AlignLeft | Qt::AlignBottom};
    for (const QString &text : {QStringLiteral("第 3 步"), QStringLiteral("12"), QStringLiteral("训练完成 done")}) {
        for (const QRectF &rect : rects) {
            for (const int flag : flags) {
                SCOPED_TRACE(testing::Message() << text.toStdString() << " flags " << flag << " at " << rect.x()
                                                << "," << rect.y() << " " << rect.width() << "x" << rect.height());
                // Calls drawKeptText() directly instead of going through a style. The Fusion style
                // is passed only because painted() needs one, and the callback ignores it.
                auto drawn = [&](bool kept) {
                    return painted(m_fusion.get(), [&](QStyle *, QPainter *painter) {
                        painter->setFont(font);
                        painter->setPen(QColor(30, 40, 60));
                        if (kept)
                            Lumafold::drawKeptText(painter, rect, flag, text);
                        else
                            painter->drawText(rect, flag, text);
                    });
                };
                const QImage byPainter = drawn(false);
                EXPECT_EQ(byPainter, drawn(true)) << "first drawing";
                EXPECT_EQ(byPainter, drawn(true)) << "kept drawing";
            }
        }
    }
}

// A text is laid out once, wherever and however it is placed and in any
// colour; another text or font lays it out anew and never shows the kept
// one; a long text is never kept; the pen the caller set is the painter's
// again afterwards.
TEST_F(KeptStyle, ATextIsLaidOutOnceAndAnotherTextOrFontLaysItOutAgain)
{
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    font.setPixelSize(12);
    const QString text = QStringLiteral("上传数据");
    QPalette palette = m_fusion->standardPalette();
    // Holds the palette by reference, so the colour set further down applies to the later calls
    // without passing it again.
    auto drawWith = [&](QStyle *style, const QFont &f, const QString &shown, const QRect &rect, int flags,
                        QPalette::ColorRole role) {
        return painted(style, [&](QStyle *s, QPainter *painter) {
            painter->setFont(f);
            // A colour and width no new painter has, so a pen that is replaced for the text's
            // colour and not put back is noticed by the check after the drawing.
            painter->setPen(QPen(Qt::darkGreen, 2));
            s->drawItemText(painter, rect, flags, palette, true, shown, role);
            EXPECT_EQ(QPen(Qt::darkGreen, 2), painter->pen());
        });
    };
    // Taken as a base because the count outlives single tests. The expected rise by exactly one
    // also relies on no other test here drawing this text.
    const int before = Lumafold::keptTextLayoutCount();
    drawWith(m_kept.get(), font, text, QRect(0, 0, 100, 30), Qt::AlignCenter, QPalette::WindowText);
    EXPECT_EQ(before + 1, Lumafold::keptTextLayoutCount());
    drawWith(m_kept.get(), font, text, QRect(20, 10, 60, 20), Qt::AlignRight | Qt::AlignVCenter, QPalette::WindowText);
    palette.setColor(QPalette::ButtonText, Qt::red);
    drawWith(m_kept.get(), font, text, QRect(0, 0, 100, 30), Qt::AlignLeft, QPalette::ButtonText);
    // With NoRole the style takes no colour from the palette, so the text is drawn in the caller's
    // dark green pen, a third colour for the same layout.
    drawWith(m_kept.get(), font, text, QRect(0, 0, 100, 30), Qt::AlignLeft, QPalette::NoRole);
    EXPECT_EQ(before + 1, Lumafold::keptTextLayoutCount()) << "placement, colour and pen use what was laid out";

    // A text longer than a label's goes to the painter, drawn as it draws
    // it and never kept.
    const QString description = QStringLiteral("长文本 ").repeated(300);
    // The second round would reveal a text kept in the first and then drawn wrongly; the count
    // after the loop shows that neither round laid one out to keep.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(drawWith(m_fusion.get(), font, description, QRect(0, 0, 120, 50), Qt::AlignLeft | Qt::TextWordWrap,
                           QPalette::WindowText),
                  drawWith(m_kept.get(), font, description, QRect(0, 0, 120, 50), Qt::AlignLeft | Qt::TextWordWrap,
                           QPalette::WindowText));
    }
    EXPECT_EQ(before + 1, Lumafold::keptTextLayoutCount()) << "a long text is not kept";

    struct Change
    {
        const char *what;
        QString text;
        QFont font;
    };
    // Each font below is a copy of the base with one property changed, so a property ignored when
    // looking up a kept text shows up under its own name.
    QFont larger = font;
    larger.setPixelSize(13);
    QFont bold = font;
    bold.setBold(true);
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    QFont noKerning = font;
    noKerning.setKerning(false);
    // The first entry begins with the whole of the text already kept and adds one character, so a
    // match on the beginning alone would show the shorter text.
    const Change changes[] = {
        {"text", QStringLiteral("上传数据集"), font},  {"size", text, larger},
        {"weight", text, bold},                        {"letter spacing", text, spaced},
        {"kerning", text, noKerning},
    };
    int layouts = Lumafold::keptTextLayoutCount();
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(drawWith(m_fusion.get(), change.font, change.text, QRect(0, 0, 100, 30), Qt::AlignCenter,
                               QPalette::WindowText),
                      drawWith(m_kept.get(), change.font, change.text, QRect(0, 0, 100, 30), Qt::AlignCenter,
                               QPalette::WindowText));
        }
        // One new layout for two rounds of drawing: the first round lays the text out, the second
        // draws what was kept. The five changes together raise the count by five.
        EXPECT_EQ(++layouts, Lumafold::keptTextLayoutCount());
    }
}

// Through real widgets: a checkable page button in each of its states and a
// combo box show the same pixels under the kept style as under Fusion.
TEST_F(KeptStyle, WidgetsLookTheSameUnderIt)
{
    // The widgets are never shown, so polishing is asked for explicitly after the style is set.
    // setStyle() does not take ownership; the fixture keeps both styles alive throughout.
    auto grab = [](QWidget &widget, QStyle *style) {
        widget.setStyle(style);
        widget.ensurePolished();
        return widget.grab().toImage();
    };
    QPushButton page(QStringLiteral("12"));
    page.setCheckable(true);
    page.setFixedSize(28, 28);
    for (bool checked : {false, true}) {
        for (bool enabled : {true, false}) {
            SCOPED_TRACE(testing::Message() << "checked " << checked << ", enabled " << enabled);
            page.setChecked(checked);
            page.setEnabled(enabled);
            // The button's state is set before this reference is taken and stays the same for the
            // two grabs under the kept style, so only the style differs between the images.
            const QImage fusion = grab(page, m_fusion.get());
            EXPECT_EQ(fusion, grab(page, m_kept.get()));
            EXPECT_EQ(fusion, grab(page, m_kept.get()));
        }
    }
    QComboBox choice;
    choice.addItems({QStringLiteral("矩形标注"), QStringLiteral("四边形标注")});
    choice.resize(120, 30);
    const QImage fusion = grab(choice, m_fusion.get());
    EXPECT_EQ(fusion, grab(choice, m_kept.get()));
    // Choosing the other entry changes the label but not the size or state, so the new text must
    // appear even though the frame may come from what was kept.
    choice.setCurrentIndex(1);
    EXPECT_EQ(grab(choice, m_fusion.get()), grab(choice, m_kept.get()));
    // A null style puts each widget back on the application's style, so neither still refers to
    // the fixture's styles when it is destroyed.
    page.setStyle(nullptr);
    choice.setStyle(nullptr);
}

} // namespace
