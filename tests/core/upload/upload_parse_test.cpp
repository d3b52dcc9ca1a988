// Upload tasks parsed into jobs: one fixture per parser, compared with the
// expected job lists (see uploadfixtures::describe for the line format).
#include "UploadParseFixture.h"
#include "CHttpClient.h"

#include "QtWait.h"
#include "TarnetCapture.h"
#include "upload/ParseUploadPicTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace uploadfixtures;
using Brannock::clsVertex;
using markfile::rect;

namespace {

// Builds an OCR page with one group and one tag that holds a sub-tag for each value, in the order
// given. The text goes into SubTagValue, whereas blendPage names its items in SubTagDescript.
Brannock::clsPropertyPage textPage(const std::vector<std::string>& values)
{
    Brannock::clsPropertyPage page = markfile::page("OCR");
    Brannock::clsTagGroup group;
    Brannock::clsTag tag;
    tag.TagDescript = "文字内容";
    for (const std::string& value : values) {
        Brannock::clsSubTag sub;
        sub.SubTagValue = value;
        tag.SubTags.push_back(sub);
    }
    group.Tags.push_back(tag);
    page.TagGroups.push_back(group);
    return page;
}

// Lays out three levels of names: the page carries the first, its single tag the second and the
// sub-tags the third. The parser has to match them against labels, tags and items made beforehand.
Brannock::clsPropertyPage blendPage(const std::string& top, const std::string& tagName,
                                    const std::vector<std::string>& items)
{
    Brannock::clsPropertyPage page = markfile::page(top);
    Brannock::clsTagGroup group;
    Brannock::clsTag tag;
    tag.TagDescript = tagName;
    for (const std::string& item : items) {
        Brannock::clsSubTag sub;
        sub.SubTagDescript = item;
        tag.SubTags.push_back(sub);
    }
    group.Tags.push_back(tag);
    page.TagGroups.push_back(group);
    return page;
}

// The id of the set's tag "无目标", which the platform gave it when it was made.
std::string noTargetOf(int dataSetId)
{
    // The id is known only to the platform, so it is looked up by name at the time the expected
    // lines are built. A set without the label gives an empty id.
    std::vector<_BasicTag_> labels;
    EXPECT_EQ(0, CHttpClient::getInstance()->GetLabelListAPI(dataSetId, labels));
    for (const _BasicTag_& label : labels) {
        if (label.tagName == "无目标")
            return label.tagID;
    }
    return std::string();
}

// In the expected lines below, the pair after the file name is 0/0 for a usable job and 1 with the
// reason for a refused one. A size of 0x0 means that no size was taken from the file.
class UploadParseTest : public UploadParseFixture
{
};

// The folder walk lists what the folder's own listing gives: pictures by
// their name patterns (case ignored), no hidden files, folders or broken
// links, in name order with case counting; then the sub-folders, hidden
// ones aside, in name order ignoring case.
TEST_F(UploadParseTest, TheFolderWalkListsAFoldersPicturesInNameOrderThenItsSubFolders)
{
    const std::string top = folder() + "walk/";
    // Several names test one rule each: dir.jpg is a folder with a picture's suffix, which must be
    // walked and not listed, and .h is a hidden folder whose picture must not turn up.
    for (const char* name : {"b.jpg", "B.jpg", "a.png", "A.JPG", "10.jpg", "2.jpg", "猫.jpg", "_x.jpeg",
                             ".hidden.jpg", "notes.txt", "dir.jpg/in.jpg", "Sub/z.bmp", ".h/x.jpg"})
        writeBytes(top + name, "x");
    ASSERT_TRUE(QFile::link(QString::fromStdString(top + "a.png"), QString::fromStdString(top + "link.jpg")));
    // gone.jpg is never written, so this link has no target and is left out, while link.jpg leads
    // to a real file and is listed under its own name.
    ASSERT_TRUE(QFile::link(QString::fromStdString(top + "gone.jpg"), QString::fromStdString(top + "broken.jpg")));
    QStringList files;
    m_parser->getFolderFiles(0, DATASET_DETECTION, QString::fromStdString(folder() + "walk"), &files);
    QStringList names;
    // The list holds two entries for a picture, its name and then its folder, hence the step of
    // two.
    for (int i = 0; i + 1 < files.size(); i += 2) {
        names << files.at(i);
        // The file's folder, its path that folder followed by its name.
        EXPECT_TRUE(files.at(i + 1).endsWith(QLatin1Char('/'))) << files.at(i + 1).toStdString();
        EXPECT_TRUE(QFileInfo(files.at(i + 1) + files.at(i)).isFile()) << files.at(i).toStdString();
    }
    // Names compare as text, so 10 comes before 2, and _ stands between the capitals and the small
    // letters. The sub-folders ignore case: dir.jpg comes before Sub, where a comparison by bytes
    // would put the capital S first.
    EXPECT_EQ(names, (QStringList{"10.jpg", "2.jpg", "A.JPG", "B.jpg", "_x.jpeg", "a.png", "b.jpg", "link.jpg",
                                  "猫.jpg", "in.jpg", "z.bmp"}));
}

TEST_F(UploadParseTest, DetectionMarksBecomeBoxesAndTheirFaultsReasons)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    const std::string car = addLabel(set.dataSetID, "car");
    const std::string bus = addLabel(set.dataSetID, "bus");
    for (const char* name : {"a.jpg", "b.jpg", "d.jpg", "f.jpg"})
        writePicture(media(name), 200, 100);
    writePicture(media("c.png"), 64, 64, true);
    writePicture(media("e.jpg"), 64, 64);
    // This picture exists, but outside what media() names, so the frame ../x.jpg is not refused
    // for want of a file on disk.
    writePicture(folder() + "x.jpg", 64, 64);
    // The marks are fractions of the sides. On 200 x 100 the second mark of a.jpg is 0.04 * 100 =
    // 4 pixels high and too small, while the 8-pixel widths in f.jpg pass. d.jpg carries mark type
    // 2, which this set does not take, and the label in e.jpg differs from car by a capital and a
    // blank.
    markfile::write(media("Result/marks.json"),
                    markfile::pictures({
                        {"a.jpg", {markfile::box(1, 1, rect(0.1f, 0.1f, 0.5f, 0.5f), {"car"}),
                                   markfile::box(2, 1, rect(0.6f, 0.1f, 0.9f, 0.14f), {"car"})}},
                        {"b.jpg", {markfile::box(1, 1, rect(0.1f, 0.1f, 0.5f, 0.5f), {"car"}),
                                   markfile::box(2, 1, rect(0.2f, 0.2f, 0.6f, 0.6f), {"无目标"}),
                                   markfile::box(3, 1, rect(0.1f, 0.1f, 0.5f, 0.5f), {"car"})}},
                        {"c.png", {markfile::box(1, 1, rect(0.1f, 0.1f, 0.5f, 0.5f), {"car"})}},
                        {"d.jpg", {markfile::box(1, 2, rect(0.1f, 0.1f, 0.5f, 0.5f), {"car"})}},
                        {"e.jpg", {markfile::box(1, 1, rect(0.1f, 0.1f, 0.9f, 0.9f), {"Car "})}},
                        {"f.jpg", {markfile::box(1, 1, rect(-0.5f, 0.0f, 0.04f, 2.0f), {"car"}),
                                   markfile::box(2, 1, rect(0.5f, 0.5f, 0.54f, 0.6f), {"car", "bus"})}},
                        {"g.jpg", {}},
                        {"../x.jpg", {markfile::box(1, 1, rect(0.1f, 0.1f, 0.5f, 0.5f), {"car"})}},
                    }));
    // The jobs come in name order, not in the order of the frames above. a.jpg keeps its good mark
    // although it is refused. In b.jpg the no-target mark replaces the others and covers the
    // picture. In f.jpg values outside 0 to 1 are clamped, and of the tags car and bus the last
    // one counts.
    const std::vector<std::string> expected = {
        "../x.jpg 1/6 k4 0x0",
        "a.jpg 1/9 k4 200x100 [" + car + " t1 20,10,100,50]",
        "b.jpg 0/0 k4 200x100 [" + noTargetOf(set.dataSetID) + " t1 0,0,200,100]",
        "c.png 1/4 k4 0x0",
        "d.jpg 1/19 k4 200x100",
        "e.jpg 1/10 k4 64x64",
        "f.jpg 0/0 k4 200x100 [" + car + " t1 0,0,8,100] [" + bus + " t1 100,50,108,60]",
        "g.jpg 1/6 k4 0x0",
    };
    EXPECT_EQ(describeAll(parse(markTask(set, media("Result/marks.json")))), expected);
    // Log lines may come in after parse() has returned, so they are awaited for up to two seconds
    // and not read at once.
    TALVERO_WAIT_TRUE(m_log->contains("[PicNotLegal]" + media("c.png") + " image.load failed"), 2000);
    TALVERO_WAIT_TRUE(m_log->contains("ParseUploadPicTask::parseCheckPic"), 2000);
    TALVERO_WAIT_TRUE(m_log->contains("[PicNotLegal]" + media("a.jpg") + " Mark Region Not Legal"), 2000);
    TALVERO_WAIT_TRUE(m_log->contains("[PicNotLegal]" + media("e.jpg") + " Tag Not Exist"), 2000);
}

