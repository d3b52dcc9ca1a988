// The edit exports: WAV clips and merges, stream clips, merges and slices,
// their progress through MRK_Edit_GetPercent, and the argument checks.

#include "SdkCanvas.h"
#include "SdkTestHelpers.h"
#include "StreamHeader.h"
#include "TestMedia.h"
#include "WaveTestFiles.h"

#include <gtest/gtest.h>

#include <QDir>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

std::uint32_t Le32At(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

class SdkEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workMade);
        ASSERT_NE(sdk.handle, nullptr);
    }

    // Polls a job to its end (at most 60 s): the last answer, the progress
    // in `percent`.
    int WaitForJob(int kind, float& percent)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int answer = 0;
        percent = 0.0f;
        while ((answer = MRK_Edit_GetPercent(sdk.handle, kind, &percent)) == 0 && percent < 1.0f
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return answer;
    }

    // A clear stream file: the media header, then a transport stream of
    // `seconds` of 25 frames a second with a key frame every 25 frames.
    std::string Stream(const char* name, int seconds)
    {
        return StreamOf(name, {"testsrc=size=160x120:rate=25"},
                        {"-t", QString::number(seconds), "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf",
                         "0"},
                        160, 120);
    }

    // A clear stream file of what FFmpeg makes from `inputs` with the H.264
    // options `encode`, as a transport stream behind the media header.
    std::string StreamOf(const char* name, const QStringList& inputs, const QStringList& encode, int width,
                         int height)
    {
        const QString ts = QString::fromStdString(folder.Path("body.ts"));
        EXPECT_EQ(TestMedia::make(inputs, QStringList(encode) << "-f" << "mpegts", ts), QString());
        StreamHeader header;
        header.systemFormat = StreamHeader::SystemProgramStream;
        header.videoCodec = 0x100;
        header.width = std::uint16_t(width);
        header.height = std::uint16_t(height);
        const auto bytes = header.serialize();
        QFile::remove(ts + ".x");
        return folder.Write(name, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())
                                      + TestMedia::readFile(ts).toStdString());
    }

    // Slices `source` into `pieces` and waits for the job's end: its answer.
    int Slice(const std::string& source, const QString& pieces, int mode, int length)
    {
        MRK_SLICE_CLIP_PARAM slice{mode, length, 2000, 0};
        const int started = MRK_Edit_FastClipSlice(sdk.handle, source.c_str(), pieces.toUtf8().constData(), &slice);
        if (started != 0)
            return started;
        float percent = 0.0f;
        const int answer = WaitForJob(2, percent);
        EXPECT_EQ(percent, 1.0f);
        return answer;
    }

    // What a full inspection finds in the file.
    MRK_MEDIA_INFO Inspect(const std::string& path)
    {
        InfoSeen seen;
        MRK_MEDIA_INFO_REQ request{path.c_str(), 1, 0, &CollectInfo, reinterpret_cast<unsigned long long>(&seen)};
        EXPECT_EQ(MRK_Edit_GetSourceMediaInfor(sdk.handle, &request), 0) << path;
        EXPECT_EQ(seen.calls, 1) << path;
        return seen.info;
    }

    WaveTestFolder folder;
    const std::string work = folder.Path("work") + "/";
    const bool workMade = QDir().mkpath(QString::fromStdString(work));
    ScopedHandle sdk{work.c_str()};
};

// No options, with initValue3 at its documented default of 2000.
MRK_EDIT_PARAM NoEditOptions()
{
    MRK_EDIT_PARAM edit = NoOptions();
    edit.initValue3 = 2000;
    return edit;
}

} // namespace

