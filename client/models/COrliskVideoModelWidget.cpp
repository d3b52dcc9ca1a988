/*
 * Shows the evaluation report of one model version, with the parts on view chosen by the model's
 * kind. showReport keeps a copy of the report, lets showModelAnalysis choose the visible parts and
 * fill in the texts and figures, and then has one filler per kind rebuild its table. For a blend
 * model both tables are filled at once, and the part choice only swaps which table and which
 * evaluation text is seen. The swap reads the kept copy in m_report, so it works after the
 * caller's report is gone.
 */
#include "COrliskVideoModelWidget.h"

#include "ModelResources.h"
#include "ModelTexts.h"

#include "CHeaderView.h"
#include "CRadioGroup.h"
#include "CTableView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The fourth number is the opacity out of 255: captions are black at 102, which is 40 percent, and
// values at 180, about 71 percent.
const char kCaptionStyle[] = "color:rgba(0,0,0,102)";
const char kValueStyle[] = "color:rgba(0,0,0,180)";
constexpr int kEvaluationMinimumHeight = 20;

// The name serves twice: label() finds the label by it, and style sheets such as "#IconLabel{...}"
// select by it. A rename has to cover both uses.
QLabel *reportLabel(QWidget *parent, const char *name, const char *style)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QLatin1String(style));
    return label;
}

// Makes a read-only cell. The caller passes it to appendRow, and the model then owns it.
QStandardItem *figureItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// A cell whose text is also its tool tip.
QStandardItem *tippedItem(const QString &text)
{
    QStandardItem *item = figureItem(text);
    item->setToolTip(text);
    return item;
}

}  // namespace

COrliskVideoModelWidget::COrliskVideoModelWidget(QWidget *parent)
    : QWidget(parent)
{
    initModelResources();
    // Makes the tables, labels and part choice that initPage uses unchecked, so it has to come
    // first.
    buildForm();
    initPage();
}

COrliskVideoModelWidget::~COrliskVideoModelWidget() = default;

