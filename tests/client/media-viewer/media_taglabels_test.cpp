// The tag label rows: layout by width, wrapping without losing characters,
// the highlight that follows the mouse, and tag paths.

#include "media-viewer/CShowLabel.h"
#include "media-viewer/CTagLabel.h"
#include "media-viewer/CVideoShowTagWidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks rows of tag labels by their effect: each fixture test gets a shown CShowLabel of 200 by
// 100, hands it names, and reads back label geometry, text, style sheet and current index. Moves
// of the highlight are counted through slectLabelIndex, so a spy has to be attached before the
// call whose signals it should see, and after any call it should not count. The path test at the
// end needs no fixture, since it calls the static buildTagPath and then looks at a fresh
// CVideoShowTagWidget.
class TagRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_rows.resize(200, 100);
        m_rows.show();
    }
    QFont font() const
    {
        // Expected sizes are measured with this font, so they match the labels only while both use
        // the same family and point size.
        QFont f(QStringLiteral("Microsoft YaHei UI"));
        f.setPointSize(8);
        return f;
    }
    int visibleLabels()
    {
        int shown = 0;
        for (int i = 0; i < CShowLabel::kLabelCount; ++i)
            shown += m_rows.label(i)->isVisible() ? 1 : 0;
        return shown;
    }

    CShowLabel m_rows;
};

} // namespace

TEST_F(TagRows, AShortNameGetsALabelAsWideAsItsTextAndTheFirstIsHighlighted)
{
    QSignalSpy chosen(&m_rows, &CShowLabel::slectLabelIndex);
    m_rows.setLabels({"跑步", "walk"});
    const QFontMetrics metrics(font());
    const int h = metrics.boundingRect(QStringLiteral("2")).height();
    // Width is the text plus 4 on either side plus 12, height one digit's box plus 8: a text 24
    // wide gives 24 + 8 + 12 = 44.
    EXPECT_EQ(m_rows.label(0)->geometry(),
              QRect(0, 5, metrics.boundingRect(QStringLiteral("跑步")).width() + 4 * 2 + 12, h + 8));
    // With a line spacing of 15 the second row starts at 5 + 15 + 4 + 10 = 34.
    EXPECT_EQ(m_rows.label(1)->y(), 5 + metrics.lineSpacing() + 4 + 10);
    EXPECT_EQ(visibleLabels(), 2);
    EXPECT_EQ(m_rows.currentIndex(), 0);
    // setLabels picks row 0 by itself and announces it exactly once.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_TRUE(m_rows.label(0)->styleSheet().contains(QStringLiteral("228, 166, 0")));
    EXPECT_TRUE(m_rows.isVisible());
}

TEST_F(TagRows, ALongNameWrapsOnWholeCharactersAndTakesTheFullWidth)
{
    const std::string name = "一个非常非常长的行为名称用来检查换行abcdefghij😀结束";
    m_rows.setLabels({name});
    const QString text = m_rows.label(0)->text();
    ASSERT_TRUE(text.contains(QStringLiteral("\r\n")));
    // Taking the breaks out must give the name back, so wrapping may add breaks but neither drop
    // nor repeat a character.
    QString joined = text;
    joined.remove(QStringLiteral("\r\n"));
    EXPECT_EQ(joined, QString::fromStdString(name));
    const int lines = text.count(QStringLiteral("\r\n")) + 1;
    const QFontMetrics metrics(font());
    const int h = metrics.boundingRect(QStringLiteral("2")).height();
    // A wrapped label spans the widget's 200, and its height grows by whole rows: h = 12 on 3
    // lines gives 60.
    EXPECT_EQ(m_rows.label(0)->geometry(), QRect(0, 5, 200, (h + 8) * lines));
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        EXPECT_LE(metrics.boundingRect(line).width(), 195) << line.toStdString();
}

TEST_F(TagRows, SixtyFourAtMostAndAnEmptyListHidesAllAndSaysNothing)
{
    std::vector<std::string> names;
    for (int i = 0; i < 70; ++i)
        names.push_back("t" + std::to_string(i));
    m_rows.setLabels(names);
    EXPECT_EQ(visibleLabels(), 64);
    // Gives the empty list below a highlight to undo. The spy comes after it, so this move is not
    // counted.
    m_rows.setCurrentIndex(5);

    QSignalSpy chosen(&m_rows, &CShowLabel::slectLabelIndex);
    m_rows.setLabels({});
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_FALSE(m_rows.isVisible());
    EXPECT_EQ(visibleLabels(), 0);
    EXPECT_EQ(m_rows.currentIndex(), -1);
    EXPECT_FALSE(m_rows.label(5)->styleSheet().contains(QStringLiteral("228, 166, 0")));
}

TEST_F(TagRows, TheHighlightFollowsTheMouseAndPressesDoNothing)
{
    m_rows.setLabels({"a", "b", "c"});
    QSignalSpy chosen(&m_rows, &CShowLabel::slectLabelIndex);
    // Row 0 is already current after setLabels, and choosing the current row again emits nothing.
    m_rows.setCurrentIndex(0);
    EXPECT_EQ(chosen.count(), 0);

    QEvent enter(QEvent::Enter);
    // Sending the event straight to the label makes the test independent of where the real pointer
    // is.
    QApplication::sendEvent(m_rows.label(2), &enter);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    QTest::mouseClick(m_rows.label(1), Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(m_rows.currentIndex(), 2);

    // -1 takes the highlight away, and unlike an empty list it is announced.
    m_rows.setCurrentIndex(-1);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), -1);
    EXPECT_FALSE(m_rows.label(2)->styleSheet().contains(QStringLiteral("228, 166, 0")));
}

TEST(TagPath, JoinsTheFirstEntryWithoutEmptyParts)
{
    const struct
    {
        const char *name;
        const char *second;
        const char *third;
        bool entry;
        const char *expected;
    } rows[] = {{"车", "颜色", "红", true, "车>颜色>红"},
                {"", "颜色", "红", true, "颜色>红"},
                {"车", "", "", true, "车"},
                {"车", "", "红", true, "车>红"},
                {"车", "x", "y", false, "车"}};
    for (const auto &row : rows) {
        _MarkLabel_ tag;
        tag.labelName = row.name;
        // The last row adds no item, so its "x" and "y" must stay out of the path and only the
        // name is left.
        if (row.entry)
            tag.labelItems.push_back({row.second, "", row.third, ""});
        // The old text must be replaced; appending would give "old车" for the last row.
        QString text = QStringLiteral("old");
        CShowLabel::buildTagPath(text, tag);
        EXPECT_EQ(text.toStdString(), row.expected);
    }
    CVideoShowTagWidget strip;
    EXPECT_EQ(strip.tagLabel()->objectName(), QStringLiteral("label"));
    EXPECT_EQ(strip.tagLabel()->index(), -1);
}