TEST_F(SdkEditTest, WaveClipsCutWholeSampleFramesUnderOneHeader)
{
    const std::string pcm = Pcm(3 * 176400);
    const std::string source = folder.Write("three.wav", Wave(2, 44100, 16, pcm));
    struct Case
    {
        const char* what;
        int mode;
        unsigned start;
        unsigned end;
        std::size_t from;
        std::size_t length;
    };
    const Case cases[] = {
        {"milliseconds", 1, 1000, 2000, 176400, 176400},
        {"hundredths", 2, 100, 200, 176400, 176400},
        {"3 ms is 529.2 bytes in", 1, 3, 1003, 528, 176400},
    };
    MRK_EDIT_PARAM edit = NoEditOptions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = folder.Path("clip.wav");
        MRK_CLIP_PARAM clip{source.c_str(), nullptr, c.mode, c.start, c.end, 0};
        ASSERT_EQ(MRK_Edit_Clip(sdk.handle, &clip, &edit, out.c_str()), 0);
        float percent = 0.0f;
        ASSERT_EQ(WaitForJob(2, percent), 0);
        EXPECT_EQ(percent, 1.0f);
        const std::string written = WaveTestFolder::Read(out);
        ASSERT_EQ(written.size(), 44 + c.length);
        EXPECT_EQ(Le32At(written, 4), 36 + c.length);
        EXPECT_EQ(Le32At(written, 40), c.length);
        EXPECT_TRUE(written.substr(44) == pcm.substr(c.from, c.length));
    }
}

TEST_F(SdkEditTest, WaveMergesJoinUnderOneHeaderOrFailWithoutOutput)
{
    const std::string first = Pcm(176400);
    const std::string second = Pcm(176400 + 4).substr(4);
    const std::string a = folder.Write("a.wav", Wave(2, 44100, 16, first));
    const std::string b = folder.Write("b.wav", Wave(2, 44100, 16, second));
    const std::string slow = folder.Write("slow.wav", Wave(2, 22050, 16, Pcm(88200)));
    MRK_EDIT_PARAM edit = NoEditOptions();
    auto list = [](const std::string& one, const std::string& two) {
        MRK_MERGE_LIST merge{};
        merge.count = 2;
        merge.items[0] = MRK_MERGE_ITEM{one.c_str(), nullptr, 1, 0, 1000, 0};
        merge.items[1] = MRK_MERGE_ITEM{two.c_str(), nullptr, 1, 0, 1000, 0};
        return merge;
    };

    const std::string joined = folder.Path("joined.wav");
    MRK_MERGE_LIST both = list(a, b);
    ASSERT_EQ(MRK_Edit_Merger(sdk.handle, &both, &edit, joined.c_str()), 0);
    float percent = 0.0f;
    ASSERT_EQ(WaitForJob(3, percent), 0);
    EXPECT_EQ(percent, 1.0f);
    const std::string written = WaveTestFolder::Read(joined);
    ASSERT_EQ(written.size(), 44u + 352800u);
    EXPECT_EQ(Le32At(written, 4), 36u + 352800u);
    EXPECT_TRUE(written.substr(44) == first + second);

    // Different rates: no output, and the end is reported as a failure.
    const std::string mixed = folder.Path("mixed.wav");
    MRK_MERGE_LIST unlike = list(a, slow);
    ASSERT_EQ(MRK_Edit_Merger(sdk.handle, &unlike, &edit, mixed.c_str()), 0);
    EXPECT_EQ(WaitForJob(3, percent), MRK_ERR_RUN);
    EXPECT_EQ(percent, 1.0f);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(mixed)));
}