void COrliskVideoModelWidget::buildForm()
{
    setObjectName(QStringLiteral("COrliskVideoModelWidget"));
    // The page is not shown yet, so Qt holds the resize event back until it is. resizeEvent uses
    // m_bgLabel, which is made only at the end of this method.
    resize(620, 590);
    // The white comes from the palette, and a plain child widget paints its palette background
    // only when auto fill is on.
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, Qt::white);
    setPalette(page);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(38);
    outer->setContentsMargins(37, 48, 37, 0);

    auto *title = new QVBoxLayout;
    title->setSpacing(4);
    title->setContentsMargins(163, 25, 163, 0);
    m_modelName = reportLabel(this, "ModelNameLabel", "font-size: 22px;color:rgba(0,0,0,230)");
    m_modelName->setMinimumSize(220, 32);
    m_modelName->setAlignment(Qt::AlignCenter);
    title->addWidget(m_modelName);
    auto *badgeRow = new QHBoxLayout;
    badgeRow->setSpacing(0);
    // Equal stretches on both sides centre the version badge and keep it at its own width instead
    // of the full row.
    badgeRow->addStretch(1);
    m_modelVersion = reportLabel(
        this, "ModelVerLabel", "font-size: 14px;background-color:#ebf0fb;color:#56658D;border-radius:4px");
    m_modelVersion->setMinimumSize(91, 26);
    m_modelVersion->setAlignment(Qt::AlignCenter);
    badgeRow->addWidget(m_modelVersion);
    badgeRow->addStretch(1);
    title->addLayout(badgeRow);
    outer->addLayout(title);

    auto *analysis = new QVBoxLayout;
    analysis->setSpacing(6);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(0);
    m_icon = reportLabel(this, "IconLabel",
                       "#IconLabel{border-image:url(:/picture/Resources/picture/ico_analysis.png);}");
    m_icon->setFixedSize(16, 16);
    heading->addWidget(m_icon);
    m_modelType = reportLabel(this, "ModelTypeLabel", "color:rgba(0,0,0,230)");
    m_modelType->setMinimumSize(112, 30);
    heading->addWidget(m_modelType);
    heading->addStretch(1);
    analysis->addLayout(heading);

    auto *body = new QVBoxLayout;
    body->setSpacing(12);
    body->setContentsMargins(30, 0, 30, 0);
    auto *evaluation = new QVBoxLayout;
    evaluation->setSpacing(8);
    auto *captionRow = new QHBoxLayout;
    m_evaluateCaption = reportLabel(this, "ModelEvaluateLabel", kCaptionStyle);
    m_evaluateCaption->setMinimumSize(56, 20);
    captionRow->addWidget(m_evaluateCaption);
    captionRow->addStretch(1);
    evaluation->addLayout(captionRow);
    m_evaluateText = reportLabel(this, "ModelEvaluateLabel_2", kValueStyle);
    m_evaluateText->setWordWrap(true);
    m_evaluateText->setMinimumHeight(kEvaluationMinimumHeight);
    m_evaluateText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    evaluation->addWidget(m_evaluateText);
    body->addLayout(evaluation);

    m_partChoice = new Lumafold::CRadioGroup(this);
    m_partChoice->setObjectName(QStringLiteral("m_TableTitleFrame"));
    m_partChoice->setFixedSize(216, 32);
    m_partChoice->setFrameShape(QFrame::StyledPanel);
    body->addWidget(m_partChoice);

    // The three figures share one host widget, so a single setVisible shows or hides captions and
    // values together. The recognition row below is built the same way.
    m_metricsRow = new QWidget(this);
    m_metricsRow->setObjectName(QStringLiteral("widget"));
    auto *metrics = new QHBoxLayout(m_metricsRow);
    metrics->setSpacing(24);
    metrics->setContentsMargins(0, 0, 0, 0);
    // Captions have the odd names and values the even ones: pair 0 is label and label_2, pair 1
    // label_3 and label_4, pair 2 label_5 and label_6. The order matters, because
    // showModelAnalysis fills the pairs by index.
    const char *const captionNames[] = {"label", "label_3", "label_5"};
    const char *const valueNames[] = {"label_2", "label_4", "label_6"};
    for (int i = 0; i < 3; ++i) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(6);
        m_metricCaptions[i] = reportLabel(m_metricsRow, captionNames[i], kCaptionStyle);
        m_metricCaptions[i]->setFixedWidth(60);
        m_metricCaptions[i]->setMinimumHeight(20);
        m_metricCaptions[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        pair->addWidget(m_metricCaptions[i]);
        m_metricValues[i] = reportLabel(m_metricsRow, valueNames[i], kValueStyle);
        m_metricValues[i]->setMinimumSize(50, 20);
        pair->addWidget(m_metricValues[i]);
        metrics->addLayout(pair);
    }
    metrics->addStretch(1);
    body->addWidget(m_metricsRow);

    m_recognitionRow = new QWidget(this);
    m_recognitionRow->setObjectName(QStringLiteral("widget_2"));
    auto *recognition = new QHBoxLayout(m_recognitionRow);
    recognition->setSpacing(13);
    recognition->setContentsMargins(0, 0, 0, 0);
    m_recognitionCaption = reportLabel(m_recognitionRow, "ModelRate_1", kCaptionStyle);
    m_recognitionCaption->setFixedWidth(84);
    m_recognitionCaption->setMinimumHeight(20);
    recognition->addWidget(m_recognitionCaption);
    m_recognitionValue = reportLabel(m_recognitionRow, "ModelRate_2", kValueStyle);
    m_recognitionValue->setMinimumSize(50, 20);
    recognition->addWidget(m_recognitionValue);
    recognition->addStretch(1);
    body->addWidget(m_recognitionRow);

    m_labelView = new Lumafold::CTableView(this);
    m_labelView->setObjectName(QStringLiteral("LabelRateView"));
    m_labelView->setMinimumWidth(484);
    body->addWidget(m_labelView, 1);
    m_classView = new Lumafold::CTableView(this);
    m_classView->setObjectName(QStringLiteral("ClassifyTagResultView"));
    m_classView->setMinimumWidth(484);
    body->addWidget(m_classView, 1);
    body->addStretch(0);
    analysis->addLayout(body);
    outer->addLayout(analysis, 1);
    outer->addStretch(0);

    // The picture is in no layout, so its place is set by hand here and its width is kept up by
    // resizeEvent.
    m_bgLabel = reportLabel(this, "bgLabel", "#bgLabel{border-image:url(:/picture/Resources/picture/bg_report.png);}");
    m_bgLabel->setGeometry(0, 0, 620, 184);
    // A child made last lies on top of its siblings; without this the picture would cover the
    // title and the version badge.
    m_bgLabel->lower();
}

