// The log a user sends to support shows real errors: what goes well, and
// the states a client passes through on the way (an upload's progress, a
// picture list started, Ctrl held while marking, nothing remembered at
// start), is written below the error level.

#include "StoredPicturesFixture.h"

#include "ClientTestSupport.h"
#include "FakeDemoData.h"
#include "QtWait.h"

#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "picture-marking/CSingleCheckMarkPictureWidget.h"
#include "transport/CPublicData.h"
#include "upload/CMarkFileReader.h"

#include "TalveroCore.h"
#include "Tarnet.h"
#include "TarnetCapture.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Adds to the stored-pictures fixture a view of its captured log that keeps only the lines at
// error level or above, so a test can check that a step left none.
class SupportLog : public StoredPicturesFixture
{
protected:
    // Gives one text line per captured line, in the order captured, and an empty string when none
    // reached the level. Compared with "", a failure prints the offending lines themselves.
    std::string errorLines() const
    {
        std::string lines;
        for (const TarnetCapture::Line &line : m_log->lines()) {
            if (line.level >= TARNET_ERROR)
                lines += line.text + "\n";
        }
        return lines;
    }
};

TEST_F(SupportLog, WhatGoesWellIsNoError)
{
    CDataCenter *center = CDataCenter::instance();
    const int set = addDataSet("水果", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 0);
    open(APPLICATION_DETECTION);
    _DataSetVerInfo_ dataSet;
    TALVERO_WAIT_TRUE(center->getDataSetByID(set, dataSet), 5000);

    // The steps run in table order and lean on each other: the last sends its keys to a page
    // looked up after the marking page was opened on the set. The lambdas hold the test's locals
    // by reference, so they must run inside this body.
    const struct
    {
        const char *name;
        std::function<void()> run;
    } steps[] = {
        {"the settings read with no password remembered", [] { CPublicData::getInstance()->loadConfig(); }},
        {"a zip of pictures uploaded", [&] {
             const QString zip = clienttest::photographZip(m_dir.path(), 3);
             ASSERT_FALSE(zip.isEmpty()) << "needs photographs in " << FakeDemoData::defaultMediaFolder();
             int finished = 0;
             // Context object of the connection. Declared after the counter, it is destroyed first
             // and takes the connection with it, so a late progress signal cannot write to a
             // counter that is gone.
             QObject receiver;
             QObject::connect(center->getCore(), &TalveroCore::uploadPicProcess, &receiver,
                              [&](int, int, int, int, bool, bool done) { finished += done ? 1 : 0; });
             std::string error;
             ASSERT_TRUE(center->uploadMaterialPic(dataSet, zip.toStdString(), error)) << error;
             // Waiting for the signal with done set keeps the upload inside this step, so what it
             // logs until then is checked under this step's name.
             TALVERO_WAIT_EQ(finished, 1, 60000);
         }},
        {"the picture marking page opened on the set", [&] {
             m_workspace->skipToObjectCheckPicMarkWidget(set);
             TALVERO_WAIT_TRUE(qobject_cast<CSingleCheckMarkPictureWidget *>(m_workspace->stack()->currentWidget()),
                               5000);
             clienttest::settle();
         }},
        {"Ctrl pressed and released while marking", [&] {
             auto *page = m_workspace->findChild<CActiveLearnMarkWidget *>();
             ASSERT_NE(nullptr, page);
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
             // sendEvent delivers at once and straight to the page, so the key is handled before
             // the step returns and no keyboard focus is needed.
             QApplication::sendEvent(page, &press);
             QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
             QApplication::sendEvent(page, &release);
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Drops what the set-up and the steps before logged, so an error is charged to the step
        // named in the trace. A failed ASSERT leaves only its own lambda; the later steps still
        // run.
        m_log->clear();
        step.run();
        EXPECT_EQ("", errorLines());
    }
}

// Support reads a line's part from its module: in the one program that holds
// both, the core's lines name the core and the client's the client.
TEST(SupportLogModules, EachPartsLinesNameThatPart)
{
    TarnetCapture log;
    TARNET_LOG(TARNET_INFO, kModule, "a line of the client");
    std::string folder;
    QJsonArray frames;
    EXPECT_FALSE(CMarkFileReader::parseJsonFile("/no/such/mark.json", "", folder, frames));
    std::vector<std::string> modules;
    for (const TarnetCapture::Line &line : log.lines())
        modules.push_back(line.module);
    // The whole list is compared, so a further line from either part, or the two in the other
    // order, fails as well.
    EXPECT_EQ((std::vector<std::string>{"TalveroUI", "TalveroCore"}), modules);
}

} // namespace
