/*
 * Runs CWaveMerger on small WAV files and checks the joined output or the refusal. A test fills
 * the shared item list through Add, and Run then starts the merge and polls until it ends. Bad
 * requests are turned down by Merge itself, whereas trouble with the inputs appears only in the
 * polled answer. The list keeps growing until a test resets it.
 */
#include "CWaveMerger.h"
#include "WaveTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class WaveMergerTest : public ::testing::Test
{
protected:
    // A canonical WAV of `bytes` PCM bytes.
    std::string Wave(const char* name, const std::string& pcm, std::uint32_t rate = 44100)
    {
        const WaveHeader header = BuildWaveHeader(2, rate, rate * 4, 16, std::uint32_t(pcm.size()));
        return folder.Write(name, std::string(reinterpret_cast<const char*>(header.bytes), 44) + pcm);
    }

    void Add(const std::string& path, int mode, std::int64_t start, std::int64_t end)
    {
        MergeItem& item = items.items[items.count++];
        // The last byte of the field is not written here, so a path that fills it relies on the
        // item's initial state for its end.
        std::strncpy(item.path, path.c_str(), sizeof item.path - 1);
        item.flag = mode;
        item.start = start;
        item.end = end;
    }

    // Runs the merge to its end and answers what GetPercent answered then.
    int Run()
    {
        EXPECT_EQ(merger.Merge(nullptr, &items, nullptr, outputPath.c_str()), 0);
        float percent = 0.0f;
        const int answer = WaitForJobEnd(merger, percent);
        // Failed merges also finish with full progress; only the answer tells them apart.
        EXPECT_EQ(percent, 1.0f);
        return answer;
    }

    // Has to come before outputPath, whose initialiser uses it. The merger, declared last, is
    // destroyed first, while the folder still exists.
    WaveTestFolder folder;
    std::string outputPath = folder.Path("merged.wav");
    MergeItems items;
    CWaveMerger merger;
};

} // namespace

TEST_F(WaveMergerTest, JoinsRangesUnderOneHeader)
{
    const std::string a = Pcm(176400 * 2);
    // Shifted by 1000 bytes so that its sound differs from a's at equal offsets and a mix-up of
    // the inputs shows.
    const std::string b = Pcm(176400 * 3).substr(1000, 176400 * 2);
    Add(Wave("a.wav", a), 1, 0, 1000);
    Add(Wave("b.wav", b), 2, 50, 150); // hundredths of a second
    ASSERT_EQ(Run(), 0);
    const std::string out = WaveTestFolder::Read(outputPath);
    ASSERT_EQ(out.size(), 44u + 2 * 176400u);
    EXPECT_EQ(out.substr(4, 4), Le32(2 * 176400 + 36));
    EXPECT_EQ(out.substr(40, 4), Le32(2 * 176400));
    EXPECT_EQ(out.substr(44, 176400), a.substr(0, 176400));
    // 50 hundredths is half a second, so the second range begins at 176400 / 2 = 88200.
    EXPECT_EQ(out.substr(44 + 176400), b.substr(88200, 176400));
}

TEST_F(WaveMergerTest, FailedMergesLeaveNoOutputAndSayTheyFailed)
{
    const std::string pcm = Pcm(176400);
    const std::string good = Wave("good.wav", pcm);
    const struct
    {
        const char* name;
        std::string second;
        std::int64_t end;
    } cases[] = {
        {"different rates", Wave("slow.wav", pcm.substr(0, 88200), 22050), 1000},
        {"missing input", folder.Path("missing.wav"), 1000},
        {"range past the end", good, 2000},
        {"empty range", good, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        items = MergeItems();
        Add(good, 1, 0, 1000);
        Add(c.second, 1, 0, c.end);
        EXPECT_EQ(Run(), CWaveMerger::kJobFailed);
        EXPECT_TRUE(WaveTestFolder::Read(outputPath).empty());
        // Read answers an empty string for an empty file too, so the listing is what proves the
        // file is absent.
        EXPECT_FALSE(folder.Files().contains("merged.wav"));
    }
}

TEST_F(WaveMergerTest, RefusesBadRequests)
{
    const std::string good = Wave("good.wav", Pcm(4000));
    EXPECT_EQ(merger.Merge(nullptr, &items, nullptr, outputPath.c_str()), CWaveMerger::kBadArgument);
    Add(good, 1, 0, 10);
    EXPECT_EQ(merger.Merge(nullptr, nullptr, nullptr, outputPath.c_str()), CWaveMerger::kBadArgument);
    EXPECT_EQ(merger.Merge(nullptr, &items, nullptr, nullptr), CWaveMerger::kBadArgument);
    EXPECT_EQ(merger.Merge(nullptr, &items, nullptr, ""), CWaveMerger::kBadArgument);
    items.count = kMaxMergeItems + 1;
    EXPECT_EQ(merger.Merge(nullptr, &items, nullptr, outputPath.c_str()), CWaveMerger::kBadArgument);
    // A valid count again, so the next refusal can only come from the path.
    items.count = 1;
    std::memset(items.items[0].path, 'a', kMergePathSize); // no end inside the field
    EXPECT_EQ(merger.Merge(nullptr, &items, nullptr, outputPath.c_str()), CWaveMerger::kBadArgument);
    EXPECT_EQ(merger.GetPercent(nullptr), CWaveMerger::kBadArgument);
    EXPECT_EQ(merger.Init(nullptr), 0);
}
