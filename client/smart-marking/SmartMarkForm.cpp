/*
 * Builds the widgets the pre-annotation pages share and tells, from what those widgets show,
 * whether marking may start. buildPreAnnotationForm returns plain pointers for the page to keep,
 * while Qt's parent tree owns the widgets. showCondition writes a readiness result into its row
 * and firstUnmetCondition reads it back from there; versionBlocker looks the chosen version up by
 * its entry text. That look-up needs a map read from the box after its texts last changed, which
 * takeRenewedVersions sees to for renewed trainings.
 */
#include "smart-marking/SmartMarkForm.h"

#include "auto-marking/MarkTagTree.h"
#include "hub/ModelVersionsRefresh.h"
#include "models/ModelChoice.h"
#include "models/ModelTexts.h"

#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CScrollArea.h"
#include "CSearchComboBox.h"
#include "LumafoldGlobal.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

namespace smartmark {

namespace {

const char kPreAnnotationText[] =
    "选择一个已训练模型的版本进行自动标注，数据集的标注方式（矩形/四边形）需要保持一致。标注完成后请点击“确认图片”按钮进行确认。";

// caption and star are optional outputs, null where the row is not touched later, as for the model
// and version rows. With stretch false the row ends at the star, so the label heading can put its
// note beside it before adding its own spacer.
QHBoxLayout *smartCaptionRow(QWidget *parent, const char *text, const QString &starName, Lumafold::CLabel **caption,
                             QLabel **star, bool stretch = true)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    auto *label = new Lumafold::CLabel(QString::fromUtf8(text), parent);
    label->setFixedHeight(20);
    QLabel *mark = marktags::requiredStar(parent, starName);
    row->addWidget(label);
    row->addWidget(mark);
    if (stretch)
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (caption)
        *caption = label;
    if (star)
        *star = mark;
    return row;
}

QLabel *panelText(QWidget *parent, const char *text, const char *style)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setStyleSheet(QString::fromUtf8(style));
    return label;
}

}  // namespace

void setUpModelChooser(Lumafold::CSearchComboBox *combo)
{
    combo->setEditable(true);
    combo->setPlaceholder(QString::fromUtf8("请进行搜索"));
    combo->setClearEnable(true);
    combo->setListViewExpand(true, 320);
    combo->setListViewExpand(false, 480);
}

// The row starts with the tick but without the met property, so firstUnmetCondition passes over it
// until showCondition has run.
ConditionRow addConditionRow(QVBoxLayout *layout, QWidget *parent, int height, const QString &text)
{
    ConditionRow row;
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    row.icon = new QLabel(parent);
    row.icon->setFixedSize(24, 24);
    row.icon->setStyleSheet(okIconStyle());
    row.text = new QLabel(text, parent);
    row.text->setMinimumWidth(200);
    row.text->setFixedHeight(height);
    row.text->setStyleSheet(QStringLiteral("font-size: 14px; color: rgba(0,0,0,0.55);"));
    line->addWidget(row.icon, 0, Qt::AlignTop);
    line->addWidget(row.text);
    line->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(line);
    return row;
}

namespace {
// Dynamic property on the row's text label that holds the result last shown; unset means that
// showCondition has not run for the row.
const char kConditionMet[] = "conditionMet";
}

// Text, property and icon change together, so the reason firstUnmetCondition gives is the one on
// screen. Both labels must exist.
void showCondition(const ConditionRow &row, const ReadinessRow &state)
{
    row.text->setText(state.text);
    row.text->setProperty(kConditionMet, state.met);
    row.icon->setStyleSheet(state.iconStyle);
    // Unpolish and polish make the style drop what it had applied to the label and apply the new
    // icon.
    row.icon->style()->unpolish(row.icon);
    row.icon->style()->polish(row.icon);
}

