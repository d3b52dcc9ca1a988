// Screens of the model pages for a look by eye: TALVERO_GRAB=FOLDER writes
// model-list.png, model-report.png and publish-detail.png (1920 x 1080, the
// report window at its own 620 x 802) with the client's style, and the
// versions page, the create pop-up, the export tab, the authorization page
// and the detail tip in its popover beside them.
#include "ModelsFixture.h"

#include "FakeContent.h"
#include "hub/widgets/AICrumb.h"
#include "models/AIExportModelAuth.h"
#include "hub/widgets/CCatModelDetailPopover.h"
#include "models/CCatModelDetailTips.h"
#include "models/CIssueModelDetail.h"
#include "models/CModelExportAndPublish.h"
#include "models/CModelManger.h"
#include "models/CModelTableView.h"
#include "models/COrliskVideoWidget.h"
#include "models/ModelResources.h"

#include <QApplication>
#include "CDialogWithBottom.h"

#include <QDir>
#include <QFile>
#include <QStackedWidget>

#include <mutex>

namespace {

using clienttest::settle;

class ModelScreens : public ModelsFixture
{
protected:
    void grab(QWidget *widget, const QString &name)
    {
        widget->show();
        for (int i = 0; i < 5; ++i)
            settle();
        EXPECT_TRUE(widget->grab().save(QDir(m_out).filePath(name)));
    }
    QString m_out = QString::fromLocal8Bit(qgetenv("TALVERO_GRAB"));
};

TEST_F(ModelScreens, GrabTheListAReportAndThePublishDetail)
{
    if (m_out.isEmpty())
        GTEST_SKIP();
    const clienttest::ScopedBaseStyle baseStyle;
    ASSERT_TRUE(baseStyle.ok());
    // The shell's own sheet on top, as the client starts with it.
    initModelResources();
    QFile shellSheet(QStringLiteral(":/qss/Resources/qss/TalveroCS.qss"));
    ASSERT_TRUE(shellSheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(qApp->styleSheet() + QString::fromUtf8(shellSheet.readAll()));
    const char *names[] = {"安全帽检测", "车辆识别", "工地烟火", "仓库货架盘点", "人员越界", "叉车检测",
                           "港口集装箱", "电动车入梯", "垃圾满溢", "口罩佩戴", "车牌定位", "反光衣检测"};
    int published = 0;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        int index = 0;
        for (const char *name : names) {
            FakeModel &model = m_fake.state().records.addModel(MODEL_DETECTION, name, index == 0 ? 3 : (index % 4 == 3 ? 0 : 1 + index % 3));
            model.authorizedType = index % 3 == 0 ? 2 : 1;
            if (index == 0 && !model.versions.empty())
                published = model.id;
            ++index;
        }
        FakeModel *first = m_fake.state().records.findModel(published);
        first->versions[0].releaseStatus = 1;
        if (first->versions.size() > 1)
            first->versions[1].platform = 2;
        first->versions[0].report = R"({"evl_report":"模型整体表现良好，安全帽的召回率较高。","mAP":0.9347})";
        FakeContent::of(m_fake.state()).releaseUrls[first->versions[0].id] = "x";
    }
    refresh(MODEL_DETECTION);

    // The workspace shows its areas on white.
    CModelManger area;
    area.setAutoFillBackground(true);
    QPalette white = area.palette();
    white.setColor(QPalette::Window, Qt::white);
    area.setPalette(white);
    area.resize(1920, 1080);
    area.slotSelectedTypeChanged();
    grab(&area, QStringLiteral("model-list.png"));

    COrliskVideoWidget report;
    _ModelVerInfo_ version;
    version.modelType = MODEL_DETECTION;
    version.modelName = "安全帽检测";
    version.version = "V3";
    _VideoModelEvaluateResult_ figures;
    figures.evlReport = "模型整体表现良好：安全帽与反光衣的检测准确率均超过九成，夜间场景的召回率略低，建议补充夜间样本后再训练。";
    const char *labels[] = {"安全帽", "反光衣", "人员", "未戴安全帽"};
    for (int i = 0; i < 4; ++i) {
        _EvaluateItem_ item;
        item.label = labels[i];
        item.score = 0.95 - i * 0.07;
        item.precision = 0.93 - i * 0.05;
        item.recall = 0.9 - i * 0.06;
        figures.labelResults.push_back(item);
    }
    report.setFixedSize(620, 802);
    report.showReport(version, figures);
    grab(&report, QStringLiteral("model-report.png"));

    // The kinds with other parts: OCR figures, a mixed model's two parts
    // and a multi-label model's classes with their attributes.
    _VideoModelEvaluateResult_ others = figures;
    others.score1 = 0.912;
    others.score2 = 0.873;
    others.score3 = 0.95;
    others.score4 = 0.886;
    others.clsEvlReport = "分类部分：安全帽颜色的识别准确率较高。";
    for (int i = 0; i < 3; ++i) {
        _EvaluateClass_ group;
        group.label = labels[i];
        group.precision = 0.9 - i * 0.05;
        for (int j = 0; j < 2; ++j) {
            _EvaluateItem_ attribute;
            attribute.label = j == 0 ? "红色" : "蓝色";
            attribute.score = 0.88 - j * 0.04;
            attribute.precision = 0.9 - j * 0.03;
            attribute.recall = 0.86 - j * 0.02;
            group.attributes.push_back(attribute);
        }
        others.classResults.push_back(group);
    }
    const struct
    {
        MODEL_TYPE kind;
        const char *file;
    } kinds[] = {{MODEL_OCR, "model-report-ocr.png"},
                 {MODEL_BLEND, "model-report-mixed.png"},
                 {MODEL_MULTI_CLASSIFY, "model-report-multi.png"}};
    for (const auto &kind : kinds) {
        COrliskVideoWidget window;
        window.setFixedSize(620, 802);
        _ModelVerInfo_ shown = version;
        shown.modelType = kind.kind;
        window.showReport(shown, others);
        grab(&window, QString::fromLatin1(kind.file));
    }

    // Beyond the three asked for: the versions of a model, the create
    // pop-up, the export tab and the authorization page.
    emit area.modelList()->signalModelViewed(MODEL_DETECTION, published, QString::fromUtf8("安全帽检测"));
    grab(&area, QStringLiteral("model-versions.png"));
    area.modelList()->slotCreateModelViewClicked();
    grab(area.modelList()->createDialog(), QStringLiteral("model-create.png"));
    area.modelList()->createDialog()->hide();

    CModelExportAndPublish exportTab;
    exportTab.setAutoFillBackground(true);
    exportTab.setPalette(white);
    exportTab.resize(1920, 1080);
    exportTab.slotSelectedTypeChanged();
    grab(&exportTab, QStringLiteral("model-export.png"));

    AIExportModelAuth authorization;
    authorization.resize(1920, 1080);
    authorization.slotReadData();
    grab(&authorization, QStringLiteral("model-authorization.png"));

    CModelExportAndPublish publish;
    publish.setAutoFillBackground(true);
    publish.setPalette(white);
    publish.resize(1920, 1080);
    publish.slotsChangeToIssueDetailWidget(published, versionIds(published)[0]);
    grab(&publish, QStringLiteral("publish-detail.png"));

    // The detail tip in its popover, as the checking screen shows it: an
    // evaluation of one line and one of two.
    const struct
    {
        const char *file;
        const char *report;
    } tips[] = {{"model-tip.png", R"({"evl_report":"模型整体表现良好。","mAP":0.9347})"},
                {"model-tip-long.png", R"({"evl_report":"模型整体表现良好，夜间场景召回率略低。","mAP":0.9347})"}};
    for (const auto &shot : tips) {
        QWidget screen;
        screen.setAutoFillBackground(true);
        screen.setPalette(white);
        auto *popover = new CCatModelDetailPopover(&screen);
        popover->setArrowDirection(CCatModelDetailPopover::ArrowTop);
        popover->setArrowOffset(40);
        popover->setArrowSize(10, 10);
        auto *tip = new CCatModelDetailTips(popover->contentWidget());
        popover->setContentWidget(tip);
        _ModelVerInfo_ shown = version;
        shown.platform = 2;
        shown.algVersion = 1;
        shown.dataSetName = "安全帽数据集";
        shown.imgCount = 1280;
        shown.trainState = TRAIN_STATE_FINISHED;
        shown.reportData = shot.report;
        int extraLines = 0;
        tip->setModelInfo(shown, extraLines);
        // The checking screen's height rule: 30 px for each further line.
        popover->setGeometry(30, 30, 360, 360 + 30 * extraLines);
        screen.resize(420, 420 + 30 * extraLines);
        grab(&screen, QString::fromLatin1(shot.file));
    }
}

}  // namespace