TEST_F(SdkEditTest, RequestsAreCheckedBeforeAnyJobStarts)
{
    const std::string wave = folder.Write("a.wav", Wave(2, 44100, 16, Pcm(17640)));
    const std::string stream = Stream("s.ps", 2);
    const std::string longPath = "/tmp/" + std::string(508, 'p');
    MRK_EDIT_PARAM edit = NoEditOptions();
    float percent = 0.0f;
    MRK_CLIP_PARAM clip{wave.c_str(), nullptr, 1, 0, 10, 0};
    MRK_CLIP_PARAM badMode = clip;
    badMode.mode = 3;
    MRK_CLIP_PARAM picture = clip;
    const std::string png = folder.Path("p.png");
    QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(png));
    picture.srcPath = png.c_str();
    MRK_MERGE_LIST mixed{};
    mixed.count = 2;
    mixed.items[0] = MRK_MERGE_ITEM{wave.c_str(), nullptr, 1, 0, 10, 0};
    mixed.items[1] = MRK_MERGE_ITEM{stream.c_str(), nullptr, 1, 0, 10, 0};
    MRK_MERGE_LIST eleven{};
    eleven.count = 11;
    eleven.items[0].path = wave.c_str();
    MRK_SLICE_CLIP_PARAM slice{1, 1, 2000, 0};
    struct Case
    {
        const char* what;
        int answer;
        int expected;
    };
    const Case cases[] = {
        {"progress of kind 5", MRK_Edit_GetPercent(sdk.handle, 5, &percent), MRK_ERR_PARAM},
        {"progress into null", MRK_Edit_GetPercent(sdk.handle, 2, nullptr), MRK_ERR_PARAM},
        {"a 513-character output path", MRK_Edit_Clip(sdk.handle, &clip, &edit, longPath.c_str()), MRK_ERR_PARAM},
        {"clip mode 3", MRK_Edit_Clip(sdk.handle, &badMode, &edit, "/tmp/x.wav"), MRK_ERR_NOT_SUPPORTED},
        {"clip of a picture", MRK_Edit_Clip(sdk.handle, &picture, &edit, "/tmp/x.wav"), MRK_ERR_NOT_SUPPORTED},
        {"merge of sound and video", MRK_Edit_Merger(sdk.handle, &mixed, &edit, "/tmp/x.wav"),
         MRK_ERR_NOT_SUPPORTED},
        {"merge of eleven", MRK_Edit_Merger(sdk.handle, &eleven, &edit, "/tmp/x.wav"), MRK_ERR_PARAM},
        {"merge into a 513-character path", MRK_Edit_Merger(sdk.handle, &mixed, &edit, longPath.c_str()),
         MRK_ERR_PARAM},
        {"slice of a missing file", MRK_Edit_FastClipSlice(sdk.handle, "/tmp/none.ps", "/tmp", &slice),
         MRK_ERR_NOT_SUPPORTED},
        {"slice into null", MRK_Edit_FastClipSlice(sdk.handle, stream.c_str(), "/tmp", nullptr), MRK_ERR_PARAM},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.what;
}

// A job never writes over its own source: an output that names one of the
// inputs, by the same path, by another path or through a link, is refused
// before anything is opened, and the source keeps its bytes.
TEST_F(SdkEditTest, AnOutputThatIsAnInputIsRefusedAndTheSourceKeepsItsBytes)
{
    const std::string sound = Wave(2, 44100, 16, Pcm(176400));
    const std::string stream = WaveTestFolder::Read(Stream("made.ps", 2));
    enum Job
    {
        kClip,
        kMerge,
        kConversion
    };
    const struct
    {
        const char* what;
        Job job;
        bool sound;
    } jobs[] = {
        {"sound clip", kClip, true},   {"stream clip", kClip, false},         {"sound merge", kMerge, true},
        {"stream merge", kMerge, false}, {"stream conversion", kConversion, false},
    };
    enum Way
    {
        kSamePath,
        kRelativePath,
        kSymbolicLink,
        kHardLink
    };
    const struct
    {
        const char* what;
        Way way;
    } ways[] = {
        {"by the same path", kSamePath},
        {"by a relative path", kRelativePath},
        {"through a symbolic link", kSymbolicLink},
        {"through a hard link", kHardLink},
    };
    MRK_EDIT_PARAM edit = NoEditOptions();
    for (const auto& job : jobs) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(job.what) + " " + way.what);
            const std::string bytes = job.sound ? sound : stream;
            const std::string suffix = job.sound ? ".wav" : ".ps";
            const std::string first = folder.Write(("first" + suffix).c_str(), bytes);
            // The output lands on this one, the merges' second input.
            const std::string source = folder.Write(("source" + suffix).c_str(), bytes);
            std::string output = source;
            if (way.way == kRelativePath) {
                output = QDir::current().relativeFilePath(QString::fromStdString(source)).toStdString();
                ASSERT_NE(output.front(), '/');
            } else if (way.way != kSamePath) {
                output = folder.Path(("link" + suffix).c_str());
                QFile::remove(QString::fromStdString(output));
                const bool linked = way.way == kSymbolicLink
                    ? QFile::link(QString::fromStdString(source), QString::fromStdString(output))
                    : ::link(source.c_str(), output.c_str()) == 0;
                ASSERT_TRUE(linked);
            }
            // Milliseconds for sound, frame numbers for a stream.
            const int mode = job.sound ? 1 : 2;
            int answer = 0;
            int kind = 2;
            if (job.job == kClip) {
                MRK_CLIP_PARAM clip{source.c_str(), nullptr, mode, 0, 25, 0};
                answer = MRK_Edit_Clip(sdk.handle, &clip, &edit, output.c_str());
            } else if (job.job == kMerge) {
                MRK_MERGE_LIST list{};
                list.count = 2;
                list.items[0] = MRK_MERGE_ITEM{first.c_str(), nullptr, mode, 0, 25, 0};
                list.items[1] = MRK_MERGE_ITEM{source.c_str(), nullptr, mode, 0, 25, 0};
                answer = MRK_Edit_Merger(sdk.handle, &list, &edit, output.c_str());
                kind = 3;
            } else {
                MRK_TRANS_SOURCE request{source.c_str(), nullptr};
                answer = MRK_Edit_TransFormat(sdk.handle, &request, &edit, 2, output.c_str());
                kind = 1;
            }
            EXPECT_EQ(answer, MRK_ERR_PARAM);
            if (answer == 0) {
                float percent = 0.0f;
                WaitForJob(kind, percent);
            }
            const std::string kept = WaveTestFolder::Read(source);
            EXPECT_TRUE(kept == bytes) << "the source holds " << kept.size() << " of " << bytes.size() << " bytes";
            EXPECT_TRUE(WaveTestFolder::Read(first) == bytes);
        }
    }
}

