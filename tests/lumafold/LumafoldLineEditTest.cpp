/*
 * Puts the text fields through typing, clicks, focus changes and drop-down picks, and checks their
 * text, their look and the signals they emit. Widgets that are painted, clicked or typed into are
 * shown first, and those that need the focus also have their window activated. The search line
 * tests share a fixture that fills the field with four items and gives it the focus, and their
 * expected indexes follow from the order of those items. Where a signal and the text belong
 * together, the tests also check which of the two comes first.
 */
#include "CAdviseLineEdit.h"
#include "CFancyLineEdit.h"
#include "CFieldTextEdit.h"
#include "CIPLineEdit.h"
#include "CIconPushButton.h"
#include "CLineEdit.h"
#include "CPasswordLineEdit.h"
#include "CSearchLine.h"
#include "CSuggestionList.h"
#include "CToolTip.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QSignalSpy>
#include <QTest>

namespace {

// An ASSERT macro only returns from the function it stands in, which must return void. If the
// window is never exposed, the failure is recorded but the calling test carries on.
template <typename Widget>
void showAndWait(Widget &w)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

TEST(LumafoldLineEdit, ModelColourModesSwitchTheErrorBorder)
{
    struct Row {
        int mode;
        bool errorAfter;
    };
    // Starting from the error look: 47 ends it, unknown modes change nothing.
    const Row rows[] = {{31, true}, {47, false}, {0, true}, {30, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mode);
        QWidget window;
        // Without a border and on white, the top edge of the field is white unless the error look
        // paints it, which makes the pixel at (60, 0) a clear sign.
        window.setStyleSheet(QStringLiteral("QLineEdit{border:none;background:#FFFFFF;}"));
        Lumafold::CLineEdit edit(&window);
        edit.setGeometry(0, 0, 120, 32);
        window.resize(120, 32);
        showAndWait(window);
        // Mode 31 switches the error look on, so each row starts from it on a new field.
        edit.setModelColor(31, Qt::red);
        edit.setModelColor(row.mode, Qt::red);
        EXPECT_EQ(edit.isErrorShown(), row.errorAfter);
        const QColor border(edit.grab().toImage().pixel(60, 0));
        if (row.errorAfter)
            EXPECT_EQ(border, QColor(Qt::red));
        else
            EXPECT_EQ(border, QColor(Qt::white));
    }
}

TEST(LumafoldLineEdit, FocusSignalsCarryTheText)
{
    QWidget window;
    Lumafold::CLineEdit first(&window);
    Lumafold::CLineEdit second(&window);
    second.move(0, 40);
    QSignalSpy in(&first, &Lumafold::CLineEdit::SignalFocusIn);
    QSignalSpy out(&first, &Lumafold::CLineEdit::SignalFousOut);
    showAndWait(window);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.hasFocus(); }));
    EXPECT_EQ(in.count(), 1);
    // Set between gaining and losing the focus, so the signal on leaving has to carry the text as
    // it is at that moment.
    first.setText(QStringLiteral("名称"));
    second.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return out.count() == 1; }));
    EXPECT_EQ(out.at(0).at(0).toString(), QStringLiteral("名称"));
}

TEST(LumafoldLineEdit, ErrorHintShowsBelowTheFieldUntilCleared)
{
    Lumafold::CLineEdit edit;
    edit.resize(200, 32);
    showAndWait(edit);
    edit.ShowTooltip(QStringLiteral("不支持空的标签名称"));
    auto *tip = edit.findChild<Lumafold::CToolTip *>();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text(), QStringLiteral("不支持空的标签名称"));
    // The tip is a child object of the field but a window of its own, so its y is a screen
    // coordinate. The field's lower edge is mapped to the screen before the two are compared.
    EXPECT_GE(tip->y(), edit.mapToGlobal(QPoint(0, edit.height())).y());
    // An empty text is the way to clear the hint: the same tip object is hidden.
    edit.ShowTooltip(QString());
    EXPECT_FALSE(tip->isVisible());
}

