/*
 * Runs a chain of choices: the model fills the version list, the version fills the tag tree, and a
 * start sends the ticked tags with the version and the data set to CDataCenter. The chain is
 * driven by the combo boxes' text signals, which also fire when code clears or fills a box, so the
 * slots have to cope with empty text. m_models and m_versions are looked up by the text shown, so
 * each map must be kept in step with its box. setDataSetInfo must succeed before a start, because
 * it supplies the data set's record.
 */
#include "smart-marking/BlendPreAnnotationWidget.h"

#include "smart-marking/SmartMarkResources.h"
#include "auto-marking/MarkTagTree.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/ModelVersionsRefresh.h"
#include "models/ModelChoice.h"

#include "CLabel.h"
#include "CSearchComboBox.h"
#include "CTreeView.h"
#include "Tarnet.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One row of the tag tree; the tree is never lower than seven rows.
constexpr int kBlendTreeRowHeight = 32;
// Seven rows of 32 px make 224; the other 10 px are on top of that.
constexpr int kBlendTreeMinHeight = 234;

}  // namespace

BlendPreAnnotationWidget::BlendPreAnnotationWidget(QWidget *parent)
    : QWidget(parent)
{
    initSmartMarkResources();
    setObjectName(QStringLiteral("BlendPreAnnotationWidget"));
    m_form = smartmark::buildPreAnnotationForm(this);
    m_treeView = new Lumafold::CTreeView(m_form.contents);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setMinimumHeight(kBlendTreeMinHeight);
    m_treeView->setFixedWidth(480);
    m_form.tagArea->addWidget(m_treeView);
    initPage();
}

void BlendPreAnnotationWidget::initPage()
{
    initTreeView();
    smartmark::setUpModelChooser(m_form.modelCombo);
    m_form.versionCombo->setEnabled(true);
    connect(m_form.modelCombo, &QComboBox::currentTextChanged, this, &BlendPreAnnotationWidget::slotChangeModel);
    connect(m_form.versionCombo, &QComboBox::currentTextChanged, this, &BlendPreAnnotationWidget::slotChangeVersion);
    m_refresh = new ModelVersionsRefresh(this);
    connect(m_refresh, &ModelVersionsRefresh::refreshed, this, &BlendPreAnnotationWidget::showRenewedVersions);
    // The lambda reads m_models whenever it is called, so it judges the list held at that moment
    // and not the empty one of construction time.
    m_refresh->renewWhileShown(this, [this]() { return ModelVersionsRefresh::modelsUnderWay(m_models); });
}

void BlendPreAnnotationWidget::initTreeView()
{
    marktags::setUpTagTree(m_treeView, m_tagModel);
}

void BlendPreAnnotationWidget::resetPage()
{
    // Clearing a box can fire its slot while the maps are still full; the slots find empty text
    // and stop before any lookup.
    m_form.modelCombo->clear();
    m_form.versionCombo->clear();
    m_models.clear();
    m_versions.clear();
    if (m_tagModel)
        m_tagModel->clear();
    m_dataSet = _DataSetVerInfo_();
    m_form.modelPart->show();
    m_form.versionPart->show();
    m_treeView->show();
    m_form.tagCaption->show();
    m_form.tagStar->show();
}

// The condition rows are renewed even when no model can be listed. In that case the result is
// false and m_dataSet stays blank from the reset, so slotBeginAnnotation refuses to start.
bool BlendPreAnnotationWidget::setDataSetInfo(_DataSetVerInfo_ stDataSet)
{
    resetPage();
    initTreeView();
    updateConditions(stDataSet);
    if (!InitModelComboxWithTrainedModel())
        return false;
    m_dataSet = stDataSet;
    onShowDataSetTreeView();
    return true;
}

bool BlendPreAnnotationWidget::InitModelComboxWithTrainedModel()
{
    const bool listed = marktags::fillModelCombo(m_form.modelCombo, m_models, true);
    // A list read while the page shows is renewed at once.
    m_refresh->renewShown();
    return listed;
}

void BlendPreAnnotationWidget::showRenewedVersions()
{
    // The version chosen and the tags ticked for it stay.
    if (smartmark::takeRenewedVersions(m_form, m_models, m_versions))
        emit readinessChanged();
}

