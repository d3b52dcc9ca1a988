#pragma once

#include <memory>
#include <string>

class FakePlatform;
class FakeObjectStorage;

// The demo's data sets with real media: the data sets of
// "<data folder>/records.json" with their labels, files and marks, the
// files' pictures and clips taken from a folder of photographs and clips
// (Debian's opencv-doc examples) and stored in the fake's object storage
// the way the platform stores them: pictures and video covers enciphered
// with the file's key, clips transcoded and repackaged by the Kolvex tool.
// Lists and counts are derived from the files, so that what a list says is
// what its pages show. Every version's model package, which an export
// downloads, is one stored package of the demo (kModelPackageKey).
//
// {"dataSets": [{"name": ..., "dataSetType": 2, "hybridType": 1, "subDataSetType": 0, "taggingMode": 1,
//                "labels": [{"name": ..., "children": [...]}],
//                "files": [{"media": "fruits.jpg", "copies": 40, "label": <label name>, "imgType": 2,
//                           "marks": [<marks as the mark reads give them; "labelName", "labelSetName"
//                                      and "labelItemName" get their ids>]}]}]}
// A picture without targets has the one mark a client's save gives it,
// {"labelName": "无目标", "isRect": 1}: the set's "无目标" tag, no box.
namespace FakeDemoData {

// The stored object a version's export downloads when no package of its own
// is stored ("models/<version id>.zip").
extern const char kModelPackageKey[];

struct Options
{
    std::string dataFolder;     // holds records.json; transcoded clips are written below it
    std::string mediaFolder;    // empty: defaultMediaFolder()
    std::string kolvexProgram;  // the Kolvex tool, for the clips
};

// $TALVERO_DEMO_MEDIA when set, else where Debian's opencv-doc puts its examples.
std::string defaultMediaFolder();

// Adds the data sets; false with a reason when a medium is missing or a
// clip could not be prepared. The storage runs.
bool layOut(FakePlatform& fake, FakeObjectStorage& storage, const Options& options, std::string* error);

// What the fake-platform program does at start, and the demo's tests with
// it: starts the object storage of the started `fake`, keeping its objects
// in "<data folder>/objects", and lays the demo out in it. Null, with a
// reason, when either fails.
std::unique_ptr<FakeObjectStorage> start(FakePlatform& fake, const Options& options, std::string* error);

} // namespace FakeDemoData