TEST(LumafoldLineEdit, PasswordAndAddressFields)
{
    Lumafold::CPasswordLineEdit password;
    EXPECT_EQ(password.echoMode(), QLineEdit::Password);

    Lumafold::CIPLineEdit address;
    address.setStyleSheet(QStringLiteral("Lumafold--CIPLineEdit{qproperty-m_borderRadius: 0;}"));
    // Values given as qproperty are applied when the widget is polished. Forcing that here avoids
    // having to show the field.
    address.ensurePolished();
    EXPECT_EQ(address.property("m_borderRadius").toInt(), 0);
    // The field takes a host name with a port as well, and returns it unchanged.
    address.setText(QStringLiteral("platform.example.test:8080"));
    EXPECT_EQ(address.text(), QStringLiteral("platform.example.test:8080"));
}

TEST(LumafoldFancyLineEdit, RightButtonReportsItsClickAndLeavesTheTextAlone)
{
    Lumafold::CFancyLineEdit edit;
    edit.resize(200, 32);
    // Setting a picture does not show the button yet, so the text still has the full width and the
    // right margin is 0.
    edit.SetButtonPixmap(Lumafold::RightSide, QStringLiteral(":/GuiPublic/Common/common_clear.svg"), QSize(24, 24));
    EXPECT_FALSE(edit.isButtonVisible(Lumafold::RightSide));
    EXPECT_EQ(edit.textMargins().right(), 0);
    edit.SetButtonVisible(Lumafold::RightSide, true);
    showAndWait(edit);
    // The margin must be at least as wide as the 24 pixel icon, or long text would run under the
    // button.
    EXPECT_GE(edit.textMargins().right(), 24);
    edit.setText(QStringLiteral("abc"));

    QSignalSpy clicked(&edit, &Lumafold::CFancyLineEdit::SignalRightButtonClicked);
    Lumafold::CIconPushButton *button = edit.button(Lumafold::RightSide);
    ASSERT_NE(button, nullptr);
    EXPECT_GT(button->x(), edit.width() / 2);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));

    edit.SetButtonVisible(Lumafold::RightSide, false);
    EXPECT_EQ(edit.textMargins().right(), 0);
    // A side that has no button gives null, so callers have to check the result.
    EXPECT_EQ(edit.button(7), nullptr);
}

// Holds a focused search line with the items car, cart, person and bicycle at indexes 0 to 3. A
// fatal failure in SetUp keeps the test body from running, so the tests can count on the focus.
class SearchLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_line.resize(240, 32);
        m_line.setDropMode(5);
        m_line.setMaxItemCount(5);
        for (const char *name : {"car", "cart", "person", "bicycle"})
            m_line.addItem(QString::fromUtf8(name));
        showAndWait(m_line);
        QApplication::setActiveWindow(&m_line);
        m_line.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_line.hasFocus(); }));
    }

    // Types `text` and waits for the drop-down it opens; null when none shows.
    QCompleter *typeUntilTheDropDownShows(const QString &text)
    {
        // Sends real key presses because a line edit opens its completer's popup when the user
        // types, not when setText changes the text.
        QTest::keyClicks(&m_line, text);
        QCompleter *completer = m_line.completer();
        if (!completer || !QTest::qWaitFor([&] { return completer->popup()->isVisible(); }))
            return nullptr;
        return completer;
    }

    Lumafold::CSearchLine m_line;
};