TEST_F(UploadParseTest, QuadrilateralDataSetsTakeQuadrilateralsAndACoveringNoTargetMark)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    // The mark type belongs to the set and decides what is accepted: in the detection test above,
    // a mark of type 2 is refused with 19.
    m_store->setDataSetMarkType(set.dataSetID, MARKTYPE_QUAD);
    const std::string car = addLabel(set.dataSetID, "car");
    writePicture(media("q.jpg"), 100, 50);
    writePicture(media("r.jpg"), 100, 50);
    writePicture(media("s.jpg"), 100, 50);
    // q.jpg runs counter-clockwise and is turned round, and r.jpg repeats a corner and gets 14.
    // s.jpg has only three points, but for the no-target label the shape drawn does not matter:
    // the job gets the four corners of the picture.
    markfile::write(media("Result/q.json"),
                    markfile::pictures({
                        {"q.jpg", {markfile::box(1, 2, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {"car"})}},
                        {"r.jpg", {markfile::box(1, 2, {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, {"car"})}},
                        {"s.jpg", {markfile::box(1, 2, {{0.5f, 0.0f}, {1.0f, 0.5f}, {0.5f, 1.0f}}, {"无目标"})}},
                    }));
    const std::vector<std::string> expected = {
        "q.jpg 0/0 k4 100x50 [" + car + " t2 (100 0 100 50 0 50 0 0)]",
        "r.jpg 1/14 k4 100x50",
        "s.jpg 0/0 k4 100x50 [" + noTargetOf(set.dataSetID) + " t2 (0 0 100 0 100 50 0 50)]",
    };
    EXPECT_EQ(describeAll(parse(markTask(set, media("Result/q.json")))), expected);
}

