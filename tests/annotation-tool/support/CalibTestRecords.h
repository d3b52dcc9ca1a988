#pragma once

// Annotation records made in the tests, and a fixture with an annotated video
// and an annotated picture folder on disk.

#include "CalibInfo.h"
#include "CalibInfoManager.h"
#include "RecordingSaveQueue.h"
#include "ScopedRunEnvironment.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

namespace MarquellTest {

// The bytes of a text in the GBK code page, as a Windows-made file holds them.
std::string gbk(const QString &text);
std::string utf8(const QString &text);

Brannock::clsTarget target(int id, const std::string &classText = std::string(), int type = 1);
Brannock::clsFrameInfo frame(const std::string &frameNum, std::initializer_list<Brannock::clsTarget> targets = {});
Brannock::clsVideoChannel channel(int id, int mediaType, const QString &filePath);
void addFrame(Brannock::clsVideoChannel &channel, const Brannock::clsFrameInfo &frame);

// A video with frames 5 (targets 1 "Car" and 3 "行人" in GBK), 40 (none) and
// 100 (targets 1 "Car" and 7 "bus").
Brannock::clsCalibInfo videoRecord(const QString &filePath);
// A folder of `count` pictures "img00.jpg"...: target 1 "Car" in each, and
// in "img03.jpg" also target 2 "汽车" in GBK.
Brannock::clsCalibInfo folderRecord(const QString &folder, int count = 12);

// The JSON text the annotation file library writes for a record: equal texts
// mean equal records.
std::string jsonOf(const Brannock::clsCalibInfo &calibInfo);
std::string readBytes(const QString &path);
void writeBytes(const QString &path, const std::string &bytes);
bool writeRecord(const QString &path, const Brannock::clsCalibInfo &calibInfo);
void touch(const QString &path);

} // namespace MarquellTest

// A temporary program folder, an annotated video "v/cam.mp4" with its
// "v/Result/cam.json" and an annotated folder "pics/set1" of 12 pictures with
// "pics/set1/Result/set1.json", and a store of its own with a recording queue.
struct StoreFixture : ::testing::Test
{
    StoreFixture();
    void SetUp() override;

    bool loadBoth() { return store.LoadCalibInfo(videoPath) && store.LoadCalibInfo(folderPath); }
    // Opens a record of one channel (ID -1) of the given kind holding the
    // frames, under path(name); the media path.
    QString addRecord(const QString &name, int mediaType, std::initializer_list<Brannock::clsFrameInfo> frames);
    Brannock::clsCalibInfo stored(const QString &mediaPath);
    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }

    QTemporaryDir dir;
    QString programFolder;
    QString videoPath;
    QString videoResult;
    QString folderPath;
    QString folderResult;
    RecordingSaveQueue queue;
    CalibInfoManager store;
    std::unique_ptr<ScopedRunEnvironment> environment;
};

// One named case of a table of store cases.
struct StoreCase
{
    const char *name;
    std::function<void(StoreFixture &)> run;
};

// Shown in place of the case's bytes in test listings.
inline void PrintTo(const StoreCase &storeCase, std::ostream *out)
{
    *out << storeCase.name;
}

inline std::string storeCaseName(const ::testing::TestParamInfo<StoreCase> &info)
{
    return info.param.name;
}