TEST_F(SearchLine, EnterSearchesWithTheIndexOfTheMatchingItemOnly)
{
    QSignalSpy search(&m_line, SIGNAL(signalSearch(int)));
    QSignalSpy button(&m_line, SIGNAL(SignalSearchButtonClicked()));
    QSignalSpy enter(&m_line, SIGNAL(SignalEnterClicked()));
    struct Row {
        const char *text;
        int index;
    };
    // Only a text that names an item gives its index: person is item 2, while an unknown or an
    // empty text still searches, but with -1.
    const Row rows[] = {{"person", 2}, {"nobody", -1}, {"", -1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // Setting the text opens no drop-down, so the Return key goes to the field itself.
        m_line.setText(QString::fromUtf8(row.text));
        search.clear();
        QTest::keyClick(&m_line, Qt::Key_Return);
        ASSERT_EQ(search.count(), 1);
        EXPECT_EQ(search.at(0).at(0).toInt(), row.index);
    }
    // Screens emit these two themselves from their key filters.
    EXPECT_EQ(button.count(), 0);
    EXPECT_EQ(enter.count(), 0);
}

TEST_F(SearchLine, SearchButtonAndClearButton)
{
    QSignalSpy button(&m_line, SIGNAL(SignalSearchButtonClicked()));
    QSignalSpy cleared(&m_line, SIGNAL(signalClearClicked()));
    QTest::mouseClick(m_line.searchButton(), Qt::LeftButton);
    EXPECT_EQ(button.count(), 1);

    auto *clear = m_line.findChild<Lumafold::CIconPushButton *>(QStringLiteral("clearButton"));
    ASSERT_NE(clear, nullptr);
    // isHidden asks whether the button itself was hidden, whatever its parents do. The button
    // follows the text: hidden while the field is empty, shown once there is something to clear.
    EXPECT_TRUE(clear->isHidden());
    m_line.setText(QStringLiteral("car"));
    EXPECT_FALSE(clear->isHidden());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(m_line.text().isEmpty());
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_TRUE(clear->isHidden());

    m_line.HideSearchBtn(true);
    EXPECT_TRUE(m_line.searchButton()->isHidden());
    // The search line is itself the line edit, so the accessor returns the same object.
    EXPECT_EQ(m_line.lineEdit(), &m_line);
}

TEST_F(SearchLine, PickingADropDownEntrySetsTheTextBeforeReportingIt)
{
    QString textWhenReported;
    // A spy records only the arguments, so this slot also reads the field while the signal is
    // being emitted. It would see the typed text if the signal came before the text was set.
    QObject::connect(&m_line, &Lumafold::CSearchLine::signalSearchText, &m_line,
                     [&](const QString &) { textWhenReported = m_line.text(); });
    QSignalSpy picked(&m_line, SIGNAL(signalSearchText(const QString &)));
    QSignalSpy search(&m_line, SIGNAL(signalSearch(int)));
    QCompleter *completer = typeUntilTheDropDownShows(QStringLiteral("car"));
    ASSERT_NE(completer, nullptr);
    // "car" and "cart" contain the typed text.
    EXPECT_EQ(completer->completionCount(), 2);
    // No entry is current when the list opens, so the first Down reaches car and the second cart.
    // The keys go to the popup because it takes the keyboard while it is open.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toString(), QStringLiteral("cart"));
    EXPECT_EQ(textWhenReported, QStringLiteral("cart"));
    EXPECT_EQ(search.count(), 0) << "a pick is reported once, as a pick";
}

// Enter while the drop-down only offers entries (none moved to) searches for
// what the user typed, as Enter without a drop-down does, and closes it.
TEST_F(SearchLine, EnterWhileTheDropDownOffersEntriesSearchesTheTypedText)
{
    QSignalSpy picked(&m_line, SIGNAL(signalSearchText(const QString &)));
    QSignalSpy search(&m_line, SIGNAL(signalSearch(int)));
    QCompleter *completer = typeUntilTheDropDownShows(QStringLiteral("ca"));
    ASSERT_NE(completer, nullptr);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    ASSERT_EQ(search.count(), 1);
    // The typed text is part of two items but equals neither, so there is no matching index.
    EXPECT_EQ(search.at(0).at(0).toInt(), -1);
    EXPECT_EQ(m_line.text(), QStringLiteral("ca"));
    EXPECT_EQ(picked.count(), 0);
    EXPECT_FALSE(completer->popup()->isVisible());
}

TEST_F(SearchLine, ItemsAreRemovedWithinRangeAndDropModeZeroOffersNone)
{
    struct Row {
        int start;
        int count;
        int left;
    };
    // Each row starts from four items, and the range is cut to those that exist. From 3, a count
    // of 5 removes only the last one. From -2, a count of 3 covers -2, -1 and 0, so just the first
    // goes and three are left. Starting at 10 removes nothing.
    const Row rows[] = {{1, 2, 2}, {3, 5, 3}, {-2, 3, 3}, {0, 100, 0}, {10, 1, 4}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.start << "+" << row.count);
        m_line.removeItems(0, m_line.itemCount());
        for (const char *name : {"a", "b", "c", "d"})
            m_line.addItem(QString::fromUtf8(name));
        m_line.removeItems(row.start, row.count);
        EXPECT_EQ(m_line.itemCount(), row.left);
    }
    // Mode 0 takes the completer away altogether, so callers of completer() must expect null.
    // Going back to 5 provides one again.
    m_line.setDropMode(0);
    EXPECT_EQ(m_line.completer(), nullptr);
    m_line.setDropMode(5);
    EXPECT_NE(m_line.completer(), nullptr);
}

