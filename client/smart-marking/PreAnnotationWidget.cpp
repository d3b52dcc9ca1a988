/*
 * Lets the user choose a trained model version and its labels, and starts pre-annotation of a
 * detection data set with them. Loading runs as a chain: setDataSetInfo queues the reading of the
 * data set's tag names, which queues the filling of the model list; a model then fills the
 * versions, and a version queues the fetching of its labels. The combo texts are the keys into
 * m_models and m_versions. Each label row has a record in m_labels that follows its check box, and
 * slotBeginAnnotation sends the labels whose records are checked.
 */
#include "smart-marking/PreAnnotationWidget.h"

#include "smart-marking/SmartMarkResources.h"
#include "auto-marking/MarkTagTree.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/ModelVersionsRefresh.h"
#include "models/ModelChoice.h"
#include "smart-marking/CAnnotationTagView.h"
#include "hub/CApplicationTypeModel.h"

#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CSearchComboBox.h"
#include "Tarnet.h"

#include <QStandardItemModel>
#include <QVBoxLayout>

PreAnnotationWidget::PreAnnotationWidget(QWidget *parent)
    : QWidget(parent)
{
    initSmartMarkResources();
    setObjectName(QStringLiteral("PreAnnotationWidget"));
    m_form = smartmark::buildPreAnnotationForm(this);
    initWidget();
}

// The objects are deleted while this widget still exists, which takes them out of its children, so
// that the base class does not delete them again.
PreAnnotationWidget::~PreAnnotationWidget()
{
    delete m_errorDialog.data();
    delete m_applicationTypes;
    delete m_selectAll;
}

void PreAnnotationWidget::initWidget()
{
    smartmark::setUpModelChooser(m_form.modelCombo);
    m_form.versionCombo->setEnabled(true);
    // The three loading steps are queued, so each starts from the event loop after its caller has
    // finished. For signalShowTagView this means that SlotChangeModel has filled m_versions before
    // slotshowTagView looks a text up in it.
    connect(this, &PreAnnotationWidget::signalInitTagStringList, this, &PreAnnotationWidget::InitTagStringList,
            Qt::QueuedConnection);
    connect(this, &PreAnnotationWidget::signalInitCombox, this, &PreAnnotationWidget::InitModelComboxWithTrainedModel,
            Qt::QueuedConnection);
    connect(this, &PreAnnotationWidget::signalShowTagView, this, &PreAnnotationWidget::slotshowTagView,
            Qt::QueuedConnection);
    connect(m_form.modelCombo, &QComboBox::currentTextChanged, this, &PreAnnotationWidget::SlotChangeModel);
    connect(m_form.versionCombo, &QComboBox::currentTextChanged, this, &PreAnnotationWidget::SlotChangeVersion);
    m_refresh = new ModelVersionsRefresh(this);
    connect(m_refresh, &ModelVersionsRefresh::refreshed, this, &PreAnnotationWidget::showRenewedVersions);
    // The function is handed over instead of a list, so each call looks at the models m_models
    // holds at that moment.
    m_refresh->renewWhileShown(this, [this]() { return ModelVersionsRefresh::modelsUnderWay(m_models); });
    if (!m_applicationTypes) {
        m_applicationTypes = new CApplicationTypeModel(this);
        // If the file cannot be read the page still works: applyTypeGroupName accepts a null model
        // and gives an empty group.
        if (m_applicationTypes->ReadXML(QString::fromLatin1(CApplicationTypeModel::kConfigFile), APPLICATION_DETECTION))
            m_applicationTypeItems = m_applicationTypes->getModel();
    }
}

QList<CAnnotationTagView *> PreAnnotationWidget::labelRows() const
{
    return m_rowOrder;
}

// Clearing the combos runs SlotChangeModel and SlotChangeVersion with an empty text, which they
// take as "nothing chosen": no lookup and no label request.
void PreAnnotationWidget::resetPage()
{
    m_form.modelCombo->clear();
    m_form.versionCombo->clear();
    m_models.clear();
    m_versions.clear();
    m_dataSet = _DataSetVerInfo_();
    m_form.modelPart->show();
    m_form.versionPart->show();
    m_form.tagCaption->show();
    m_form.tagStar->show();
    clearTagViews();
}

