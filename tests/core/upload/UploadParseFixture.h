#pragma once

#include "FacadeFixture.h"
#include "UploadFixtures.h"

#include "CalibInfo.h"

#include <memory>
#include <string>
#include <vector>

#include "upload/ParseUploadPicTask.h"

// A facade on the fake platform, an empty upload pipeline, and a media
// folder in the program folder. The parse task runs on the test's thread.
class UploadParseFixture : public FacadeFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string media(const std::string& name = std::string()) const { return folder() + "media/" + name; }
    // Parses one task (id 1 unless given) and returns the queued jobs.
    std::vector<_UploadPicInfo_> parse(_UploadTaskInfo_ task);
    _UploadTaskInfo_ markTask(const _DataSetVerInfo_& dataSet, const std::string& markFile) const;
    _UploadTaskInfo_ folderTask(const _DataSetVerInfo_& dataSet, const std::string& picFolder, int hasMark = 1) const;

    // A label (detection, behaviour, comparison scene) or classification
    // label of the data set; its platform id.
    std::string addLabel(int dataSetId, const std::string& name);
    std::string addClassifyLabel(int dataSetId, const std::string& name);
    std::string addTag(int dataSetId, int birdType, const std::string& name, const std::string& labelId);
    std::string addItem(int dataSetId, int birdType, const std::string& name, const std::string& labelId,
                        const std::string& tagId);

    std::unique_ptr<ParseUploadPicTask> m_parser;
};

// Builders of annotation files written with the annotation file library.
namespace markfile {

// The four corners of a rectangle, clockwise from (x1, y1).
std::vector<Brannock::clsVertex> rect(float x1, float y1, float x2, float y2);
Brannock::clsTarget box(int id, int type, std::vector<Brannock::clsVertex> vertices,
                        std::vector<std::string> pages = {});
Brannock::clsPropertyPage page(const std::string& name);
// One picture channel whose frames are (name, targets) in the given order.
Brannock::clsCalibInfo pictures(const std::vector<std::pair<std::string, std::vector<Brannock::clsTarget>>>& frames);
void write(const std::string& path, const Brannock::clsCalibInfo& info);

} // namespace markfile
