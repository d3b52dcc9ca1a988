#pragma once

#include <string>
#include <vector>

class FakeState;
struct FakeTagNode;
struct FakeModel;
struct FakeModelVersion;

// How the fake runs a started training: it stays "initialising" for one step
// of FakeContent::trainingStepMs, is "training" for the next steps and is
// finished after kFakeTrainingSteps steps, with its completion time, picture
// count and evaluation report. A step time of 0 leaves trainings as started.
constexpr int kFakeTrainingSteps = 4;

// The platform's "trainModelStatus" codes the fake uses.
constexpr int kFakeTrainInitialising = 0;
constexpr int kFakeTrainTraining = 1;
constexpr int kFakeTrainStopped = 3;
constexpr int kFakeTrainFinished = 8;

// Moves every running training on to the state its time since the start
// gives. Runs before every request, so that what a training has become
// depends on the time alone, not on which request came. The caller holds
// state.mutex.
void fakeAdvanceTrainings(FakeState& state);

// Starts the clock of every version that is initialising or training, as
// if its training had just been started (one step ago for one already
// training), and dates its start by that. The caller holds state.mutex.
void fakeRunUnfinishedTrainings(FakeState& state);

// Makes the version a finished training: state, completion time (`finished`,
// else now), picture count of its data set and an evaluation report on the
// labels it was trained on. The caller holds state.mutex.
void fakeCompleteTraining(FakeState& state, const FakeModel& model, FakeModelVersion& version,
                          const std::string& finished = std::string());

// The labels the version was trained on, as a tree of its data set's labels
// cut to them: a tag or item stays when it or one below it was chosen. All
// of the set's labels when the version names none.
std::vector<FakeTagNode> fakeTrainedLabels(FakeState& state, const FakeModelVersion& version);

// Ties each demo version to the data set it names, else to a set of its
// model's kind; finished versions get what a training run leaves, and
// unfinished ones start their clocks. Runs once the demo's data sets are
// laid out. The caller holds state.mutex.
void fakeSettleDemoVersions(FakeState& state);

// The version with that id, after the trainings have moved on; its model in
// `owner`. Null when there is none. The caller holds state.mutex.
FakeModelVersion* fakeFindVersion(FakeState& state, int versionId, FakeModel** owner = nullptr);