void BlendPreAnnotationWidget::slotChangeModel(QString strCurrentData)
{
    Q_UNUSED(strCurrentData);
    m_form.versionCombo->clear();
    m_versions.clear();
    // The tags checked for another model's version must not go out with
    // this one.
    if (m_tagModel)
        m_tagModel->clear();
    const QString text = m_form.modelCombo->currentText();
    if (text.isEmpty())
        return;
    _ModelInfo_ model;
    if (!getCurrentModelInfo(model)) {
        TARNET_LOG(TARNET_ERROR, kModule, "can not find model info: %s", text.toUtf8().constData());
        return;
    }
    for (const _ModelVerInfo_ &version : model.versions) {
        ModelChoice::addVersionEntry(m_form.versionCombo, marktags::versionEntryText(version), version);
        // The key is read back from the entry just added, so it is exactly what currentText()
        // returns when that entry is chosen. Of two entries with equal text, the map keeps the
        // later version.
        m_versions.insert(m_form.versionCombo->itemText(m_form.versionCombo->count() - 1), version);
    }
    // A version still in training cannot mark: the newest finished one is chosen.
    ModelChoice::chooseFirstUsable(m_form.versionCombo);
    // The first entry added to an empty box becomes current before m_versions holds it, so the
    // version slot finds no record at that point. If that entry then stays chosen, no further
    // signal comes, and this call is what shows its tags.
    onShowDataSetTreeView();
}

// An unmet row takes precedence: the version is looked at only when both rows give an empty text.
// Ticked tags play no part here; slotBeginAnnotation checks them.
QString BlendPreAnnotationWidget::startBlocker() const
{
    const QString rows = smartmark::firstUnmetCondition({m_form.unmarked, m_form.waiting});
    return rows.isEmpty() ? smartmark::versionBlocker(m_form.versionCombo, m_versions) : rows;
}

void BlendPreAnnotationWidget::slotChangeVersion(QString strCurrentData)
{
    Q_UNUSED(strCurrentData);
    emit readinessChanged();
    // onShowDataSetTreeView leaves the tree alone on each of its early returns, for instance when
    // the tags cannot be read. Without this clearing, the ticks of the previous version would
    // remain and could be sent with the new one.
    if (m_tagModel)
        m_tagModel->clear();
    onShowDataSetTreeView();
}

void BlendPreAnnotationWidget::onShowDataSetTreeView()
{
    _ModelVerInfo_ version;
    if (!getCurrentVersionInfo(version))
        return;
    // Both the data set type and its second type must be the blended one; otherwise no tags are
    // requested.
    if (CDataCenter::instance()->getDataSetType() != DATASET_BLEND
        || CDataCenter::instance()->getDataSetBirdType() != BIRD_TYPE_BLEND)
        return;
    std::vector<_BlendOfBlendTag_> tags;
    std::string error;
    if (!CDataCenter::instance()->GetBlendModelTagAPI(version.versionID, tags, error)) {
        showErrorTip(error, QString::fromUtf8("获取标签失败"));
        return;
    }
    if (tags.empty())
        return;
    marktags::styleTagTree(m_treeView, true);
    fillTagTree(tags);
}

void BlendPreAnnotationWidget::fillTagTree(const std::vector<_BlendOfBlendTag_> &tags)
{
    // One model change can lead here more than once, through the version slot and through
    // slotChangeModel's own call, so the rows are replaced, not added to.
    m_tagModel->clear();
    if (tags.empty())
        return;
    marktags::fillMixedTags(m_tagModel, tags);
    // Five rows need 160 px and get the minimum of 234; ten rows get 320. rowCount() without a
    // parent counts top-level rows only, so child rows do not add to the height.
    m_treeView->setFixedHeight(qMax(kBlendTreeRowHeight * m_tagModel->rowCount(), kBlendTreeMinHeight));
}

bool BlendPreAnnotationWidget::collectCheckedTags(const QStandardItemModel *model,
                                                  std::vector<_BlendOfBlendTag_> &tags)
{
    return marktags::checkedMixedTags(model, tags);
}