TEST_F(UploadParseTest, ThreeLevelMixedMarksCarryTheirSecondAndThirdLevelTags)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_BLEND, BIRD_TYPE_BLEND);
    // Each level is created with the ids of the levels above it, so the order of these three calls
    // is fixed.
    const std::string top = addLabel(set.dataSetID, "vehicle");
    const std::string color = addTag(set.dataSetID, BIRD_TYPE_BLEND, "color", top);
    const std::string red = addItem(set.dataSetID, BIRD_TYPE_BLEND, "red", top, color);
    writePicture(media("m1.jpg"), 100, 100);
    writePicture(media("m2.jpg"), 100, 100);
    // The boxes carry no tag names of their own here; the label comes from the property page. Both
    // boxes are alike but for the item, so the missing blue alone refuses m2.jpg.
    Brannock::clsTarget known = markfile::box(1, 1, rect(0.1f, 0.1f, 0.5f, 0.5f));
    known.PropertyPages.push_back(blendPage("vehicle", "color", {"red"}));
    Brannock::clsTarget unknown = markfile::box(1, 1, rect(0.1f, 0.1f, 0.5f, 0.5f));
    unknown.PropertyPages.push_back(blendPage("vehicle", "color", {"blue"}));
    markfile::write(media("Result/m.json"), markfile::pictures({{"m1.jpg", {known}}, {"m2.jpg", {unknown}}}));
    const std::vector<std::string> expected = {
        "m1.jpg 0/0 k3 100x100 [" + top + " t1 10,10,50,50 " + color + ":" + red + ",]",
        "m2.jpg 1/10 k3 100x100",
    };
    EXPECT_EQ(describeAll(parse(markTask(set, media("Result/m.json")))), expected);
}