// The page must not have a layout yet, since one is installed on it here. The left side takes the
// spare width (stretch 1) beside the panel fixed at 366. tagArea is returned empty and lies above
// an expanding spacer, so rows added later pack to the top.
PreAnnotationForm buildPreAnnotationForm(QWidget *page)
{
    PreAnnotationForm form;
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    form.scrollArea = new Lumafold::CScrollArea(page);
    form.scrollArea->setObjectName(QStringLiteral("scrollArea"));
    form.scrollArea->setWidgetResizable(true);
    form.contents = new QWidget;
    form.contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    form.contents->setStyleSheet(QStringLiteral("QWidget#scrollAreaWidgetContents{background: white;}"));
    auto *left = new QVBoxLayout(form.contents);
    left->setSpacing(4);
    left->setContentsMargins(32, 24, 24, 24);

    form.modelPart = new QWidget(form.contents);
    auto *modelColumn = new QVBoxLayout(form.modelPart);
    modelColumn->setSpacing(4);
    modelColumn->setContentsMargins(0, 0, 0, 0);
    modelColumn->addLayout(smartCaptionRow(form.modelPart, "选择已训练模型", QStringLiteral("m_DataGetSlogan"), nullptr,
                                           nullptr));
    form.modelCombo = new Lumafold::CSearchComboBox(form.modelPart);
    form.modelCombo->setObjectName(QStringLiteral("ModelcomboBox"));
    form.modelCombo->setFixedSize(480, 32);
    modelColumn->addWidget(form.modelCombo);
    form.modelTip = marktags::errorLine(form.modelPart, QStringLiteral("TipsLabel_1"));
    modelColumn->addWidget(form.modelTip);
    left->addWidget(form.modelPart);

    form.versionPart = new QWidget(form.contents);
    auto *versionColumn = new QVBoxLayout(form.versionPart);
    versionColumn->setSpacing(4);
    versionColumn->setContentsMargins(0, 8, 0, 0);
    versionColumn->addLayout(smartCaptionRow(form.versionPart, "版本、应用类型及标注方式",
                                             QStringLiteral("m_DataGetSlogan_4"), nullptr, nullptr));
    form.versionCombo = new Lumafold::CSearchComboBox(form.versionPart);
    form.versionCombo->setObjectName(QStringLiteral("VersionComBox"));
    form.versionCombo->setFixedSize(480, 32);
    versionColumn->addWidget(form.versionCombo);
    form.versionTip = marktags::errorLine(form.versionPart, QStringLiteral("TipsLabel_3"));
    versionColumn->addWidget(form.versionTip);
    left->addWidget(form.versionPart);

    auto *tagHead = new QHBoxLayout;
    tagHead->setSpacing(12);
    tagHead->setContentsMargins(0, 8, 0, 0);
    tagHead->addLayout(smartCaptionRow(form.contents, "标签 ", QStringLiteral("m_DataGetSlogan_5"), &form.tagCaption,
                                       &form.tagStar, false));
    form.tagCaption->setObjectName(QStringLiteral("label_6"));
    form.tagNote = panelText(form.contents, "若勾选的标签与已有标签重复，将合并标签",
                             "font-size: 12px; color: rgba(0,0,0,0.40);");
    form.tagNote->setObjectName(QStringLiteral("label_7"));
    tagHead->addWidget(form.tagNote);
    tagHead->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    left->addLayout(tagHead);
    form.tagArea = new QVBoxLayout;
    form.tagArea->setSpacing(6);
    left->addLayout(form.tagArea);
    left->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    form.scrollArea->setWidget(form.contents);
    pageLayout->addWidget(form.scrollArea, 1);

    form.rightFrame = new QFrame(page);
    form.rightFrame->setObjectName(QStringLiteral("RightFrame"));
    form.rightFrame->setFixedWidth(366);
    form.rightFrame->setStyleSheet(QStringLiteral(
        "QFrame#RightFrame{border:1px solid rgba(0,0,0,0.12); border-top:none; border-right:none; border-bottom:none;}"));
    auto *right = new QVBoxLayout(form.rightFrame);
    right->setSpacing(12);
    right->setContentsMargins(32, 24, 24, 24);
    right->addWidget(panelText(form.rightFrame, "预标注", "font-size: 16px; font-weight: 500; color: rgba(0,0,0,0.90);"));
    QLabel *description =
        panelText(form.rightFrame, kPreAnnotationText, "font-size: 14px; color: rgba(0,0,0,0.55);");
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Has to fit inside the panel: 366 less the margins 32 and 24 leaves 310.
    description->setFixedSize(296, 60);
    right->addWidget(description);
    QLabel *heading = panelText(form.rightFrame, "智能标注条件检测",
                                "font-size: 14px; font-weight: 500; color: rgba(0,0,0,0.90);");
    heading->setFixedWidth(140);
    right->addWidget(heading);
    form.unmarked =
        addConditionRow(right, form.rightFrame, 24, QString::fromUtf8("当前数据集未标注图片数量＞0"));
    form.waiting = addConditionRow(right, form.rightFrame, 24, QString::fromUtf8("当前数据集无待确认图片"));
    right->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    pageLayout->addWidget(form.rightFrame);
    return form;
}