// A job that fails removes its output only when it opened it itself: what
// stood at the output path and could not be opened stays.
TEST_F(SdkEditTest, AFailedJobLeavesAnOutputPathItNeverOpened)
{
    const std::string sound = folder.Write("a.wav", Wave(2, 44100, 16, Pcm(176400)));
    const std::string stream = Stream("a.ps", 2);
    const struct
    {
        const char* what;
        bool merge;
        const std::string& source;
        int mode;
    } cases[] = {
        {"sound clip", false, sound, 1},
        {"stream clip", false, stream, 2},
        {"sound merge", true, sound, 1},
        {"stream merge", true, stream, 2},
    };
    MRK_EDIT_PARAM edit = NoEditOptions();
    // A folder where the output should go: no job can open it as a file.
    const QString taken = QString::fromStdString(folder.Path("taken"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(taken));
        const std::string output = taken.toStdString();
        int answer = 0;
        if (c.merge) {
            MRK_MERGE_LIST list{};
            list.count = 2;
            list.items[0] = MRK_MERGE_ITEM{c.source.c_str(), nullptr, c.mode, 0, 25, 0};
            list.items[1] = list.items[0];
            answer = MRK_Edit_Merger(sdk.handle, &list, &edit, output.c_str());
        } else {
            MRK_CLIP_PARAM clip{c.source.c_str(), nullptr, c.mode, 0, 25, 0};
            answer = MRK_Edit_Clip(sdk.handle, &clip, &edit, output.c_str());
        }
        ASSERT_EQ(answer, 0);
        float percent = 0.0f;
        EXPECT_EQ(WaitForJob(c.merge ? 3 : 2, percent), MRK_ERR_RUN);
        EXPECT_EQ(percent, 1.0f);
        EXPECT_TRUE(QFileInfo(taken).isDir());
    }
}