TEST_F(UploadParseTest, OcrMarksCarryTheirTextAndRefuseEmptyTexts)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_OCR, BIRD_TYPE_NONE);
    writePicture(media("o1.jpg"), 400, 300);
    writePicture(media("o2.jpg"), 32, 32);
    Brannock::clsTarget plate = markfile::box(1, 1, rect(0.1f, 0.1f, 0.5f, 0.5f));
    // Of several values the last one is the text of the mark, so the first must not show up in the
    // job.
    plate.PropertyPages.push_back(textPage({"ignored", "粤B12345"}));
    Brannock::clsTarget clamped = markfile::box(1, 1, rect(-0.5f, 0.0f, 0.25f, 0.5f));
    clamped.PropertyPages.push_back(textPage({"A·B"}));
    // Without a page the mark has no text, which refuses the whole picture with 10.
    Brannock::clsTarget silent = markfile::box(2, 1, rect(0.5f, 0.5f, 0.9f, 0.9f));
    markfile::write(media("Result/o.json"), markfile::pictures({{"o1.jpg", {plate}}, {"o2.jpg", {clamped, silent}}}));
    // A rectangle is written as four corners, clockwise from the top left: 0.1 * 400 = 40 and 0.1
    // * 300 = 30. Fractions of a pixel are cut off, as 0.9 * 32 = 28.8 gives 28. The refused job
    // still lists both marks, the silent one with an empty text.
    const std::vector<std::string> expected = {
        "o1.jpg 0/0 k6 400x300 <粤B12345 (40 30 200 30 200 150 40 150)>",
        "o2.jpg 1/10 k6 32x32 <A·B (0 0 8 0 8 16 0 16)> < (16 16 28 16 28 28 16 28)>",
    };
    EXPECT_EQ(describeAll(parse(markTask(set, media("Result/o.json")))), expected);
}