bool BlendPreAnnotationWidget::getCheckedTags(std::vector<_BlendOfBlendTag_> &tags) const
{
    return collectCheckedTags(m_tagModel, tags);
}

bool BlendPreAnnotationWidget::getCurrentModelInfo(_ModelInfo_ &model) const
{
    const QString text = m_form.modelCombo->currentText();
    // value() gives a default record for an unknown key, so the key is checked first. On false the
    // caller's record is left untouched.
    if (text.isEmpty() || m_models.isEmpty() || !m_models.contains(text))
        return false;
    model = m_models.value(text);
    return true;
}

bool BlendPreAnnotationWidget::getCurrentVersionInfo(_ModelVerInfo_ &version) const
{
    const QString text = m_form.versionCombo->currentText();
    if (text.isEmpty() || m_versions.isEmpty() || !m_versions.contains(text))
        return false;
    version = m_versions.value(text);
    return true;
}

bool BlendPreAnnotationWidget::getCurrentVersionName(std::string &name) const
{
    name = m_form.versionCombo->currentText().toStdString();
    return !name.empty();
}

bool BlendPreAnnotationWidget::getDataSetInfo(_DataSetVerInfo_ &record) const
{
    record = m_dataSet;
    // The empty name marks the blank record that resetPage leaves, so false means that no data set
    // has been taken over yet.
    return !record.dataName.empty();
}

bool BlendPreAnnotationWidget::checkSelection()
{
    return marktags::checkChoosers(m_form.modelCombo, m_form.modelTip, m_form.versionCombo, m_form.versionTip);
}

void BlendPreAnnotationWidget::updateConditions(const _DataSetVerInfo_ &record)
{
    _DataSetPicInfo_ info;
    // A failed read is judged as a blank record, so the rows do not keep the results of the data
    // set shown before.
    if (!CDataCenter::instance()->GetDateSetPicInfoAPI(record.dataSetID, info))
        info = _DataSetPicInfo_();
    smartmark::showCondition(m_form.unmarked, smartmark::unmarkedRow(info));
    smartmark::showCondition(m_form.waiting, smartmark::waitingRow(info, smartmark::waitingTextOfActiveLearning()));
    emit readinessChanged();
}

// Gathers and checks everything before the one call that starts the marking, so a false from any
// earlier step means nothing was sent. True is returned only when StartSmartMark itself reports
// success.
bool BlendPreAnnotationWidget::slotBeginAnnotation()
{
    if (!checkSelection())
        return false;
    _DataSetVerInfo_ record;
    if (!getDataSetInfo(record))
        return false;
    if (CDataCenter::instance()->getApplicationType() != APPLICATION_BLEND) {
        showErrorTip("无此模型", QString::fromUtf8("错误"));
        return false;
    }
    std::vector<_BlendOfBlendTag_> checked;
    // False means the ticks could not be read; a successful read with nothing ticked is a
    // different case, handled next with a request to choose a tag.
    if (!getCheckedTags(checked)) {
        showErrorTip("获取当前选中的标签信息失败", QString::fromUtf8("错误"));
        return false;
    }
    // Started with no tag ticked it would mark nothing.
    if (checked.empty()) {
        smartmark::askForTag(this);
        return false;
    }
    _DataSetTagInfo_ tags;
    tags.blendTags = checked;
    tags.dataSetType = DATASET_BLEND;
    tags.hybridType = 0;
    std::string name;
    _ModelVerInfo_ version;
    // The version is looked up again by the text now shown, so the ID sent belongs to the entry
    // the user sees.
    if (!getCurrentVersionName(name) || !getCurrentVersionInfo(version))
        return false;
    std::string error;
    if (CDataCenter::instance()->StartSmartMark(SMART_MARK_PRE_ANNOTATION, version.versionID, record, tags, error))
        return true;
    showErrorTip(error, QString::fromUtf8("错误"));
    return false;
}

void BlendPreAnnotationWidget::showErrorTip(const std::string &strError, const QString &strTitle)
{
    marktags::showFailureTip(this, strTitle, marktags::failureText(strError));
}
