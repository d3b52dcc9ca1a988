#pragma once

// A logged-in client for the check result pages: object storage runs beside
// the fake platform (so the core's check worker can upload pictures), the
// worker's pauses are short, and helpers make models, check sets and files.

#include "LoggedInClientFixture.h"

#include "FakeObjectStorage.h"

#include "DataSetDefine.h"
#include "ModelDefine.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class CheckResultsFixture : public LoggedInClientFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A model of the kind with one finished version, known to the fake;
    // the version as the core would cache it.
    _ModelVerInfo_ addVersion(MODEL_TYPE kind, MARKTYPE shape = MARKTYPE_RECT);
    // A check set (nature 1) on the fake only; its files carry the mark
    // states given: marked, marked without target, unmarked, waiting.
    int addCheckSet(DATASET_TYPE kind, const std::string &name, MARKTYPE shape, int fileNum,
                    const std::vector<int> &markStates = {});
    // A small PNG below the program folder.
    QString writePicture(const QString &name);

    std::unique_ptr<FakeObjectStorage> m_storage;
};

// Mark states of addCheckSet's files.
enum CheckSetFileState
{
    FILE_MARKED,
    FILE_NO_TARGET,
    FILE_UNMARKED,
    FILE_WAITING
};