TEST_F(UploadParseTest, VideoBehaviourChannelsBecomeOneJobEachWithFreshBoxes)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE);
    Brannock::clsCalibInfo info;
    // The two paths use different separators and lead to folders that do not exist here, since
    // only the file name is to be kept. Neither clip is written to disk, and both jobs still come
    // out as 0/0.
    for (const char* path : {"C:/x/clip.mp4", "D:\\y\\clip2.mp4"}) {
        Brannock::clsVideoChannel channel;
        channel.MediaInfo.MediaType = Brannock::kMediaVideo;
        channel.MediaInfo.FilePath = path;
        channel.BasicConfig.FrameStepLength = 5;
        info.VideoChannels.push_back(channel);
    }
    Brannock::clsFrameInfo frame;
    frame.FrameNum = "3";
    frame.mapTargets[7] = markfile::box(7, 1, {{0.2f, 0.3f}, {0.6f, 0.3f}, {0.6f, 0.9f}, {0.2f, 0.9f}}, {"跌倒"});
    // A mark of type 2 with a single point: it keeps its frame and number in the job but gets no
    // behaviour and no points.
    frame.mapTargets[8] = markfile::box(8, 2, {{0.1f, 0.1f}});
    // Only the first channel gets a frame. The second job must therefore come out without marks,
    // which shows that none are carried over from the channel before it.
    info.VideoChannels[0].VideoInfo.mapFrameInfos[Brannock::clsFrameKey("3", Brannock::kMediaVideo)] = frame;
    markfile::write(media("Result/v.json"), info);

    const std::vector<_UploadPicInfo_> jobs = parse(markTask(set, media("Result/v.json")));
    // The jobs are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(jobs.size(), 2u);
    const std::string fall = jobs[0].videoMarks.front().behaviorId;
    EXPECT_FALSE(fall.empty());  // the behaviour was created on the platform
    EXPECT_EQ(describe(jobs[0]), "clip.mp4 0/0 k11 0x0 step5 #3:7:" + fall
                                     + " (0.200000 0.300000 0.600000 0.300000 0.600000 0.900000 0.200000 0.900000)"
                                       " #3:8: ()");
    // The name cut from the path with slashes brings its slash along, the one cut at a backslash
    // does not, so the two expected paths are joined differently.
    EXPECT_EQ(jobs[0].filePath, media() + "/clip.mp4");
    EXPECT_EQ(describe(jobs[1]), "clip2.mp4 0/0 k11 0x0 step5");
    EXPECT_EQ(jobs[1].filePath, media() + "clip2.mp4");
    // A second parse finds the behaviour label instead of creating another.
    EXPECT_EQ(parse(markTask(set, media("Result/v.json")))[0].videoMarks.front().behaviorId, fall);
}