// A list refilled at once offers the new items only, in their order, and
// the drop-down filters them as it did the old ones.
TEST_F(SearchLine, ItemsSetAtOnceReplaceTheOldOnes)
{
    m_line.setItems({QStringLiteral("truck"), QStringLiteral("tram"), QStringLiteral("car park")});
    ASSERT_EQ(m_line.itemCount(), 3);
    EXPECT_EQ(m_line.itemText(0), QStringLiteral("truck"));
    EXPECT_EQ(m_line.itemText(2), QStringLiteral("car park"));
    QCompleter *completer = typeUntilTheDropDownShows(QStringLiteral("car"));
    ASSERT_NE(completer, nullptr);
    // The old items car and cart would match as well, so a count of one shows that they have left
    // the completer too.
    EXPECT_EQ(completer->completionCount(), 1);
    EXPECT_EQ(completer->currentCompletion(), QStringLiteral("car park"));
    completer->popup()->hide();

    m_line.setItems({});
    EXPECT_EQ(m_line.itemCount(), 0);
}

TEST(LumafoldAdviseLineEdit, PickingASuggestionSetsTheText)
{
    Lumafold::CAdviseLineEdit edit;
    edit.setMaxItemCount(6);
    edit.addItem(QStringLiteral("模型甲"));
    edit.addItem(QStringLiteral("模型乙"));
    EXPECT_EQ(edit.itemCount(), 2);
    EXPECT_EQ(edit.maxItemCount(), 6);
    ASSERT_NE(edit.completer(), nullptr);
    // Emitting the completer's signal by hand stands for a pick, so neither a popup nor the focus
    // is needed. The QString argument selects the text overload over the one for a model index.
    emit edit.completer()->activated(QStringLiteral("模型乙"));
    EXPECT_EQ(edit.text(), QStringLiteral("模型乙"));
    edit.removeItems(0, edit.itemCount());
    EXPECT_EQ(edit.itemCount(), 0);
}

TEST(LumafoldFieldTextEdit, TextBeyondTheLimitIsCutBack)
{
    Lumafold::CFieldTextEdit edit;
    edit.setMaxNum(5);
    edit.resize(200, 130);
    showAndWait(edit);
    QApplication::setActiveWindow(&edit);
    edit.setFocus();

    // Seven characters against a limit of five: the first five stay and the rest is cut, also when
    // the text is set by code.
    edit.setPlainText(QStringLiteral("一二三四五六七"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("一二三四五"));

    // Typing in the middle of a full field keeps the text as it was.
    QTextCursor cursor = edit.textCursor();
    // The cursor stands after the second character. Cutting only the end would keep the typed xy
    // and push out old text, so the check shows that the new characters are the ones dropped.
    cursor.setPosition(2);
    edit.setTextCursor(cursor);
    QTest::keyClicks(&edit, QStringLiteral("xy"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("一二三四五"));

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("abcdefg"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("abcde"));
}

} // namespace
