#pragma once

// A logged-in client for the model screens: the fake platform with its
// object storage, the application-type file of the tests in the working
// folder, the detection workspace open, and helpers that put models on the
// fake and read them into the core's cache.

#include "ClientTestSupport.h"
#include "FakeObjectStorage.h"
#include "FakeRecords.h"
#include "LoggedInClientFixture.h"

#include "ModelDefine.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ModelsFixture : public LoggedInClientFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A model of `kind` on the fake with `versions` finished cloud versions
    // (newest first); `edit` may change the model and its versions before
    // the core's cache is read again. Gives the model's id.
    int addModel(int kind, const std::string &name, int versions,
                 const std::function<void(FakeModel &)> &edit = nullptr);
    // Reads the models of `kind` from the fake into the core's cache.
    void refresh(int kind);
    // The fake's version ids of a model, newest first.
    std::vector<int> versionIds(int modelId);

    // The time of each step of the fake's trainings. A step far longer than
    // a test holds the trainings at their first state however slowly the
    // machine runs; a short one then ends them.
    void setTrainingStepMs(int ms);
    // Starts a training of a new detection model here, one version per
    // target (deploy-target codes); false when the core refused.
    bool startTraining(const std::vector<int> &platforms, _ModelInfo_ &model);

    // Runs `inDialog` on the first visible top-level dialog that `match`
    // accepts once it shows (modal dialogs run their own event loop).
    static void whenDialogOpens(std::function<bool(QDialog *)> match, std::function<void(QDialog *)> inDialog);
    static void whenDialogNamed(const QString &name, std::function<void(QDialog *)> inDialog);
    // Answers the next modal prompts in turn, one each, confirm (true) or
    // cancel (false); keeps each prompt's title and text in `seen`.
    static void answerPrompts(std::vector<bool> answers, std::shared_ptr<QStringList> seen = nullptr);

    std::unique_ptr<FakeObjectStorage> m_storage;
    clienttest::ScopedClientState m_state;
    QString m_previousFolder;
};