// Returns before tags, models and labels are loaded, since the first step is only queued. The
// readiness rows are already renewed by then.
QString PreAnnotationWidget::setDataSetInfo(_DataSetVerInfo_ stDataSet)
{
    resetPage();
    m_dataSet = stDataSet;
    emit signalInitTagStringList();
    updateConditions();
    return QString::fromStdString(m_dataSet.dataName);
}

void PreAnnotationWidget::InitTagStringList()
{
    m_tagNames.clear();
    _DataSetTagInfo_ tags;
    CDataCenter::instance()->getDataSetTag(m_dataSet, tags, false);
    for (const _BasicTag_ &tag : tags.basicTags)
        m_tagNames << QString::fromStdString(tag.tagName);
    // The model list comes after the tag names because the label rows it leads to are compared
    // with m_tagNames for their "重复" mark.
    emit signalInitCombox();
}

bool PreAnnotationWidget::InitModelComboxWithTrainedModel()
{
    const bool listed = marktags::fillModelCombo(m_form.modelCombo, m_models, true);
    // A list read while the page shows is renewed at once.
    m_refresh->renewShown();
    return listed;
}

// A training that has ended can lift the version's blocker without any change of the chosen text,
// so readiness is announced from here and not only from SlotChangeVersion.
void PreAnnotationWidget::showRenewedVersions()
{
    // The version chosen and the tags ticked for it stay.
    if (smartmark::takeRenewedVersions(m_form, m_models, m_versions))
        emit readinessChanged();
}

// Finds the top-level item that has a child named deployName. The search runs on after a match, so
// if two groups list the name the later one is returned; without a match the result is empty.
QString PreAnnotationWidget::applyTypeGroupName(const QStandardItemModel *applicationTypes, const QString &deployName)
{
    QString group;
    if (!applicationTypes)
        return group;
    for (int row = 0; row < applicationTypes->rowCount(); ++row) {
        const QStandardItem *top = applicationTypes->item(row, 0);
        if (!top)
            continue;
        for (int child = 0; child < top->rowCount(); ++child) {
            const QStandardItem *target = top->child(child, 0);
            if (target && target->text() == deployName)
                group = top->text();
        }
    }
    return group;
}

// Joins four parts with single spaces: version "V2", group "A", deploy name "B" and shape "C" give
// "V2 A B C". Without a group both its spaces stay, giving "V2  B C".
QString PreAnnotationWidget::versionEntryText(const _ModelVerInfo_ &version, const QStandardItemModel *applicationTypes)
{
    const QString deployName = CDataCenter::getDeployTypeName(version.platform);
    return QString::fromStdString(version.version) + QLatin1Char(' ')
        + applyTypeGroupName(applicationTypes, deployName) + QLatin1Char(' ') + deployName + QLatin1Char(' ')
        + marktags::markShapeText(version.taggingMode);
}

void PreAnnotationWidget::SlotChangeModel(QString strCurrentData)
{
    Q_UNUSED(strCurrentData);
    m_form.versionCombo->clear();
    m_versions.clear();
    const QString text = m_form.modelCombo->currentText();
    if (text.isEmpty())
        return;
    if (!m_models.contains(text)) {
        TARNET_LOG(TARNET_ERROR, kModule, "can not find model info: %s", text.toUtf8().constData());
        return;
    }
    const _ModelInfo_ model = m_models.value(text);
    for (const _ModelVerInfo_ &version : model.versions) {
        ModelChoice::addVersionEntry(m_form.versionCombo, versionEntryText(version, m_applicationTypeItems), version);
        // The key is read back from the combo, so it equals the currentText that later lookups
        // use, whatever addVersionEntry made of the text.
        m_versions.insert(m_form.versionCombo->itemText(m_form.versionCombo->count() - 1), version);
    }
    // A version still in training cannot mark: the newest finished one is chosen.
    ModelChoice::chooseFirstUsable(m_form.versionCombo);
}