TEST_F(SdkEditTest, StreamClipsKeepTheIndexRangeAndPlay)
{
    const std::string source = Stream("a.ps", 4); // 100 frames, keys at 0, 25, 50, 75
    MRK_EDIT_PARAM edit = NoEditOptions();
    struct Case
    {
        const char* what;
        int precise;
        unsigned start;
        unsigned end;
        int frames;
    };
    const Case cases[] = {
        // The entries around 30 and 60 are 25 and 75.
        {"fast clip", 0, 30, 60, 50},
        // From a key frame up to just before the next one: one middle piece.
        {"precise clip on key frames", 1, 25, 49, 25},
        // The next key frame is the last entry: the tail is cut frame by frame.
        {"precise clip with a tail piece", 1, 25, 74, 50},
        {"fast clip past the last entry", 0, 60, 500, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = folder.Path("cut.ps");
        QFile::remove(QString::fromStdString(out));
        edit.precise = c.precise;
        MRK_CLIP_PARAM clip{source.c_str(), nullptr, 2, c.start, c.end, 0};
        ASSERT_EQ(MRK_Edit_Clip(sdk.handle, &clip, &edit, out.c_str()), 0);
        float percent = 0.0f;
        ASSERT_EQ(WaitForJob(2, percent), 0);
        EXPECT_EQ(percent, 1.0f);
        const MRK_MEDIA_INFO info = Inspect(out);
        EXPECT_EQ(info.videoCount, 1u);
        EXPECT_EQ(info.frameCount, c.frames);
    }
    // No piece was left in the work folder.
    EXPECT_TRUE(QDir(QString::fromStdString(work)).entryList(QDir::Files).isEmpty());
}

TEST_F(SdkEditTest, APreciseClipThatNeedsAHeadPieceFailsAndSaysSo)
{
    const std::string source = Stream("a.ps", 4);
    MRK_EDIT_PARAM edit = NoEditOptions();
    edit.precise = 1;
    const std::string out = folder.Path("cut.ps");
    MRK_CLIP_PARAM clip{source.c_str(), nullptr, 2, 30, 60, 0};
    ASSERT_EQ(MRK_Edit_Clip(sdk.handle, &clip, &edit, out.c_str()), 0);
    float percent = 0.0f;
    EXPECT_EQ(WaitForJob(2, percent), MRK_ERR_RUN);
    EXPECT_EQ(percent, 1.0f);
    // The head piece runs from 30 to the next entry, 50, in the work folder.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(work + "a_framenum_30_50_1.ps")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
}

TEST_F(SdkEditTest, StreamMergesJoinTheRangesOfEveryInput)
{
    const std::string a = Stream("a.ps", 2);
    const std::string b = Stream("b.ps", 2);
    MRK_EDIT_PARAM edit = NoEditOptions();
    MRK_MERGE_LIST list{};
    list.count = 2;
    list.items[0] = MRK_MERGE_ITEM{a.c_str(), nullptr, 2, 0, 500, 0};
    list.items[1] = MRK_MERGE_ITEM{b.c_str(), nullptr, 2, 25, 500, 0};
    const std::string out = folder.Path("joined.ps");
    ASSERT_EQ(MRK_Edit_Merger(sdk.handle, &list, &edit, out.c_str()), 0);
    float percent = 0.0f;
    ASSERT_EQ(WaitForJob(3, percent), 0);
    EXPECT_EQ(percent, 1.0f);
    const MRK_MEDIA_INFO info = Inspect(out);
    EXPECT_EQ(info.frameCount, 75);
}

// A merge cut at key frames reads an input's index only as far as its range
// needs (to the first key frame of a whole piece); what it writes is what a
// merge given each input's whole index writes.
TEST_F(SdkEditTest, KeyFrameMergesWithoutAnIndexWriteWhatMergesWithTheWholeIndexWrite)
{
    const std::string inputs[] = {Stream("a.ps", 4), Stream("b.ps", 4)};
    std::string tables[2];
    MRK_MEDIA_INFO infos[2];
    for (int i = 0; i < 2; ++i) {
        infos[i] = Inspect(inputs[i]);
        ASSERT_NE(infos[i].indexTable, nullptr);
        tables[i].assign(static_cast<const char*>(infos[i].indexTable), infos[i].indexLength);
    }
    for (int i = 0; i < 2; ++i)
        infos[i].indexTable = tables[i].data();
    struct Range
    {
        unsigned start;
        unsigned end;
    };
    MRK_EDIT_PARAM edit = NoEditOptions();
    for (const Range& range : {Range{0, 0x7fffffff}, Range{25, 60}, Range{30, 40}, Range{0, 100}}) {
        SCOPED_TRACE(std::to_string(range.start) + "-" + std::to_string(range.end));
        std::string written[2];
        for (int given = 0; given < 2; ++given) {
            MRK_MERGE_LIST list{};
            list.count = 2;
            for (int i = 0; i < 2; ++i)
                list.items[i] = MRK_MERGE_ITEM{inputs[i].c_str(), given ? &infos[i] : nullptr, 2, range.start,
                                               range.end, 0};
            const std::string out = folder.Path(given ? "given.ps" : "found.ps");
            ASSERT_EQ(MRK_Edit_Merger(sdk.handle, &list, &edit, out.c_str()), 0);
            float percent = 0.0f;
            ASSERT_EQ(WaitForJob(3, percent), 0);
            written[given] = TestMedia::readFile(QString::fromStdString(out)).toStdString();
        }
        EXPECT_FALSE(written[0].empty());
        EXPECT_TRUE(written[0] == written[1]) << written[0].size() << " and " << written[1].size() << " bytes";
    }
}

TEST_F(SdkEditTest, SlicesByTimeHaveTheAskedLengthEach)
{
    // Key frames every second: a piece runs to the first one past a minute.
    const std::string source = Stream("base.ps", 183);
    const QString pieces = QString::fromStdString(folder.Path("pieces"));
    ASSERT_TRUE(QDir().mkpath(pieces));
    MRK_SLICE_CLIP_PARAM slice{1, 1, 2000, 0};
    ASSERT_EQ(MRK_Edit_FastClipSlice(sdk.handle, source.c_str(), pieces.toUtf8().constData(), &slice), 0);
    float percent = 0.0f;
    // Slices report through the edit job kinds too.
    ASSERT_EQ(WaitForJob(2, percent), 0);
    const QStringList names = QDir(pieces).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 3) << names.join(",").toStdString();
    EXPECT_EQ(names[0].toStdString(), "base_000000_000101.mp4");
    EXPECT_EQ(names[1].toStdString(), "base_000101_000202.mp4");
    EXPECT_EQ(names[2].toStdString(), "base_000202_000302.mp4");
    for (const QString& name : names) {
        const MRK_MEDIA_INFO info = Inspect((pieces + "/" + name).toStdString());
        EXPECT_EQ(info.frameCount, 1525) << name.toStdString();
    }
}