TEST_F(UploadParseTest, FolderTreesOfEveryKindBecomeJobsInTheirOrder)
{
    // Classification: tag folders in byte order of their names.
    const _DataSetVerInfo_ classify = createDataSet(DATASET_SINGLE_CLASSIFY);
    const std::string cat = addClassifyLabel(classify.dataSetID, "Cat");
    const std::string dog = addClassifyLabel(classify.dataSetID, "dog");
    writePicture(media("cls/dog/d.jpg"), 40, 40);
    writePicture(media("cls/Cat/c.jpg"), 40, 40);
    // Three levels below the tag folder are still walked and the pictures take the label of that
    // folder. The next picture lies one level deeper and gives no job.
    writePicture(media("cls/Cat/deep/1/2/e.jpg"), 40, 40);
    writePicture(media("cls/Cat/deep/1/2/3/too-deep.jpg"), 40, 40);
    // A picture beside the tag folders belongs to no label and is passed over without a job, not
    // refused.
    writePicture(media("cls/beside.jpg"), 40, 40);
    writePicture(media("cls/zebra/z.png"), 40, 40);
    writeBytes(media("cls/dog/notes.txt"), "x");
    // Byte order puts Cat before dog. The folder zebra has no label, so its picture comes out as
    // 0/0 with an empty id. The rectangle stays 0,0,0,0 because the label applies to the whole
    // picture.
    EXPECT_EQ(describeAll(parse(folderTask(classify, media("cls")))),
              (std::vector<std::string>{"c.jpg 0/0 k5 40x40 [" + cat + " t1 0,0,0,0]",
                                        "e.jpg 0/0 k5 40x40 [" + cat + " t1 0,0,0,0]",
                                        "d.jpg 0/0 k5 40x40 [" + dog + " t1 0,0,0,0]",
                                        "z.png 0/0 k5 40x40 [ t1 0,0,0,0]"}));

    // Mixed classification: tag folder / item folder / pictures.
    const _DataSetVerInfo_ mixed = createDataSet(DATASET_BLEND, BIRD_TYPE_ONE_LEVEL);
    const std::string animal = addTag(mixed.dataSetID, BIRD_TYPE_ONE_LEVEL, "animal", "");
    const std::string kitten = addItem(mixed.dataSetID, BIRD_TYPE_ONE_LEVEL, "cat", "", animal);
    writePicture(media("mix/animal/cat/p.jpg"), 640, 480);
    // Only pictures directly in the item folder count: this one is a level too deep, and r.jpg
    // below lies a level too high. Neither gives a job.
    writePicture(media("mix/animal/cat/sub/q.jpg"), 64, 64);
    writePicture(media("mix/animal/r.jpg"), 64, 64);
    writePicture(media("mix/animal/cat/alpha.png"), 64, 64, true);
    EXPECT_EQ(describeAll(parse(folderTask(mixed, media("mix")))),
              (std::vector<std::string>{"alpha.png 1/4 k1 0x0",
                                        "p.jpg 0/0 k1 640x480 {" + animal + "/" + kitten + " 0 0 640 480}"}));

    // Image comparison: scenes, foreground before background.
    const _DataSetVerInfo_ contrast = createDataSet(DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE);
    const std::string sceneA = addLabel(contrast.dataSetID, "a");
    writePicture(media("cmp/B/前景图/h.jpg"), 64, 64);
    writePicture(media("cmp/a/背景图/g.jpg"), 64, 64);
    writePicture(media("cmp/a/前景图/f.jpg"), 64, 64);
    // The folder name ends in a blank and is therefore not the foreground folder, so x.jpg gives
    // no job.
    writePicture(media("cmp/a/前景图 /x.jpg"), 64, 64);
    writePicture(media("cmp/a/前景图/50%.jpg"), 64, 64);
    // Scenes are ordered ignoring case, so a comes before B, unlike the tag folders of a
    // classification set. img2 marks the foreground and img1 the background. B has no label, so
    // h.jpg has an empty scene id; the refused 50%.jpg has none either, although its scene is
    // known.
    EXPECT_EQ(describeAll(parse(folderTask(contrast, media("cmp")))),
              (std::vector<std::string>{"50%.jpg 1/20 k9 0x0 img2@", "f.jpg 0/0 k9 64x64 img2@" + sceneA,
                                        "g.jpg 0/0 k9 64x64 img1@" + sceneA, "h.jpg 0/0 k9 64x64 img2@"}));

    // Material of a detection set and multi-label folders: no marks.
    const _DataSetVerInfo_ detection = createDataSet(DATASET_DETECTION);
    writePicture(media("mat/C.jpg"), 40, 40);
    writePicture(media("mat/b.jpg"), 40, 40);
    writePicture(media("mat/.hidden.jpg"), 40, 40);
    writePicture(media("mat/b/x.JPG"), 40, 40);
    writePicture(media("mat/C/y.jpg"), 40, 40);
    // The folder's own pictures come first, with capitals before small letters, and then the
    // sub-folders ignoring case, so C.jpg precedes b.jpg but folder b precedes folder C.
    EXPECT_EQ(describeAll(parse(folderTask(detection, media("mat"), 0))),
              (std::vector<std::string>{"C.jpg 0/0 k0 40x40", "b.jpg 0/0 k0 40x40", "x.JPG 0/0 k0 40x40",
                                        "y.jpg 0/0 k0 40x40"}));
    const _DataSetVerInfo_ multi = createDataSet(DATASET_MULTI_CLASSIFY);
    EXPECT_EQ(describeAll(parse(folderTask(multi, media("mat/b")))),
              (std::vector<std::string>{"x.JPG 0/0 k10 40x40"}));
}

