// The kept style draws button panels and combo box frames exactly as Qt's
// Fusion style does, renders each look once, and never shows a look kept
// for another state, size or palette.

#include "CKeptStyle.h"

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
    void SetUp() override
    {
        m_limit = QPixmapCache::cacheLimit();
        QPixmapCache::setCacheLimit(1);
        QPixmapCache::clear();
        m_fusion.reset(QStyleFactory::create(QStringLiteral("Fusion")));
        ASSERT_TRUE(m_fusion);
        m_kept = std::make_unique<CKeptStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    void TearDown() override { QPixmapCache::setCacheLimit(m_limit); }

    // What `draw` paints with `style` at an offset, on a tinted ground (a
    // kept look is drawn over what lies below it, as the panel is).
    static QImage painted(QStyle *style, const std::function<void(QStyle *, QPainter *)> &draw)
    {
        QImage image(140, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(236, 241, 250));
        QPainter painter(&image);
        painter.translate(7, 5);
        draw(style, &painter);
        return image;
    }

    std::unique_ptr<QStyle> m_fusion;
    std::unique_ptr<CKeptStyle> m_kept;
    int m_limit = 0;
};

struct ButtonCase
{
    const char *what;
    QStyle::State state;
    QStyleOptionButton::ButtonFeatures features;
    QSize size;
};

QStyleOptionButton buttonOption(const ButtonCase &c, const QPalette &palette)
{
    QStyleOptionButton option;
    option.state = c.state;
    option.features = c.features;
    option.rect = QRect(QPoint(3, 2), c.size);
    option.palette = palette;
    return option;
}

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

TEST_F(KeptStyle, ButtonPanelsLookAsFusionDrawsThemFirstAndWhenKept)
{
    QPalette tinted = m_fusion->standardPalette();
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
            EXPECT_EQ(fusion, painted(m_kept.get(), draw)) << "kept drawing";
        }
    }
}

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
    auto drawWith = [this](QStyleOptionButton shown) {
        return painted(m_kept.get(), [&shown](QStyle *style, QPainter *painter) {
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &shown, painter);
        });
    };
    drawWith(option);
    const int once = m_kept->renderCount();
    EXPECT_EQ(1, once);
    QStyleOptionButton moved = option;
    moved.rect.translate(40, 10);
    drawWith(moved);
    drawWith(option);
    EXPECT_EQ(once, m_kept->renderCount()) << "the same look at another place is drawn from what was kept";

    struct Change
    {
        const char *what;
        std::function<void(QStyleOptionButton &)> apply;
    };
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
        QStyleOptionButton changed = option;
        change.apply(changed);
        const QImage fusion = painted(m_fusion.get(), [&changed](QStyle *style, QPainter *painter) {
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &changed, painter);
        });
        EXPECT_EQ(fusion, drawWith(changed));
        EXPECT_EQ(++renders, m_kept->renderCount());
    }
}

// A panel drawn under a scaling painter, or with a brush that is not a plain
// colour, is drawn by Fusion directly and never kept.
TEST_F(KeptStyle, ScaledOrPatternedPanelsAreDrawnDirectly)
{
    QStyleOptionButton option = buttonOption(kButtons[0], m_fusion->standardPalette());
    const QImage scaledFusion = painted(m_fusion.get(), [&option](QStyle *style, QPainter *painter) {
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
    option.palette.setBrush(QPalette::Button, gradient);
    auto draw = [&option](QStyle *style, QPainter *painter) {
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, painter);
    };
    EXPECT_EQ(painted(m_fusion.get(), draw), painted(m_kept.get(), draw));
    EXPECT_EQ(0, m_kept->renderCount());
}

// Through real widgets: a checkable page button in each of its states and a
// combo box show the same pixels under the kept style as under Fusion.
TEST_F(KeptStyle, WidgetsLookTheSameUnderIt)
{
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
    choice.setCurrentIndex(1);
    EXPECT_EQ(grab(choice, m_fusion.get()), grab(choice, m_kept.get()));
    page.setStyle(nullptr);
    choice.setStyle(nullptr);
}

} // namespace