// Wall times have whole seconds: with a key frame every 0.2 s and every
// 0.2 s of stream larger than the limit, ten pieces start and end within the
// same few seconds. Each keeps a file of its own.
TEST_F(SdkEditTest, SlicesWithinOneSecondKeepEveryPieceUnderItsOwnName)
{
    const std::string source =
        StreamOf("base.ps", {"testsrc=size=640x480:rate=25"},
                 {"-vf", "noise=alls=20:allf=t", "-t", "2", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "20",
                  "-g", "5", "-bf", "0"},
                 640, 480);
    auto streamBytes = [](const QString& folder) {
        qint64 total = 0;
        for (const QFileInfo& piece : QDir(folder).entryInfoList(QDir::Files))
            total += piece.size() - 40;  // each piece starts with the stream header
        return total;
    };
    // The whole stream as one piece: what the pieces must add up to.
    const QString whole = QString::fromStdString(folder.Path("whole"));
    ASSERT_TRUE(QDir().mkpath(whole));
    ASSERT_EQ(Slice(source, whole, 2, 100), 0);
    ASSERT_EQ(QDir(whole).entryList(QDir::Files).size(), 1);
    const qint64 expected = streamBytes(whole);

    const QString pieces = QString::fromStdString(folder.Path("pieces"));
    ASSERT_TRUE(QDir().mkpath(pieces));
    // Files already there under the first piece's names, open and final,
    // stay as they were.
    const std::string mine = "not a piece";
    for (const char* name : {"pieces/base_000000", "pieces/base_000000_000000.mp4"})
        folder.Write(name, mine);
    ASSERT_EQ(Slice(source, pieces, 2, 1), 0);
    QStringList names = QDir(pieces).entryList(QDir::Files, QDir::Name);
    for (const char* name : {"base_000000", "base_000000_000000.mp4"}) {
        EXPECT_TRUE(WaveTestFolder::Read(folder.Path((std::string("pieces/") + name).c_str())) == mine) << name;
        names.removeOne(name);
        QFile::remove(pieces + "/" + name);
    }
    EXPECT_EQ(names.size(), 10) << names.join(",").toStdString();
    for (const QString& name : names)
        EXPECT_TRUE(name.startsWith("base_") && name.endsWith(".mp4")) << name.toStdString();
    EXPECT_EQ(names.count("base_000000_000000_2.mp4"), 1) << names.join(",").toStdString();
    EXPECT_EQ(names.count("base_000001_000001_5.mp4"), 1) << names.join(",").toStdString();
    EXPECT_EQ(streamBytes(pieces), expected);
}