// The pictures are checked on several threads ahead of the parse; the jobs,
// their failure reasons and the log lines still come in the file order, also
// when a slow (large) picture comes before quick ones and faults are mixed in,
// and are those of a parse that checks every picture itself.
TEST_F(UploadParseTest, CheckingAheadOnSeveralThreadsKeepsTheOrderOfJobsReasonsAndLogLines)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    addLabel(set.dataSetID, "car");
    std::vector<std::pair<std::string, std::vector<Brannock::clsTarget>>> frames;
    for (int i = 0; i < 40; ++i) {
        // Counting from 100 keeps the numbers at three digits, so name order and number order
        // agree for p100 to p139.
        const std::string name = "p" + std::to_string(100 + i);
        std::string file;
        // Five kinds of eight pictures each. Only the large ones are legal; the others fail for an
        // alpha channel, a side of 20 pixels, unreadable bytes and a missing file, which makes 4 *
        // 8 = 32 refusals.
        switch (i % 5) {
        case 0:  // slow: a large picture
            file = name + ".jpg";
            // The first picture is the largest, so with several threads the checks of later ones
            // can finish before it.
            writePicture(media(file), i == 0 ? 1800 : 1200, i == 0 ? 1200 : 800);
            break;
        case 1:
            file = name + ".png";
            writePicture(media(file), 64, 64, true);
            break;
        case 2:
            file = name + ".jpg";
            writePicture(media(file), 20, 64);
            break;
        case 3:
            file = name + ".jpg";
            writeBytes(media(file), "not a picture");
            break;
        default:
            file = name + ".jpg";  // missing
            break;
        }
        frames.push_back({file, {markfile::box(1, 1, rect(0.1f, 0.1f, 0.5f, 0.5f), {"car"})}});
    }
    markfile::write(media("Result/mixed.json"), markfile::pictures(frames));

    std::vector<std::vector<std::string>> jobs;
    std::vector<std::vector<std::string>> logLines;
    for (int threads : {1, 4, -1}) {
        SCOPED_TRACE(threads);
        m_parser->setCheckThreads(threads);
        // Each run must count its own lines only, or the wait below would be met by those of the
        // run before.
        m_log->clear();
        jobs.push_back(describeAll(parse(markTask(set, media("Result/mixed.json")))));
        // All 32 lines have to be in before they are collected; a late one would be missing here
        // and could turn up in the next run.
        TALVERO_WAIT_TRUE(m_log->count("[PicNotLegal]") >= 32, 3000);
        std::vector<std::string> refused;
        for (const TarnetCapture::Line& line : m_log->lines()) {
            if (line.text.find("[PicNotLegal]") != std::string::npos)
                refused.push_back(line.text.substr(line.text.find("[PicNotLegal]")));
        }
        logLines.push_back(refused);
    }
    ASSERT_EQ(jobs[0].size(), 40u);
    EXPECT_EQ(jobs[0], jobs[1]);
    // Checking the count of one run first keeps the comparisons from passing on lists that are
    // equally short.
    EXPECT_EQ(logLines[0].size(), 32u);
    EXPECT_EQ(logLines[0], logLines[1]);
    EXPECT_EQ(jobs[0], jobs[2]);
    EXPECT_EQ(logLines[0], logLines[2]);
}

TEST_F(UploadParseTest, ContrastMarksArePixelRectanglesWithoutASizeTest)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE);
    writePicture(media("fg.jpg"), 400, 300);
    // On 400 x 300 the second mark is 204 - 200 = 4 pixels wide, a size that a detection set
    // refuses, and its lower edge of 2.0 is clamped to 300. The third mark has type 2, which is
    // not refused here but gives an empty rectangle.
    markfile::write(media("Result/c.json"),
                    markfile::pictures({{"fg.jpg",
                                         {markfile::box(1, 1, rect(0.25f, 0.1f, 0.75f, 0.5f)),
                                          markfile::box(2, 1, rect(0.5f, 0.5f, 0.51f, 2.0f)),
                                          markfile::box(3, 2, rect(0.1f, 0.1f, 0.5f, 0.5f))}}}));
    _UploadTaskInfo_ task = markTask(set, media("Result/c.json"));
    // With a mark file the scene comes from the task and not from a folder name, so it must be set
    // before the parse.
    task.sceneId = "S1";
    EXPECT_EQ(describeAll(parse(task)),
              (std::vector<std::string>{
                  "fg.jpg 0/0 k12 400x300 img2@S1 [ t1 100,30,300,150] [ t1 200,150,204,300] [ t2 0,0,0,0]"}));
}

} // namespace
