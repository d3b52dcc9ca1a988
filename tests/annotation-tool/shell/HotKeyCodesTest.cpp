// The stored hot-key texts become the main window's key table through the
// index-to-field table, converted like atoi but saturated at 32 bits.
#include "HotKeyCodes.h"

#include <Qt>

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(HotKeyCodes, TextsConvertLikeAtoiWithSaturation)
{
    const struct
    {
        const char *text;
        int code;
    } rows[] = {
        {"", 0},
        {"abc", 0},
        {"67", 67},
        {"67108937", 67108937},
        {"  72", 72},
        {"12abc", 12},
        {"-5", -5},
        {"6710893716", INT_MAX},          // glibc's atoi gives -1879040876 here
        {"-6710893716", INT_MIN},
        {"99999999999999999999999", INT_MAX}, // beyond 64 bits as well
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.code, HotKeyTextToCode(row.text));
    }
}

TEST(HotKeyCodes, DefaultRecordGivesTheDefaultKeysInActionOrder)
{
    const HotKeyCodeTable table = BuildHotKeyCodeTable(clsHotKeyValues());
    const int ctrl = Qt::ControlModifier;
    const HotKeyCodeTable expected = {
        Qt::Key_C, Qt::Key_Q, Qt::Key_W, Qt::Key_A, Qt::Key_E,
        ctrl + Qt::Key_I, ctrl + Qt::Key_O, ctrl + Qt::Key_P, ctrl + Qt::Key_S, ctrl + Qt::Key_3,
        ctrl + Qt::Key_5, ctrl + Qt::Key_1, Qt::Key_H, INT_MAX, ctrl + Qt::Key_2,
        ctrl + Qt::Key_6, ctrl + Qt::Key_C, ctrl + Qt::Key_V, ctrl + Qt::Key_7, ctrl + Qt::Key_8,
        ctrl + Qt::Key_9, ctrl + Qt::Key_Up, ctrl + Qt::Key_Down, Qt::Key_F1, Qt::Key_L,
        Qt::Key_R, Qt::Key_Z, Qt::Key_X, ctrl + Qt::Key_Y, ctrl + Qt::Key_Z,
        Qt::Key_T, Qt::Key_F, Qt::Key_G, Qt::Key_S, Qt::Key_I,
        0, 0, 0,
    };
    for (int index = 0; index < kHotKeyCount; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(expected[size_t(index)], table[size_t(index)]);
    }
}

TEST(HotKeyCodes, TableFollowsTheActionIndexNotTheRecordOrder)
{
    clsHotKeyValues hotKeys;
    hotKeys.Line = "1";         // index 3, stored after BrokenLine in the record
    hotKeys.BrokenLine = "2";   // index 4
    hotKeys.SubmitUseless = "3"; // index 23
    hotKeys.Thumbnail = "abc";  // index 34: no key
    const HotKeyCodeTable table = BuildHotKeyCodeTable(hotKeys);
    EXPECT_EQ(1, table[3]);
    EXPECT_EQ(2, table[4]);
    EXPECT_EQ(3, table[23]);
    EXPECT_EQ(0, table[34]);
}

} // namespace