// The cut comes at the first key frame past the limit: a piece that has
// reached it exactly goes on.
TEST_F(SdkEditTest, ASliceByTimeCutsOnlyPastTheLimit)
{
    struct Case
    {
        const char* what;
        int afterFirstMs;  // added to every frame's time but the first
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"a key frame exactly one minute in", 0, "base_000000_000101.mp4", "base_000101_000101.mp4"},
        {"a key frame one minute and 1 ms in", 1, "base_000000_000100.mp4", "base_000100_000101.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One key frame a second for 62 seconds.
        const std::string source = StreamOf(
            "base.ps", {"testsrc=size=160x120:rate=1"},
            {"-t", "62", "-vf", QString("settb=1/1000,setpts=N*1000+gt(N\\,0)*%1").arg(c.afterFirstMs), "-fps_mode",
             "passthrough", "-enc_time_base", "1/1000", "-c:v", "libx264", "-preset", "ultrafast", "-g", "1", "-bf",
             "0"},
            160, 120);
        const QString pieces = QString::fromStdString(folder.Path("pieces"));
        QDir(pieces).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pieces));
        ASSERT_EQ(Slice(source, pieces, 1, 1), 0);
        const QStringList names = QDir(pieces).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(names.size(), 2) << names.join(",").toStdString();
        EXPECT_EQ(names[0].toStdString(), c.first);
        EXPECT_EQ(names[1].toStdString(), c.second);
    }
}

// A failed slice leaves nothing behind on its handle's edit job.
TEST_F(SdkEditTest, ASliceAfterAFailedOneOnTheSameHandleSucceeds)
{
    const std::string source = Stream("base.ps", 3);
    EXPECT_EQ(Slice(source, QString::fromStdString(folder.Path("missing/folder")), 2, 1), MRK_ERR_RUN);
    const QString pieces = QString::fromStdString(folder.Path("pieces"));
    ASSERT_TRUE(QDir().mkpath(pieces));
    EXPECT_EQ(Slice(source, pieces, 2, 1), 0);
    EXPECT_EQ(QDir(pieces).entryList(QDir::Files), QStringList{"base_000000_000002.mp4"});
}

// A handle destroyed while its jobs run stops them instead of waiting for
// their ends.
TEST_F(SdkEditTest, DestroyingAHandleStopsItsRunningJobs)
{
    const std::string source = Stream("long.ps", 180);
    const QString pieces = QString::fromStdString(folder.Path("pieces"));
    ASSERT_TRUE(QDir().mkpath(pieces));
    MRK_HANDLE handle = MRK_Syst_CreateHandle(work.c_str(), 0);
    ASSERT_NE(handle, nullptr);
    MRK_SLICE_CLIP_PARAM slice{2, 1, 2000, 0};
    ASSERT_EQ(MRK_Edit_FastClipSlice(handle, source.c_str(), pieces.toUtf8().constData(), &slice), 0);
    MRK_SLICE_CLIP_PARAM again{2, 1, 2000, 0};
    EXPECT_EQ(MRK_Edit_FastClipSlice(handle, source.c_str(), pieces.toUtf8().constData(), &again), MRK_ERR_BUSY);
    EXPECT_EQ(MRK_Syst_DestroyHandle(handle), 0);
}
