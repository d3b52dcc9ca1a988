#pragma once

// The data set area against a fresh fake platform: the program folder points
// at the fake, the core holds a token the fake issued and the account
// "tester", and the workspace is built for the model kind the test chooses.
// The data set screens' tests derive from it.

#include "FakePlatform.h"
#include "ScopedProgramFolder.h"
#include "TarnetCapture.h"

#include "DataSetDefine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CPrimaryWidget;
class CDateSetMangerTableView;
class VideoMarkedWidget;
class QWidget;
namespace Lumafold {
class CNomalMessage;
}

class DataSetWorkspaceFixture : public ::testing::Test
{
protected:
    DataSetWorkspaceFixture();
    ~DataSetWorkspaceFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Chooses the model kind and builds the workspace (once), entering the
    // area as the navigation does.
    CPrimaryWidget *open(int applicationType, int nature = 0);
    CDateSetMangerTableView *list() const;
    // The list reads its data sets off the GUI thread: waits until the rows
    // it asked for last are in.
    void waitForList() const;
    // Waits until the list shows the row of the data set, as a user does
    // before opening it; false when it did not come.
    bool waitForRow(int dataSetId) const;

    // A data set stored on the fake (not through the client), with `files`
    // plain files counted.
    int addDataSet(const std::string &name, DATASET_TYPE type, DATASET_BIRD_TYPE bird = BIRD_TYPE_ONE_LEVEL,
                   int nature = 0, int files = 0);
    // A stored file of the data set; isTag 7 waits for confirmation.
    void addFile(int dataSetId, int isTag = 2);
    // A scene set (id and name) of an image-comparison data set stored on the
    // fake, with `background` background pictures and `foreground`
    // foreground pictures, the first `marked` of which are marked; the files
    // are numbered "P1", "P2", ... across the data set's scene sets.
    void addScene(int dataSetId, const std::string &sceneId, const std::string &sceneName, int background,
                  int foreground, int marked);
    // The smart-mark kind the fake reports for the data set (0: none ran).
    void setSmartMarkKind(int dataSetId, int kind);
    // Hands the video list a 20-frame 1920x1080 video of the data set as the
    // core's download does, with a cover of its own (the fake serves none);
    // true once the list shows it.
    bool handOverVideo(VideoMarkedWidget *list, int dataSetId, const std::string &fileId);
    // A toast of `owner` on show, or null.
    static Lumafold::CNomalMessage *shownToast(const QWidget *owner);

    QTemporaryDir m_dir;
    FakePlatform m_fake;
    std::unique_ptr<ScopedProgramFolder> m_programFolder;
    std::unique_ptr<TarnetCapture> m_log;
    std::unique_ptr<CPrimaryWidget> m_workspace;

private:
    int m_files = 0;
};