void COrliskVideoModelWidget::initPage()
{
    // These two captions are the same for OCR and image comparison and are set once. The first
    // caption differs between them, so showModelAnalysis sets it for each report.
    m_metricCaptions[1]->setText(QString::fromUtf8("召回率"));
    m_metricCaptions[2]->setText(QString::fromUtf8("准确率"));
    m_labelModel = new QStandardItemModel(this);
    m_labelView->setModel(m_labelModel);
    m_classModel = new QStandardItemModel(this);
    m_classView->setModel(m_classModel);
    for (Lumafold::CTableView *view : {m_labelView, m_classView}) {
        view->showGridLine(true);
        view->setAlternatingRowColors(false);
        // Rows as high as the table's height rule counts them, the grid
        // line included; the columns fill the width the page gives.
        view->setStyleSheet(QStringLiteral("Lumafold--CTableView::item{height: %1px;}").arg(kRowHeight - 1));
        view->header()->setFixedHeight(kRowHeight);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // fitLabelTable makes this table as high as its rows, so it has nothing to scroll. The class
    // table gets no such height and keeps its vertical bar.
    m_labelView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_partChoice->addItem(QString::fromUtf8("物体检测"));
    m_partChoice->addItem(QString::fromUtf8("图像分类"));
    // Checked before the connection below is made, so neither slot can run while there is no
    // report yet.
    m_partChoice->setCheckedItem(0);
    // The numbers follow the order of the addItem calls: 0 is detection and 1 is classification.
    // Reordering the items means changing both branches.
    connect(m_partChoice, &Lumafold::CRadioGroup::buttonClicked, this, [this](int item) {
        if (item == 0)
            SlotShowCheckResult();
        else if (item == 1)
            SlotShowClassifyResult();
    });
}

// Searches nested widgets too, so it also finds the labels inside the figure rows. The result is
// null when no label has that name.
QLabel *COrliskVideoModelWidget::label(const char *objectName) const
{
    return findChild<QLabel *>(QLatin1String(objectName));
}

void COrliskVideoModelWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bgLabel->setGeometry(0, 0, width(), 184);
}

// Estimates the height of wrapped text from its width on a single line. With a line height of 14,
// a text 1000 wide and a label 480 wide, 1000 / 480 + 1 gives 3 lines and (14 + 8) * 3 = 66
// pixels. The added line covers the remainder of the division, and the 8 is spacing per line. A
// label width of zero counts as one line, which avoids dividing by zero, and the result never
// falls below minimumHeight.
int COrliskVideoModelWidget::evaluationTextHeight(const QFontMetrics &metrics, const QString &text, int labelWidth,
                                                  int minimumHeight)
{
    const int lineHeight = metrics.boundingRect(QStringLiteral("2")).height();
    const int textWidth = metrics.boundingRect(text).width();
    const int lines = labelWidth > 0 ? textWidth / labelWidth + 1 : 1;
    return std::max((lineHeight + 8) * lines, minimumHeight);
}

void COrliskVideoModelWidget::setEvaluationText(const QString &text)
{
    const int height =
        evaluationTextHeight(m_evaluateText->fontMetrics(), text, m_evaluateText->width(), kEvaluationMinimumHeight);
    // The minimum height makes the layout reserve the room, and the resize applies it at once. It
    // is worked out again for each text, so a short text after a long one gives the space back.
    m_evaluateText->setMinimumHeight(height);
    m_evaluateText->resize(m_evaluateText->width(), height);
    m_evaluateText->setText(text);
}

void COrliskVideoModelWidget::showReport(const _ModelVerInfo_ &version, const _VideoModelEvaluateResult_ &report)
{
    // Stored before anything else, because showModelAnalysis and the table fillers read m_report
    // and not the parameter.
    m_report = report;
    showModelAnalysis(version);
    switch (version.modelType) {
    case MODEL_SINGLE_CLASSIFY:
        showSingleLabelReport();
        break;
    case MODEL_MULTI_CLASSIFY:
        showMultiLabelReport();
        break;
    case MODEL_DETECTION:
        showDetectReport();
        break;
    case MODEL_BLEND:
        showMixedReport();
        break;
    case MODEL_VIDEO_BEHAVIOR:
    case MODEL_VIDEO_CLASSIFY:
        showVideoReport(version.modelType);
        break;
    default:
        break;  // OCR and image comparison show their figures only
    }
}

