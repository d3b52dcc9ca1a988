// Pictures of the auto and smart marking pages as a user sees them, written
// only when TALVERO_GRAB names a file prefix:
//   TALVERO_GRAB=/tmp/shot client_tests --gtest_filter='AutoMarkScreens.*'

#include "AutoMarkFixture.h"

#include "auto-marking/AutoMarkResultShowWidget.h"
#include "auto-marking/InitAutoMarkWidget.h"
#include "hub/CDataCenter.h"
#include "smart-marking/IntelligentDimensionWidget.h"
#include "smart-marking/CAnnotationTagView.h"
#include "smart-marking/PreAnnotationWidget.h"

#include "CCheckBox.h"

#include <QStandardItemModel>
#include <QTest>

namespace {

using clienttest::settle;

class AutoMarkScreens : public AutoMarkFixture
{
protected:
    void SetUp() override
    {
        m_out = QString::fromLocal8Bit(qgetenv("TALVERO_GRAB"));
        // Looked at before the base SetUp, so a run without the variable skips the test body
        // without building the fixture.
        if (m_out.isEmpty())
            GTEST_SKIP();
        ASSERT_TRUE(m_style.ok());
        ASSERT_NO_FATAL_FAILURE(AutoMarkFixture::SetUp());
        CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    }

    // Shows the page at a fixed size and saves it under prefix, dash and name: with the prefix
    // /tmp/shot, "start-dialog" becomes /tmp/shot-start-dialog.png. The wait runs the event loop,
    // so layout and painting can finish before the picture is taken.
    void grab(QWidget *page, const char *name)
    {
        page->move(0, 0);
        page->resize(1920, 1080);
        page->show();
        QTest::qWait(600);
        page->grab().save(m_out + QLatin1Char('-') + QLatin1String(name) + QStringLiteral(".png"));
    }

    QString m_out;
    // A member, so it is in place before SetUp checks it and outlives the pages, which are locals
    // of the tests.
    clienttest::ScopedBaseStyle m_style;
};

TEST_F(AutoMarkScreens, ProgressWhileMarking)
{
    AutoMarkResultShowWidget view;
    ASSERT_TRUE(view.setSmartMarkInfo(m_detectionRect.dataSetID, SMART_MARK_PRE_ANNOTATION, false));
    // Polling begins with setSmartMarkInfo and is closed again at once, so that no record from the
    // core replaces the made-up ones.
    CDataCenter::instance()->ClosePushDataSetAutoMarkProcess();
    _SmartMarkProcess_ record;
    record.smartLabelType = 2;
    record.state = 1;
    record.totalCount = 120;
    record.completeCount = 48;
    view.setAutoMarkProcess(record);
    grab(&view, "progress-marking");
    record.state = 2;
    // 100 of 120 leaves twenty pictures, so the ended page is drawn with both the return and the
    // confirm button.
    record.completeCount = 100;
    view.setAutoMarkProcess(record);
    grab(&view, "progress-ended");
}

TEST_F(AutoMarkScreens, StartDialog)
{
    addLabelledModel(MODEL_DETECTION, "行人检测", {node("行人"), node("自行车"), node("汽车")}, 2);
    InitAutoMarkWidget page;
    ASSERT_TRUE(page.initDataSet(m_detectionRect.dataSetID));
    // Possible only after initDataSet has filled the tag model; it puts one checked row into the
    // picture.
    page.tagModel()->item(0)->setCheckState(Qt::Checked);
    grab(&page, "start-dialog");
}

TEST_F(AutoMarkScreens, PreAnnotationPage)
{
    {
        // The lock ends with the block, before the helpers and the dialog below use the fake.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[m_detectionRect.dataSetID].labels = {node("行人")};
    }
    setFiles(m_detectionRect.dataSetID, 30, 70, 2);
    addLabelledModel(MODEL_DETECTION, "行人检测", {node("行人"), node("自行车"), node("汽车"), node("货车")}, 2);
    IntelligentDimensionWidget dialog;
    dialog.showAlreadySet(m_detectionRect.dataSetID);
    settle(8);
    const QList<CAnnotationTagView *> rows = dialog.preAnnotationPage()->labelRows();
    // Clicks the second label row, so that the picture shows a row the user has changed. The guard
    // keeps the index valid when fewer rows were loaded.
    if (rows.size() > 1)
        rows[1]->checkBox()->click();
    settle();
    grab(&dialog, "pre-annotation");
}

}  // namespace
