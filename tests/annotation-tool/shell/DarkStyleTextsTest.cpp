// Texts the tool draws on its dark style stand out from what they are drawn
// on: the notice box's confirm button and the statistics dialog's files,
// checked and unchecked.
#include "ApplyDarkStyle.h"
#include "CalibInfoManager.h"
#include "NonModalMessageBox.h"
#include "ScopedRunEnvironment.h"
#include "StatisticsDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// The tool's look for the test's span; the application's own afterwards.
struct ScopedDarkStyle
{
    ScopedDarkStyle()
        : palette(QApplication::palette())
        , style(QApplication::style()->objectName())
    {
        // The palette and the style's name were saved in the initialiser list, before this call
        // changes both. The name is kept and not the pointer, because QApplication deletes the old
        // style when a new one is set.
        ApplyDarkStyle(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    }
    ~ScopedDarkStyle()
    {
        QApplication::setPalette(palette);
        QApplication::setStyle(style);
    }
    QPalette palette;
    QString style;
};

// The contrast ratio of two colours (1 to 21), as the accessibility
// guidelines measure it; body text wants at least 4.5.
double contrast(const QColor &a, const QColor &b)
{
    // The three weights add up to 1, so white has luminance 1 and black 0. With 0.05 added to
    // each, the largest ratio is 1.05 / 0.05 = 21.
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // The lighter colour goes on top, so the order of the arguments does not matter.
    return std::max(la, lb) / std::min(la, lb);
}

TEST(DarkStyleTexts, StandOutFromWhatTheyAreDrawnOn)
{
    // Declared first, so the widgets are made under the dark style and the dialog is gone before
    // the old look returns.
    const ScopedDarkStyle dark;
    ScopedRunEnvironment environment(QStringLiteral(MARQUELL_PROGRAM_FOLDER));
    ASSERT_TRUE(NonModalMessageBox::Init());
    StatisticsDlg statistics;
    statistics.ShowFilesStatistics({QStringLiteral("/no/such/a.mp4"), QStringLiteral("/no/such/b.mp4")});
    statistics.hide();
    auto *files = statistics.findChild<QListWidget *>(QStringLiteral("m_pListWidget"));
    ASSERT_NE(nullptr, files);
    // Fatal because fileText dereferences item(0) and item(1), which are null for a missing row.
    ASSERT_EQ(2, files->count());
    const QColor listBase = files->palette().color(QPalette::Base);
    auto fileText = [files, listBase](int row) {
        return std::make_pair(files->item(row)->foreground().color(), listBase);
    };

    using Colours = std::pair<QColor, QColor>;  // text, ground
    const struct
    {
        const char *name;
        std::function<Colours()> colours;
    } texts[] = {
        {"the notice box's confirm button", [] {
             auto *ok = NonModalMessageBox::Instance()->findChild<QPushButton *>(QStringLiteral("pBtnOK"));
             // Style settings reach a widget when it is polished, normally at its first showing;
             // this box has not been shown here, so it is forced before the palette is read.
             ok->ensurePolished();
             return std::make_pair(ok->palette().color(QPalette::ButtonText), ok->palette().color(QPalette::Button));
         }},
        {"a file as the dialog lists it (checked)", [&] { return fileText(0); }},
        {"a file unchecked by a click", [&] {
             statistics.On_ListWidgetItemClicked(files->item(0));
             return fileText(0);
         }},
        {"a file unchecked by the inversion", [&] {
             statistics.On_BtnSelectInvertClicked();
             return fileText(1);
         }},
        {"a file checked again by the inversion", [&] { return fileText(0); }},
        {"a file checked by selecting all", [&] {
             statistics.On_BtnSelectAllClicked();
             return fileText(1);
         }},
    };
    // The rows must run in this order, as each builds on the state before. Both files start
    // checked; the click unchecks file 0, the inversion checks file 0 and unchecks file 1, and
    // selecting all checks file 1 again.
    for (const auto &text : texts) {
        SCOPED_TRACE(text.name);
        const Colours colours = text.colours();
        EXPECT_GE(contrast(colours.first, colours.second), 4.5)
            << colours.first.name().toStdString() << " on " << colours.second.name().toStdString();
    }
}

} // namespace