// Sets the visibility of every optional part for each report, so nothing from a previous kind
// stays on the page. It does not touch the table rows; showReport has them filled afterwards.
void COrliskVideoModelWidget::showModelAnalysis(const _ModelVerInfo_ &version)
{
    const int kind = version.modelType;
    const bool labelKinds = kind == MODEL_SINGLE_CLASSIFY || kind == MODEL_DETECTION || kind == MODEL_VIDEO_BEHAVIOR
                            || kind == MODEL_VIDEO_CLASSIFY;
    m_partChoice->setVisible(kind == MODEL_BLEND);
    // A blend report opens on detection. That agrees with the two lines below, which show the
    // label table and hide the class table for this kind.
    if (kind == MODEL_BLEND)
        m_partChoice->setCheckedItem(0);
    m_metricsRow->setVisible(kind == MODEL_OCR || kind == MODEL_IMAGE_CONTRAST);
    m_recognitionRow->setVisible(kind == MODEL_OCR);
    m_labelView->setVisible(labelKinds || kind == MODEL_BLEND);
    m_classView->setVisible(kind == MODEL_MULTI_CLASSIFY);

    // The placeholder goes into the page's own copy, so the caller's report stays as it was and
    // the part slots find a text as well.
    if (m_report.evlReport.empty())
        m_report.evlReport = "无评估信息";
    if (m_report.clsEvlReport.empty())
        m_report.clsEvlReport = "无评估信息";

    m_modelName->setText(QString::fromStdString(version.modelName));
    m_modelVersion->setText(QString::fromUtf8("版本号:%1").arg(QString::fromStdString(version.version)));
    m_evaluateCaption->setText(QString::fromUtf8("模型评估报告"));
    m_modelType->setText(QString::fromUtf8("模型分析"));
    // OCR uses four scores, three in the shared row and score4 in the recognition row. Image
    // comparison uses only the first three and has no recognition row.
    if (kind == MODEL_OCR) {
        m_metricCaptions[0]->setText(QString::fromUtf8("定位性能"));
        m_metricValues[0]->setText(modeltexts::percentText(m_report.score1));
        m_metricValues[1]->setText(modeltexts::percentText(m_report.score2));
        m_metricValues[2]->setText(modeltexts::percentText(m_report.score3));
        m_recognitionCaption->setText(QString::fromUtf8("识别性能"));
        m_recognitionValue->setText(modeltexts::percentText(m_report.score4));
    } else if (kind == MODEL_IMAGE_CONTRAST) {
        m_metricCaptions[0]->setText(QString::fromUtf8("比对性能"));
        m_metricValues[0]->setText(modeltexts::percentText(m_report.score1));
        m_metricValues[1]->setText(modeltexts::percentText(m_report.score2));
        m_metricValues[2]->setText(modeltexts::percentText(m_report.score3));
    }
    setEvaluationText(QString::fromStdString(m_report.evlReport));
}

// Empties a table and sets up its columns again. clear() removes the columns and titles along with
// the rows, so count, titles, widths and resize modes are all set on each call. Titles and widths
// pair up by position, and a missing width counts as 0.
void COrliskVideoModelWidget::resetTable(QStandardItemModel *model, Lumafold::CTableView *view,
                                         const QStringList &titles, const QList<int> &widths)
{
    model->clear();
    model->setColumnCount(titles.size());
    for (int column = 0; column < titles.size(); ++column) {
        model->setHeaderData(column, Qt::Horizontal, tr(titles[column].toUtf8().constData()));
        view->setColumnWidth(column, widths.value(column));
        view->header()->setSectionResizeMode(column, QHeaderView::Fixed);
    }
}

// Counts one height per row plus one for the header: five rows give six row heights, and no rows
// leave just the header. The fillers call it after their last appendRow, since it reads the row
// count.
void COrliskVideoModelWidget::fitLabelTable()
{
    m_labelView->setFixedHeight(kRowHeight * m_labelModel->rowCount() + kRowHeight);
}

void COrliskVideoModelWidget::showSingleLabelReport()
{
    // The widths add up to 340 + 144 = 484, the minimum width of the table. The detection columns,
    // 268 + 3 * 72, and the video columns, 340 + 2 * 72, give the same sum, so a changed column
    // needs a matching change in another.
    resetTable(m_labelModel, m_labelView, {QString::fromUtf8("分类标签"), QString::fromUtf8("平均分类准确率")},
               {340, 144});
    for (const _EvaluateItem_ &label : m_report.labelResults)
        m_labelModel->appendRow({figureItem(QString::fromStdString(label.label)),
                                 figureItem(modeltexts::percentText(label.precision))});
    fitLabelTable();
}

void COrliskVideoModelWidget::showDetectReport()
{
    resetTable(m_labelModel, m_labelView,
               {QString::fromUtf8("检测标签"), QString::fromUtf8("评估性能"), QString::fromUtf8("召回率"),
                QString::fromUtf8("准确率")},
               {268, 72, 72, 72});
    for (const _EvaluateItem_ &label : m_report.labelResults)
        m_labelModel->appendRow({figureItem(QString::fromStdString(label.label)),
                                 figureItem(modeltexts::percentText(label.score)),
                                 figureItem(modeltexts::percentText(label.recall)),
                                 figureItem(modeltexts::percentText(label.precision))});
    fitLabelTable();
}