QString PreAnnotationWidget::startBlocker() const
{
    // An unmet readiness row comes before a problem with the version, so the user is told about
    // the data set first.
    const QString rows = smartmark::firstUnmetCondition({m_form.unmarked, m_form.waiting});
    return rows.isEmpty() ? smartmark::versionBlocker(m_form.versionCombo, m_versions) : rows;
}

void PreAnnotationWidget::SlotChangeVersion(QString strCurrentData)
{
    Q_UNUSED(strCurrentData);
    emit readinessChanged();
    if (!m_form.versionCombo->currentText().isEmpty())
        emit signalShowTagView();
}

// Rows and records must go together: m_labels is keyed by row pointer, and a key left behind would
// point to a deleted widget. m_selectAll is set to null because the check slots test it.
void PreAnnotationWidget::clearTagViews()
{
    if (m_selectAll) {
        m_form.tagArea->removeWidget(m_selectAll);
        m_selectAll->setParent(nullptr);
        delete m_selectAll;
        m_selectAll = nullptr;
    }
    for (CAnnotationTagView *row : m_rowOrder) {
        m_form.tagArea->removeWidget(row);
        row->setParent(nullptr);
        delete row;
    }
    m_rowOrder.clear();
    m_labels.clear();
}

void PreAnnotationWidget::slotshowTagView()
{
    const QString text = m_form.versionCombo->currentText();
    // The request is queued, so resetPage may have emptied the combo and m_versions in the
    // meantime.
    if (!m_versions.contains(text)) {
        clearTagViews();
        return;
    }
    const _ModelVerInfo_ version = m_versions.value(text);
    std::vector<_BasicTag_> labels;
    std::string error;
    const bool fetched = CDataCenter::instance()->GetCheckModelTagAPI(version.versionID, labels, error);
    // The request waits in an event loop, where the next version's request
    // can run and fill the rows: only the version still chosen fills them,
    // and it clears them only now, so that no rows are left twice.
    if (m_form.versionCombo->currentText() != text)
        return;
    clearTagViews();
    if (!fetched) {
        showErrorDialog(QString::fromUtf8("获取模型标签失败"), QString::fromUtf8("获取模型标签失败"));
        return;
    }
    if (labels.empty())
        return;
    m_selectAll = new CAnnotationTagView(m_form.contents);
    m_selectAll->setText(QString::fromUtf8("全选"));
    m_selectAll->setRepeatVisible(false);
    // Listens to the click and not to stateChanged: slotStateChanged sets this box from the rows,
    // and that must not tick or clear the rows in turn.
    connect(m_selectAll, qOverload<bool>(&CAnnotationTagView::signalCheckBoxclicked), this,
            &PreAnnotationWidget::slotSelsectAll, static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    m_form.tagArea->addWidget(m_selectAll);
    for (const _BasicTag_ &label : labels) {
        auto *row = new CAnnotationTagView(m_form.contents);
        const QString name = QString::fromStdString(label.tagName);
        row->setText(name);
        // Names are compared by case: with "car" in the data set, a label "Car" gets no mark.
        row->setRepeatVisible(m_tagNames.contains(name, Qt::CaseSensitive));
        connect(row, &CAnnotationTagView::stateChanged, this, &PreAnnotationWidget::slotStateChanged,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
        m_form.tagArea->addWidget(row);
        TagCheckRecord record;
        record.label = label;
        m_labels.insert(row, record);
        m_rowOrder << row;
    }
}

// Stores one row's new state and derives "全选" from all records. With three rows ticked by "全选" the
// calls arrive one by one: after the first and second a record is still unchecked, so the box
// shows partial, and the third makes it checked.
void PreAnnotationWidget::slotStateChanged(int state)
{
    // The signal is queued and its row may have been deleted by clearTagViews before it arrives;
    // sender() is then null.
    auto *row = qobject_cast<CAnnotationTagView *>(sender());
    if (!row || !m_labels.contains(row) || !m_selectAll)
        return;
    bool anyOther = false;
    if (state == Qt::Checked) {
        m_labels[row].checkState = Qt::Checked;
        for (const TagCheckRecord &record : m_labels)
            anyOther = anyOther || record.checkState != Qt::Checked;
        m_selectAll->setCheckState(anyOther ? Qt::PartiallyChecked : Qt::Checked);
    } else {
        m_labels[row].checkState = Qt::Unchecked;
        for (const TagCheckRecord &record : m_labels)
            anyOther = anyOther || record.checkState == Qt::Checked;
        m_selectAll->setCheckState(anyOther ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

void PreAnnotationWidget::slotSelsectAll(bool state)
{
    Q_UNUSED(state);
    if (!m_selectAll)
        return;
    // Once it has been set to partial, a QCheckBox also steps through that state on clicks, so a
    // click on an empty box can end there. It is taken as a wish for all labels.
    if (m_selectAll->checkState() == Qt::PartiallyChecked)
        m_selectAll->setCheckState(Qt::Checked);
    const int target = m_selectAll->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    // Only the boxes are set here. Rows that really change emit stateChanged, and slotStateChanged
    // brings their records up to date.
    for (CAnnotationTagView *row : m_rowOrder)
        row->setCheckState(target);
}

void PreAnnotationWidget::updateConditions()
{
    _DataSetPicInfo_ info;
    // A failed query may leave info partly filled, so the rows are then built from a fresh record.
    if (!CDataCenter::instance()->GetDateSetPicInfoAPI(m_dataSet.dataSetID, info))
        info = _DataSetPicInfo_();
    smartmark::showCondition(m_form.unmarked, smartmark::unmarkedRow(info));
    smartmark::showCondition(m_form.waiting, smartmark::waitingRow(info, smartmark::waitingTextOfPreAnnotation()));
    update();
    emit readinessChanged();
}

bool PreAnnotationWidget::checkInput()
{
    return marktags::checkChoosers(m_form.modelCombo, m_form.modelTip, m_form.versionCombo, m_form.versionTip);
}

// Walks m_rowOrder to return the labels in the order shown; the order of a map keyed by pointers
// says nothing about that. The answer comes from the records, not from the boxes.
std::vector<_BasicTag_> PreAnnotationWidget::getSelectedTags() const
{
    std::vector<_BasicTag_> tags;
    for (CAnnotationTagView *row : m_rowOrder) {
        const TagCheckRecord record = m_labels.value(row);
        if (record.checkState == Qt::Checked)
            tags.push_back(record.label);
    }
    return tags;
}

// Returns true only when the marking was started, on which the caller opens the result view. The
// choosers are checked first, then the data set, the labels and the version, so no request goes
// out with a part missing.
bool PreAnnotationWidget::slotBeginAnnotation()
{
    if (!checkInput())
        return false;
    // resetPage leaves an empty record, so an empty name means that no data set is loaded.
    if (m_dataSet.dataName.empty())
        return false;
    const std::vector<_BasicTag_> chosen = getSelectedTags();
    if (chosen.empty()) {
        delete m_errorDialog.data();
        m_errorDialog = smartmark::askForTag(this);
        return false;
    }
    _DataSetTagInfo_ tags;
    tags.dataSetType = DATASET_DETECTION;
    tags.hybridType = 0;
    tags.basicTags = chosen;
    const QString text = m_form.versionCombo->currentText();
    if (!m_versions.contains(text))
        return false;
    const _ModelVerInfo_ version = m_versions.value(text);
    std::string error;
    // StartSmartMark gets a copy, which keeps the page's own record unchanged whatever the call
    // does with it.
    _DataSetVerInfo_ record = m_dataSet;
    if (CDataCenter::instance()->StartSmartMark(SMART_MARK_PRE_ANNOTATION, version.versionID, record, tags, error))
        return true;
    showErrorDialog(marktags::failureText(error), QString::fromUtf8("错误"));
    return false;
}

void PreAnnotationWidget::showErrorDialog(const QString &text, const QString &title)
{
    // An open dialog is replaced, not stacked; if it is already gone the delete has no effect.
    delete m_errorDialog.data();
    m_errorDialog = qobject_cast<Lumafold::CModalTipDialog *>(marktags::showFailureTip(this, title, text));
}

// Out of line: the header only declares the class these point to, and the
// pointer's conversion needs the whole class.
Lumafold::CModalTipDialog *PreAnnotationWidget::errorDialog() const
{
    return m_errorDialog;
}
