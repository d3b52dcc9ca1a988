// The SDK library's exports and its handle table.

#include "SdkCanvas.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

// Checks the symbols the SDK library exports, how its handle table hands out and validates slots,
// and how the version query fills its structure. The table is shared by the whole process, so the
// tests give back the handles they create, and the slot test needs all 500 slots free when it
// starts. A handle is an address into that table, and the tests expect it to be accepted only at
// the start of a taken slot.
TEST(SdkLibrary, ExportsExactlyItsSixtyNineFunctions)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral(TALVERO_BIN_DIR "/Marquell/libMRKEditSDK.so")});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList names;
    // A symbol line holds address, type and name; the empty piece after the last newline has no
    // parts and drops out. Type A marks absolute symbols, such as version names, which are not
    // functions.
    for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 3 && parts[1] != QLatin1String("A"))
            names << parts[2];
    }
    EXPECT_EQ(names.size(), 69) << names.join(QLatin1Char(' ')).toStdString();
    for (const QString& name : names)
        EXPECT_TRUE(name.startsWith(QLatin1String("MRK_"))) << name.toStdString();
}

TEST(SdkHandles, SlotsAreTakenInOrderAndReused)
{
    std::vector<MRK_HANDLE> handles;
    for (int i = 0; i < 500; ++i) {
        handles.push_back(MRK_Syst_CreateHandle("/tmp/", 0));
        ASSERT_NE(handles.back(), nullptr) << i;
    }
    // All 500 slots are taken, so request 501 gets null.
    EXPECT_EQ(MRK_Syst_CreateHandle("/tmp/", 0), nullptr);
    // Slots are contiguous: handle i is slot i.
    const std::ptrdiff_t slotSize = static_cast<char*>(handles[1]) - static_cast<char*>(handles[0]);
    EXPECT_GT(slotSize, 0);
    EXPECT_EQ(static_cast<char*>(handles[499]) - static_cast<char*>(handles[0]), 499 * slotSize);

    EXPECT_EQ(MRK_Syst_DestroyHandle(handles[7]), 0);
    EXPECT_EQ(MRK_Syst_DestroyHandle(handles[7]), MRK_ERR_HANDLE);
    EXPECT_EQ(MRK_View_Stop(handles[7]), MRK_ERR_HANDLE);
    // Slot 7 is the only free one, so its address must come back. That also makes handles[7] valid
    // again for the loop that destroys all 500.
    EXPECT_EQ(MRK_Syst_CreateHandle("/tmp/", 0), handles[7]);

    // Not the start of a slot, outside the table, null.
    MRK_HANDLE inside = static_cast<char*>(handles[0]) + slotSize / 2;
    EXPECT_EQ(MRK_View_Stop(inside), MRK_ERR_HANDLE);
    EXPECT_EQ(MRK_Draw_Paint(inside, 0), MRK_ERR_HANDLE);
    int local = 0;
    EXPECT_EQ(MRK_View_Stop(&local), MRK_ERR_HANDLE);
    EXPECT_EQ(MRK_Syst_DestroyHandle(nullptr), MRK_ERR_HANDLE);

    for (MRK_HANDLE handle : handles)
        EXPECT_EQ(MRK_Syst_DestroyHandle(handle), 0);
    // Every slot free again: the next handle is slot 0.
    MRK_HANDLE first = MRK_Syst_CreateHandle("/tmp/", 0);
    EXPECT_EQ(first, handles[0]);
    MRK_Syst_DestroyHandle(first);
}

TEST(SdkHandles, AWorkFolderThatDoesNotFitGivesNoHandle)
{
    // 1023 characters and the ending null fill 1024 bytes; one more is refused, not cut short.
    const std::string fits(1023, 'a');
    const std::string tooLong(1024, 'a');
    MRK_HANDLE handle = MRK_Syst_CreateHandle(fits.c_str(), 0);
    EXPECT_NE(handle, nullptr);
    MRK_Syst_DestroyHandle(handle);
    EXPECT_EQ(MRK_Syst_CreateHandle(tooLong.c_str(), 0), nullptr);
}

TEST(SdkHandles, VersionAndRunTimeCallback)
{
    MRK_SDK_VERSION version;
    // The fields start non-zero to tell those the call writes or clears from the one it leaves
    // alone.
    version.version = 7;
    version.reserved = 0x12345678u;
    version.zero[0] = version.zero[1] = version.zero[2] = 9;
    EXPECT_EQ(MRK_Syst_GetSDKVersion(&version), 0);
    EXPECT_EQ(version.version, 0x01000000u);
    EXPECT_EQ(version.reserved, 0x12345678u);
    EXPECT_EQ(version.zero[0] | version.zero[1] | version.zero[2], 0u);
    EXPECT_EQ(MRK_Syst_GetSDKVersion(nullptr), MRK_ERR_PARAM);

    ScopedHandle sdk;
    EXPECT_EQ(MRK_Syst_SetRunTimeInfoCB(sdk.handle, nullptr, nullptr), 0);
}
