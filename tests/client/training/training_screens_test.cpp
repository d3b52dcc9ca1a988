// Pictures of the training area as a user sees them, written only when
// TALVERO_GRAB names a file prefix:
//   TALVERO_GRAB=/tmp/shot client_tests --gtest_filter='TrainingScreens.*'
#include "TrainingFixture.h"
#include "ClientTestSupport.h"

#include "hub/widgets/CCatModelDetailPopover.h"
#include "training/CApplicationTypeViewPort.h"
#include "training/CApplicationTypeWidgets.h"
#include "training/CCreateTrainModelMainPage.h"
#include "training/CMixedCreateTrainModelChildPage.h"
#include "training/CTrainModelMainPage.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>
#include "CCheckBox.h"

namespace {

// The base fixture and the style are set up only when a prefix is given, so an ordinary run skips
// these tests at almost no cost.
class TrainingScreens : public TrainingFixture
{
protected:
    void SetUp() override
    {
        m_out = QString::fromLocal8Bit(qgetenv("TALVERO_GRAB"));
        // GTEST_SKIP returns from here, before the base fixture is built. The test body is then
        // not run, but TearDown still is, so it repeats this check.
        if (m_out.isEmpty())
            GTEST_SKIP();
        ASSERT_NO_FATAL_FAILURE(TrainingFixture::SetUp());
        m_style.reset(new clienttest::ScopedBaseStyle);
    }
    void TearDown() override
    {
        if (m_out.isEmpty())
            return;
        // Undone in reverse order of SetUp: the style goes while the base fixture still stands.
        m_style.reset();
        TrainingFixture::TearDown();
    }
    void grab(QWidget *widget, const char *name)
    {
        // qWait keeps the event loop running, so pending layouts and repaints finish before the
        // picture is taken. With the prefix /tmp/shot, the name "records" gives
        // /tmp/shot-records.png.
        QTest::qWait(300);
        widget->grab().save(m_out + QLatin1Char('-') + QLatin1String(name) + QStringLiteral(".png"));
    }

    QString m_out;
    std::unique_ptr<clienttest::ScopedBaseStyle> m_style;
};

TEST_F(TrainingScreens, RecordsAndCreatePageWithVersionTips)
{
    addModel(MODEL_DETECTION, "车辆检测", 14, [](FakeModel &model) {
        const int states[] = {1, 0, 13, -1, 3};
        // The 14 versions cycle through the five states: the first four appear three times each,
        // the last one twice.
        for (size_t i = 0; i < model.versions.size(); ++i) {
            model.versions[i].trainModelStatus = states[i % 5];
            model.versions[i].trainingTime = "2026-03-01 10:00:00";
            model.versions[i].platform = i % 3 == 0 ? 1 : 3;
        }
    });
    addTaggedSet("街道", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 320, MARKTYPE_RECT,
                 {tag("t1", "轿车", 180, 170), tag("t2", "卡车", 120, 110), tag("t3", "自行车", 20, 18)});
    CTrainModelMainPage *training = page(APPLICATION_DETECTION);
    training->move(0, 0);
    training->resize(1920, 1080);
    training->slotSelectedTypeChanged();
    grab(training, "records");

    training->slotsSkipToCreateModelMainPage();
    clienttest::settle();
    CApplicationTypeWidgets *chooser = training->createPage()->tagForm()->applicationTypes();
    for (CApplicationTypeViewPort *row : chooser->rows()) {
        if (row->tipsPopover()) {
            row->checkBox()->click();
            // No real pointer is moved: the Enter event goes straight to the icon. sendEvent
            // returns after delivery and takes no ownership, so an event on the stack will do.
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(row->infoIcon(), &enter);
            break;
        }
    }
    clienttest::settle();
    grab(training, "create");
}

}  // namespace