// Both video kinds share this table and differ only in the first title. Precision stands before
// recall here, the reverse of the detection table, so titles and cells must be kept in step.
void COrliskVideoModelWidget::showVideoReport(int modelType)
{
    const QString first =
        modelType == MODEL_VIDEO_BEHAVIOR ? QString::fromUtf8("行为标签名称") : QString::fromUtf8("分类标签名称");
    resetTable(m_labelModel, m_labelView, {first, QString::fromUtf8("精确率"), QString::fromUtf8("召回率")},
               {340, 72, 72});
    for (const _EvaluateItem_ &label : m_report.labelResults)
        m_labelModel->appendRow({figureItem(QString::fromStdString(label.label)),
                                 figureItem(modeltexts::percentText(label.precision)),
                                 figureItem(modeltexts::percentText(label.recall))});
    fitLabelTable();
}

void COrliskVideoModelWidget::showMultiLabelReport()
{
    resetTable(m_classModel, m_classView, {QString::fromUtf8("分类标签"), QString::fromUtf8("平均分类准确率")},
               {340, 140});
    m_classView->setAlternatingRowColors(false);
    m_classView->showGridLine(true);
    // Leaves room at the left for the expand arrows of the classes that get an attribute table.
    m_classView->setRootIsDecorated(true);
    for (const _EvaluateClass_ &entry : m_report.classResults)
        appendLabelRow(entry);
}

// The two fillers write to different models, so neither undoes the other. Neither changes which
// table is visible, so the classification rows wait hidden until the user picks that part.
void COrliskVideoModelWidget::showMixedReport()
{
    showDetectReport();
    showMultiLabelReport();
}

// The class row has to go in first, because fillAttributeTable attaches its table to the last row
// of the model. A class without attributes gets no inner table.
void COrliskVideoModelWidget::appendLabelRow(const _EvaluateClass_ &entry)
{
    m_classModel->appendRow(
        {tippedItem(QString::fromStdString(entry.label)), tippedItem(modeltexts::percentText(entry.precision))});
    if (!entry.attributes.empty())
        fillAttributeTable(entry.attributes);
}

void COrliskVideoModelWidget::fillAttributeTable(const std::vector<_EvaluateItem_> &attributes)
{
    auto *table = new Lumafold::CTableView;
    table->setAlternatingRowColors(false);
    // The inner model is a child of its table and is destroyed with it.
    auto *model = new QStandardItemModel(table);
    table->setModel(model);
    model->setColumnCount(2);
    model->setHeaderData(0, Qt::Horizontal, QString::fromUtf8("分类标签"));
    model->setHeaderData(1, Qt::Horizontal, QString::fromUtf8("平均分类准确率"));
    // The same 340 and 140 as in the class table, so the inner columns have the widths of the
    // outer ones, whose titles also serve for them while this header is hidden.
    table->setColumnWidth(0, 340);
    table->setColumnWidth(1, 140);
    table->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    table->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    table->header()->hide();
    // With the header hidden only rows are counted: four attributes give four row heights. Both
    // scroll bars are switched off below, so the height has to fit every row.
    table->setFixedHeight(kAttributeRowHeight * static_cast<int>(attributes.size()));
    table->setStyleSheet(QStringLiteral("Lumafold--CTableView::item{height: %1px;}").arg(kAttributeRowHeight - 1));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const _EvaluateItem_ &attribute : attributes)
        model->appendRow({tippedItem(QString::fromStdString(attribute.label)),
                          tippedItem(modeltexts::percentText(attribute.precision))});
    table->showGridLine(true);
    // The row just appended is the last one: for the third class the row count is 3 and the index
    // is 2.
    m_classView->InsertChildTabWidget(m_classModel->index(m_classModel->rowCount() - 1, 0), table);
}

// Switches to the detection half. The rows were filled by showReport, so only the text and the
// visible table change.
void COrliskVideoModelWidget::SlotShowCheckResult()
{
    setEvaluationText(QString::fromStdString(m_report.evlReport));
    m_labelView->show();
    m_classView->hide();
}

void COrliskVideoModelWidget::SlotShowClassifyResult()
{
    // The classification half has its own evaluation text; setEvaluationText also fits the label's
    // height to it.
    setEvaluationText(QString::fromStdString(m_report.clsEvlReport));
    m_labelView->hide();
    m_classView->show();
}