QString firstUnmetCondition(std::initializer_list<ConditionRow> rows)
{
    for (const ConditionRow &row : rows) {
        // A label without the property gives an invalid QVariant, which counts as not shown yet
        // rather than unmet. The order of rows decides which reason wins: with two unmet, only the
        // first is returned.
        const QVariant met = row.text ? row.text->property(kConditionMet) : QVariant();
        // Row texts may be broken over two lines for the panel; "未能\n≥40" is returned as "未能≥40",
        // and the label keeps its break.
        if (met.isValid() && !met.toBool())
            return row.text->text().remove(QLatin1Char('\n'));
    }
    return QString();
}

QString versionBlocker(const QComboBox *versionBox, const QMap<QString, _ModelVerInfo_> &versions)
{
    // A box text that is no key gives the same empty result as a usable version, so an empty
    // answer does not prove that a version is chosen.
    const auto found = versions.constFind(versionBox->currentText());
    if (found == versions.constEnd() || ModelChoice::isUsable(*found))
        return QString();
    return modeltexts::unfinishedText(found->trainState);
}

bool takeRenewedVersions(const PreAnnotationForm &form, QMap<QString, _ModelInfo_> &models,
                         QMap<QString, _ModelVerInfo_> &versions)
{
    bool changed = false;
    // takeRenewed stands before || so that it runs for each model; the other way round, the first
    // change would short-circuit the later calls and leave their renewed states behind.
    for (_ModelInfo_ &model : models)
        changed = ModelVersionsRefresh::takeRenewed(model) || changed;
    const auto chosen = models.constFind(form.modelCombo->currentText());
    // False does not mean that nothing changed: when the box names no listed model, renewed states
    // are already in models, but there are no entries to rewrite.
    if (!changed || chosen == models.constEnd())
        return false;
    // Entries first, map second: the map is keyed by entry text, so one read before the rewrite
    // would keep the old texts and the choice would no longer be found.
    ModelChoice::renewVersionEntries(form.versionCombo, *chosen);
    versions = versionsByEntry(form.versionCombo, *chosen);
    return true;
}

QMap<QString, _ModelVerInfo_> versionsByEntry(const QComboBox *versionBox, const _ModelInfo_ &model)
{
    QMap<QString, _ModelVerInfo_> versions;
    for (int entry = 0; entry < versionBox->count(); ++entry) {
        // Entries are matched by version ID, not by position, so the box may list versions in
        // another order than the model. An entry whose ID the model lacks gets no key; of two
        // entries with equal text, the later replaces the earlier.
        const int id = versionBox->itemData(entry, ModelChoice::VersionIdRole).toInt();
        for (const _ModelVerInfo_ &version : model.versions) {
            if (version.versionID == id) {
                versions.insert(versionBox->itemText(entry), version);
                break;
            }
        }
    }
    return versions;
}

Lumafold::CModalTipDialog *askForTag(QWidget *page)
{
    auto *tip = static_cast<Lumafold::CModalTipDialog *>(marktags::showFailureTip(
        page, QString::fromUtf8("请选择标签"), QString::fromUtf8("请在标签列表中至少勾选一个标签，再开始标注")));
    // A request, not a failure: one button, and the notice picture.
    tip->setDialogModel(Lumafold::TipModelWarning);
    tip->SetCancelBtnVisible(false);
    return tip;
}

}  // namespace smartmark
