#pragma once

class FakeState;
struct FakeDataSet;
struct FakeFile;

// The figures the platform gives of a data set: its list record ("imgNums",
// "labelImgNums", "labelNums"), its mark statistics and its lists by mark
// state all come from these functions, each worked out afresh from the
// files and labels the fake holds, so that every list and page agrees and
// none goes stale when files are marked or labels made. A set of which the
// fake holds no file (no label, for the tag count) shows what a test gave
// in its record. The caller holds FakeState::mutex.

// How the platform counts one file of a data set of `dataSetType`.
enum class FakeFileState
{
    WithTarget,  // marked, and the marks find something (a box, a class, a behaviour)
    NoTarget,    // marked as holding nothing to find
    Unmarked,
    Waiting,     // marked by auto or smart marking, waiting for confirmation
    Reference    // a background of an image comparison scene: never marked itself
};
FakeFileState fakeFileState(int dataSetType, const FakeFile& file);

// The mark state ("isTag") a list gives for the file: 2 unmarked, 3 marked
// (a background too), 7 waiting.
int fakeListedIsTag(int dataSetType, const FakeFile& file);

// Whether the file has the mark state a list asks for ("isTag": 1 marked,
// 2 unmarked, 3 marked with targets, 4 marked without, 7 waiting; any other
// value every file).
bool fakeHasMarkState(int dataSetType, const FakeFile& file, int wanted);

// The data set's files by state, as its mark statistics give them.
struct FakeMarkCounts
{
    int withTarget = 0;
    int noTarget = 0;
    int unmarked = 0;
    int waiting = 0;
    int backgrounds = 0;  // image comparison
    int foregrounds = 0;  // image comparison
};
FakeMarkCounts fakeMarkCounts(FakeState& state, const FakeDataSet& dataSet);

// Pictures or videos of the data set ("imgNums" / "videoNums").
int fakeFileCount(FakeState& state, const FakeDataSet& dataSet);

// Marked pictures with targets ("labelImgNums"): the count the client reads
// first from the mark statistics of the set's kind (multi-label
// classification and OCR pictures are marked or not, without a no-target
// state).
int fakeMarkedWithTargets(FakeState& state, const FakeDataSet& dataSet);

// Whether the set has marked or waiting pictures, which fix its marking mode.
bool fakeMarkingModeFixed(FakeState& state, const FakeDataSet& dataSet);

// The tag count ("labelNums") of the set's kind: what the client's label
// and tag operations count up and down. Detection, mixed detection, video
// and classification sets count their labels; multi-label sets their
// first-level tags; the enterprise material set (mixed one-level) the items
// under its tags; three-level mixed sets the labels under their sub-tags.
int fakeLabelCount(FakeState& state, const FakeDataSet& dataSet);
