#pragma once

// The training area against a fresh fake platform: the application-type
// file of the tests in the working folder, models and tagged data sets put on
// the fake and read into the core's cache, and the training page under test.

#include "DataSetWorkspaceFixture.h"

#include "FakeContent.h"
#include "FakeRecords.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTrainModelMainPage;
class QDialog;

class TrainingFixture : public DataSetWorkspaceFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The application-type file of the tests: every kind's section holds the
    // cloud group (one target, code 1), the "NVR" group (NVR-R2, code 3 with
    // versions "1" and "2"; NVR-W8, code 10 without versions), and a target
    // of another kind's tree (chlidType and parType).
    static QByteArray applyTypeXml();
    void writeApplyTypes(const QByteArray &text);

    // A model of `kind` with `versions` finished versions, read into the
    // core's cache; `edit` may change it first. Gives its id.
    int addModel(int kind, const std::string &name, int versions = 0,
                 const std::function<void(FakeModel &)> &edit = nullptr);
    // A data set with `pictures` pictures, the mark shape and its tags.
    int addTaggedSet(const std::string &name, DATASET_TYPE type, DATASET_BIRD_TYPE bird, int pictures,
                     int taggingMode, const std::vector<FakeTagNode> &tags);
    static FakeTagNode tag(const std::string &id, const std::string &name, int pictures, int marked,
                           std::vector<FakeTagNode> children = {});

    // Chooses the application type and builds the training page (once).
    CTrainModelMainPage *page(int applicationType);

    // The widget of that object name below `parent` (forms name their widgets).
    template <typename T>
    static T *named(const QObject *parent, const char *name)
    {
        T *found = parent ? parent->findChild<T *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(nullptr, found) << name;
        return found;
    }

    // Runs inDialog on the next modal dialog as soon as it shows, while the
    // test runs: a dialog that never comes leaves no watch behind.
    void onNextModal(std::function<void(QDialog *)> inDialog);
    // The visible non-modal notice dialogs (title, text) under `owner`.
    static QStringList shownNotices(const QWidget *owner);

    QString m_previousFolder;
    std::unique_ptr<CTrainModelMainPage> m_page;
    // Owns the watches of onNextModal; gone when the test ends.
    std::unique_ptr<QObject> m_watches;
};
