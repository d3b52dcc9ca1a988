/*
 * Runs the form that sets up automatic marking of a data set, either with a version of a trained
 * model and its checked tags, or with a model alone. Choices cascade through the combo boxes' text
 * signals from model to version to tag tree, and two maps keyed by entry text turn the shown text
 * back into core records. initDataSet has to load the form first, since Begin does nothing without
 * a named data set. Begin validates the choices, calls the core and reports success by signal. If
 * the core answers that resources are occupied, the choice is parked in members until the user
 * confirms a forced start.
 */
#include "auto-marking/InitAutoMarkWidget.h"

#include "auto-marking/AutoMarkResources.h"
#include "auto-marking/MarkTagTree.h"
#include "hub/CDataCenter.h"
#include "hub/ModelVersionsRefresh.h"
#include "hub/ClientConstants.h"

#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CRadioButton.h"
#include "CSearchComboBox.h"
#include "CTreeView.h"
#include "Tarnet.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The width of the data column: choosers, tag heading and tag tree.
constexpr int kAutoMarkColumnWidth = 491;

// Equal expanding spacers on both sides keep the content in the middle at any window width. The
// row has no parent of its own, so the caller must add it to a layout, which then owns it.
QHBoxLayout *autoMarkCentredRow(QWidget *content)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(content);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

// A caption with its required star above a field.
QHBoxLayout *autoMarkCaptionRow(QWidget *parent, Lumafold::CLabel *caption, const QString &starName)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    caption->setFixedHeight(20);
    row->addWidget(caption);
    row->addWidget(marktags::requiredStar(parent, starName));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

// Makes the block 491 + 22 = 513 wide. The blocks' layouts use margins of 11 on each side, so
// exactly 491 is left for the combo boxes; changing those margins means changing the 22 as well.
QFrame *autoMarkFieldBlock(QWidget *parent, const QString &name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFixedWidth(kAutoMarkColumnWidth + 22);
    return frame;
}

}  // namespace

InitAutoMarkWidget::InitAutoMarkWidget(QWidget *parent)
    : QWidget(parent)
{
    initAutoMarkResources();
    buildForm();
    // Has to follow buildForm, because it dereferences the combo boxes, radio buttons, tree and
    // buttons created there.
    initControls();
}

InitAutoMarkWidget::~InitAutoMarkWidget() = default;

void InitAutoMarkWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("InitAutoMarkWidget"));
    setWindowTitle(QStringLiteral("InitAutoMarkWidget"));
    resize(728, 529);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    grid->addLayout(column, 0, 0);

    // The type heading.
    m_titleFrame = new QFrame(this);
    m_titleFrame->setObjectName(QStringLiteral("Titleframe"));
    // The same width as the combo boxes, so once both are centred the heading's left edge lines up
    // with theirs.
    m_titleFrame->setFixedWidth(kAutoMarkColumnWidth);
    auto *titleRow = new QHBoxLayout(m_titleFrame);
    titleRow->setSpacing(2);
    titleRow->setContentsMargins(0, 16, 0, 0);
    auto *typeLabel = new Lumafold::CLabel(QString::fromUtf8("类型"), m_titleFrame);
    typeLabel->setObjectName(QStringLiteral("label_2"));
    typeLabel->setFixedSize(30, 20);
    titleRow->addWidget(typeLabel);
    titleRow->addWidget(marktags::requiredStar(m_titleFrame, QStringLiteral("m_DataGetSlogan_2")));
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(autoMarkCentredRow(m_titleFrame));

    // The two modes.
    auto *radios = new QWidget(this);
    radios->setMinimumWidth(kAutoMarkColumnWidth);
    auto *radioRow = new QHBoxLayout(radios);
    radioRow->setContentsMargins(0, 0, 0, 0);
    radioRow->setSpacing(24);
    m_radioWithModel = new Lumafold::CRadioButton(QString::fromUtf8("使用已训练模型进行标注"), this);
    m_radioWithModel->setObjectName(QStringLiteral("radiowithModel"));
    m_radioWithPicture = new Lumafold::CRadioButton(QString::fromUtf8("使用已标注图片进行标注"), this);
    m_radioWithPicture->setObjectName(QStringLiteral("radiowithPicture"));
    // Adding the buttons to this layout makes radios the parent of both. Qt's default
    // auto-exclusion works among radio buttons that share a parent, so checking one unchecks the
    // other and both emit toggled.
    radioRow->addWidget(m_radioWithModel);
    radioRow->addWidget(m_radioWithPicture);
    radioRow->addItem(new QSpacerItem(140, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    column->addLayout(autoMarkCentredRow(radios));
    column->addItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));

    // Model, version and tag blocks, then the tag tree.
    auto *data = new QVBoxLayout;
    data->setSpacing(0);

    m_trainModelFrame = autoMarkFieldBlock(this, QStringLiteral("m_TrainModelFrame"));
    auto *modelBlock = new QVBoxLayout(m_trainModelFrame);
    modelBlock->setSpacing(4);
    modelBlock->setContentsMargins(11, 11, 11, 11);
    auto *modelCaption = new Lumafold::CLabel(QString::fromUtf8("选择已训练模型"), m_trainModelFrame);
    modelCaption->setObjectName(QStringLiteral("label"));
    modelBlock->addLayout(autoMarkCaptionRow(m_trainModelFrame, modelCaption, QStringLiteral("m_DataGetSlogan")));
    m_modelCombo = new Lumafold::CSearchComboBox(m_trainModelFrame);
    m_modelCombo->setObjectName(QStringLiteral("ModelcomboBox"));
    m_modelCombo->setFixedSize(kAutoMarkColumnWidth, 32);
    modelBlock->addWidget(m_modelCombo);
    m_modelTip = marktags::errorLine(m_trainModelFrame, QStringLiteral("TipsLabel_1"));
    modelBlock->addWidget(m_modelTip);
    data->addWidget(m_trainModelFrame, 0, Qt::AlignHCenter);

    m_versionFrame = autoMarkFieldBlock(this, QStringLiteral("m_versionFrame"));
    auto *versionBlock = new QVBoxLayout(m_versionFrame);
    versionBlock->setSpacing(4);
    versionBlock->setContentsMargins(11, 11, 11, 11);
    auto *versionCaption = new Lumafold::CLabel(QString::fromUtf8("版本 "), m_versionFrame);
    versionCaption->setObjectName(QStringLiteral("label_4"));
    versionBlock->addLayout(autoMarkCaptionRow(m_versionFrame, versionCaption, QStringLiteral("m_DataGetSlogan_4")));
    m_versionCombo = new Lumafold::CSearchComboBox(m_versionFrame);
    m_versionCombo->setObjectName(QStringLiteral("VersionComBox"));
    m_versionCombo->setFixedSize(kAutoMarkColumnWidth, 32);
    versionBlock->addWidget(m_versionCombo);
    m_versionTip = marktags::errorLine(m_versionFrame, QStringLiteral("TipsLabel_3"));
    versionBlock->addWidget(m_versionTip);
    data->addWidget(m_versionFrame, 0, Qt::AlignHCenter);

    m_tagHeadFrame = autoMarkFieldBlock(this, QStringLiteral("m_TipsLabelFrame"));
    auto *tagBlock = new QVBoxLayout(m_tagHeadFrame);
    tagBlock->setSpacing(4);
    tagBlock->setContentsMargins(11, 11, 11, 11);
    // This row is built by hand instead of with autoMarkCaptionRow because that helper does not
    // hand back the star, and m_tagStar is needed later to hide it in picture mode.
    auto *tagRow = new QHBoxLayout;
    tagRow->setSpacing(2);
    m_tagCaption = new Lumafold::CLabel(QString::fromUtf8("标签 "), m_tagHeadFrame);
    m_tagCaption->setObjectName(QStringLiteral("label_6"));
    m_tagCaption->setFixedHeight(20);
    m_tagStar = marktags::requiredStar(m_tagHeadFrame, QStringLiteral("m_DataGetSlogan_5"));
    tagRow->addWidget(m_tagCaption);
    tagRow->addWidget(m_tagStar);
    tagRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    tagBlock->addLayout(tagRow);
    // No text is set on this label, so with its fixed height of 5 it acts as a small gap under the
    // heading.
    auto *tagNote = new Lumafold::CLabel(m_tagHeadFrame);
    tagNote->setObjectName(QStringLiteral("label_7"));
    tagNote->setEnabled(false);
    tagNote->setFixedHeight(5);
    tagNote->setStyleSheet(QStringLiteral("font-size: 14px; color: rgba(0,0,0,0.40);"));
    tagBlock->addWidget(tagNote);
    data->addWidget(m_tagHeadFrame, 0, Qt::AlignHCenter);

    m_treeView = new Lumafold::CTreeView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setFixedWidth(kAutoMarkColumnWidth);
    // The stretch of 1 gives the tree the spare height, while the blocks above it have a stretch
    // of 0.
    data->addWidget(m_treeView, 1, Qt::AlignHCenter);
    column->addLayout(data, 1);

    // The button bar.
    m_bottomFrame = new QFrame(this);
    m_bottomFrame->setObjectName(QStringLiteral("m_BottomFrame"));
    m_bottomFrame->setFixedHeight(49);
    // The selector names the frame, so the border does not spread to the buttons inside it. It
    // must match the object name set above or the line disappears.
    m_bottomFrame->setStyleSheet(
        QStringLiteral("QFrame#m_BottomFrame{border:none; border-top: 1px solid rgba(0,0,0,0.12);}"));
    auto *buttons = new QHBoxLayout(m_bottomFrame);
    buttons->setSpacing(8);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_beginButton = new Lumafold::CPrimaryButton(QString::fromUtf8("开始标注"), m_bottomFrame);
    m_beginButton->setObjectName(QStringLiteral("BeginMarkBtn"));
    m_beginButton->setFixedSize(96, 32);
    m_cancelButton = new Lumafold::CPushButton(QString::fromUtf8("取消"), m_bottomFrame);
    m_cancelButton->setObjectName(QStringLiteral("CancelBtn"));
    m_cancelButton->setFixedSize(96, 32);
    buttons->addWidget(m_beginButton);
    buttons->addWidget(m_cancelButton);
    // Pulls the buttons left of the centre. Two buttons of 96, the gap of 8 and this 281 make 481,
    // close to the column's 491, so with equal expanding spacers outside the Begin button starts
    // near the column's left edge.
    buttons->addItem(new QSpacerItem(281, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(m_bottomFrame);
}

void InitAutoMarkWidget::initControls()
{
    // Lets the type travel as a signal argument through queued connections, which look it up by
    // name at run time.
    qRegisterMetaType<SmartMarkType>("SmartMarkType");
    initTagTree();
    m_modelCombo->setEditable(true);
    m_modelCombo->setPlaceholder(QString::fromUtf8("请进行搜索"));
    m_modelCombo->setClearEnable(true);
    m_modelCombo->setListViewExpand(true, 320);
    m_modelCombo->setListViewExpand(false, 480);
    m_versionCombo->setEnabled(true);
    // The model box is editable, so this signal also fires while the user types. Partial text is
    // not a key of m_modelInfoMap, so the version list stays empty until the text equals a listed
    // entry.
    connect(m_modelCombo, &QComboBox::currentTextChanged, this, &InitAutoMarkWidget::SlotChangeModel);
    connect(m_versionCombo, &QComboBox::currentTextChanged, this, &InitAutoMarkWidget::SlotChangeVersion);
    // fillModelCombo calls this object without a null check, so it must exist before the first
    // model list is read.
    m_refresh = new ModelVersionsRefresh(this);
    connect(m_refresh, &ModelVersionsRefresh::refreshed, this, &InitAutoMarkWidget::showRenewedVersions);
    m_refresh->renewWhileShown(this, [this]() { return ModelVersionsRefresh::modelsUnderWay(m_modelInfoMap); });
    // The default mode is set before the toggled signals are connected, so constructing the form
    // does not read a model list; that waits for initDataSet.
    m_radioWithModel->setChecked(true);
    m_radioWithPicture->setChecked(false);
    connect(m_radioWithModel, &QRadioButton::toggled, this, &InitAutoMarkWidget::ChooseRadioWithModel);
    connect(m_radioWithPicture, &QRadioButton::toggled, this, &InitAutoMarkWidget::ChooseRadioWithPicture);
    connect(m_treeView, &QAbstractItemView::clicked, this, &InitAutoMarkWidget::TreeViewClicked);
    connect(m_beginButton, &QPushButton::clicked, this, &InitAutoMarkWidget::slotsMarkBtnClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &InitAutoMarkWidget::slotsCancalBtnClicked);
}

void InitAutoMarkWidget::initTagTree()
{
    marktags::setUpTagTree(m_treeView, m_tagModel);
}

// Empties the form and returns it to model mode. Clearing the combo boxes can run the change
// slots, which stop early on empty text, so no tags are fetched here while the boxes are being
// emptied.
void InitAutoMarkWidget::resetDialog()
{
    m_modelCombo->clear();
    m_versionCombo->clear();
    m_modelInfoMap.clear();
    m_versionInfoMap.clear();
    if (m_tagModel)
        m_tagModel->clear();
    // The blank record has no data name, which makes getCurrentDataSet return false and so blocks
    // Begin until a data set is loaded again.
    m_dataSetInfo = _DataSetVerInfo_();
    m_trainModelFrame->show();
    m_versionFrame->show();
    m_treeView->show();
    m_tagCaption->show();
    m_tagStar->show();
    // Must come before the next line: Qt refuses to uncheck the checked button of an exclusive
    // pair, so the other one has to be checked first. When picture mode was on, this also fires
    // ChooseRadioWithModel, which reads the trained models again; when model mode was on already,
    // nothing fires.
    m_radioWithModel->setChecked(true);
    m_radioWithPicture->setChecked(false);
}

// Returns false when the trained-model list could not be filled. The blank record from resetDialog
// then stays in place, so Begin has no effect until a later call succeeds.
bool InitAutoMarkWidget::initDataSet(long DatasetID)
{
    resetDialog();
    // resetDialog has just cleared the tag model, so the tree is set up again before tags are put
    // into it.
    initTagTree();
    if (!InitModelComboxWithTrainedModel())
        return false;
    _DataSetVerInfo_ record;
    CDataCenter::instance()->getDataSetByID(static_cast<int>(DatasetID), record);
    m_dataSetInfo = record;
    // Covers the version that is current after the fill; if no listed version is selected, the
    // call returns without asking the core.
    onShowDataSetTreeView();
    return true;
}

// Out of line: the dialog's class is only declared in the header, and the
// pointer's conversion needs the whole class.
Lumafold::CModalTipDialog *InitAutoMarkWidget::lastDialog() const
{
    return m_lastDialog;
}

QString InitAutoMarkWidget::modelTip() const
{
    return m_modelTip->text();
}

QString InitAutoMarkWidget::versionTip() const
{
    return m_versionTip->text();
}

bool InitAutoMarkWidget::InitModelComboBoxWithAllModel()
{
    return fillModelCombo(false);
}

bool InitAutoMarkWidget::InitModelComboxWithTrainedModel()
{
    return fillModelCombo(true);
}

// Shared by both modes: true lists trained models, false lists all of them. Filling replaces the
// records in m_modelInfoMap, which getCurrentModelInfo searches by the text in the box.
bool InitAutoMarkWidget::fillModelCombo(bool trainedOnly)
{
    const bool listed = marktags::fillModelCombo(m_modelCombo, m_modelInfoMap, trainedOnly);
    // A list read while the page shows is renewed at once.
    m_refresh->renewShown();
    return listed;
}

// Takes over renewed version states without touching the combo boxes or the tag model, so the
// user's selection and checked tags survive a refresh.
void InitAutoMarkWidget::showRenewedVersions()
{
    bool changed = false;
    // takeRenewed stands on the left of the || on purpose of order: with changed first, the short
    // circuit would skip the remaining models as soon as one had changed.
    for (_ModelInfo_ &model : m_modelInfoMap)
        changed = ModelVersionsRefresh::takeRenewed(model) || changed;
    if (!changed)
        return;
    // The entries name no state; the versions behind them take theirs, and
    // the core, which checks the start against its cache, has them too.
    for (_ModelVerInfo_ &listed : m_versionInfoMap) {
        // A version is matched by both model and version id, then replaced as a whole under its
        // old key. The text in the box therefore still finds it, now with the new state.
        for (const _ModelInfo_ &model : m_modelInfoMap) {
            if (model.modelID != listed.modelID)
                continue;
            for (const _ModelVerInfo_ &version : model.versions) {
                if (version.versionID == listed.versionID)
                    listed = version;
            }
        }
    }
}

void InitAutoMarkWidget::SlotChangeModel(QString strCurrentData)
{
    Q_UNUSED(strCurrentData);
    // Clearing the box may call SlotChangeVersion, which finds no version text and fetches
    // nothing. The map is emptied with it so that no entry of the previous model can be looked up.
    m_versionCombo->clear();
    m_versionInfoMap.clear();
    // Whatever version comes next, the tags checked for another one must not
    // go out with it.
    if (m_tagModel)
        m_tagModel->clear();
    const QString text = m_modelCombo->currentText();
    if (text.isEmpty())
        return;
    _ModelInfo_ model;
    if (!getCurrentModelInfo(model)) {
        TARNET_LOG(TARNET_ERROR, kModule, "can not find model info: %s", text.toUtf8().constData());
        return;
    }
    // QComboBox makes the first item added to an empty box current, so SlotChangeVersion can run
    // before that entry is in the map and then finds no version. The entry text is the map key, so
    // it has to be unique within a model.
    for (const _ModelVerInfo_ &version : model.versions) {
        const QString entry = marktags::versionEntryText(version);
        m_versionCombo->addItem(entry, QVariant());
        m_versionInfoMap.insert(entry, version);
    }
    if (m_versionCombo->count() > 0)
        m_versionCombo->setCurrentIndex(0);
    // Needed although version changes load tags by themselves: index 0 is usually current already,
    // so setting it emits nothing, and the earlier signal came before the map was filled.
    onShowDataSetTreeView();
}

// Tags belong to one version, so the old ones are dropped before the new ones are requested. If
// that request fails, the tree stays empty instead of showing another version's tags.
void InitAutoMarkWidget::SlotChangeVersion(QString strCurrentData)
{
    Q_UNUSED(strCurrentData);
    if (m_tagModel)
        m_tagModel->clear();
    onShowDataSetTreeView();
}

// Both radio buttons emit toggled on a switch, one with true and one with false. Acting on true
// alone means one list fill per switch. The return value goes unused when called by signal.
bool InitAutoMarkWidget::ChooseRadioWithModel(bool checked)
{
    if (checked) {
        InitModelComboxWithTrainedModel();
        m_trainModelFrame->show();
        m_versionFrame->show();
        m_treeView->show();
        m_tagCaption->show();
        m_tagStar->show();
    }
    return true;
}

// Lists all models, not just trained ones, and hides the version and tag controls, because a start
// in this mode sends just the model id and the data set id.
bool InitAutoMarkWidget::ChooseRadioWithPicture(bool checked)
{
    if (checked) {
        InitModelComboBoxWithAllModel();
        m_versionFrame->hide();
        m_treeView->hide();
        m_tagCaption->hide();
        m_tagStar->hide();
    }
    return true;
}

void InitAutoMarkWidget::TreeViewClicked(QModelIndex index)
{
    if (index.isValid())
        m_clickedIndex = index;
}

// Fetches the tags of the selected version and fills the tree in the shape the data set type calls
// for. For example, a blend set with the blend-detection subtype gets flat tags, while one with
// the blend subtype gets mixed tags. Other types, an unlisted version or an empty answer leave the
// tree as it is.
void InitAutoMarkWidget::onShowDataSetTreeView()
{
    _ModelVerInfo_ version;
    if (!getCurrentVersionInfo(version))
        return;
    // The type comes from the data centre and not from m_dataSetInfo, which matters because
    // filling the combo boxes can lead here before initDataSet has stored the record.
    const DATASET_TYPE kind = CDataCenter::instance()->getDataSetType();
    const DATASET_BIRD_TYPE subKind = CDataCenter::instance()->getDataSetBirdType();
    std::string error;
    if (kind == DATASET_SINGLE_CLASSIFY || kind == DATASET_DETECTION
        || (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND_DETECTION)) {
        std::vector<_BasicTag_> tags;
        if (!CDataCenter::instance()->GetCheckModelTagAPI(version.versionID, tags, error)) {
            showErrorTip(error, QString::fromUtf8("获取标签失败"));
            return;
        }
        if (tags.empty())
            return;
        marktags::styleTagTree(m_treeView, false);
        marktags::fillFlatTags(m_tagModel, tags);
    } else if (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND) {
        std::vector<_BlendOfBlendTag_> tags;
        if (!CDataCenter::instance()->GetBlendModelTagAPI(version.versionID, tags, error)) {
            showErrorTip(error, QString::fromUtf8("获取标签失败"));
            return;
        }
        if (tags.empty())
            return;
        marktags::styleTagTree(m_treeView, true);
        marktags::fillMixedTags(m_tagModel, tags);
    }
}

// Succeeds when the text in the box is exactly a listed entry. On false the output record is left
// untouched, so callers must not use it.
bool InitAutoMarkWidget::getCurrentModelInfo(_ModelInfo_ &model) const
{
    const QString text = m_modelCombo->currentText();
    if (text.isEmpty() || m_modelInfoMap.isEmpty() || !m_modelInfoMap.contains(text))
        return false;
    model = m_modelInfoMap.value(text);
    return true;
}

bool InitAutoMarkWidget::getCurrentVersionInfo(_ModelVerInfo_ &version) const
{
    const QString text = m_versionCombo->currentText();
    if (text.isEmpty() || m_versionInfoMap.isEmpty() || !m_versionInfoMap.contains(text))
        return false;
    version = m_versionInfoMap.value(text);
    return true;
}

// Accepts whatever text is in the box, listed or not; getCurrentVersionInfo is the check that it
// names a known version.
bool InitAutoMarkWidget::getCurrentVersionText(QString &text) const
{
    text = m_versionCombo->currentText();
    return !text.isEmpty();
}

// The output is written in both cases; the result tells whether the record has a name, which is
// how a loaded data set is told from the blank one.
bool InitAutoMarkWidget::getCurrentDataSet(_DataSetVerInfo_ &record) const
{
    record = m_dataSetInfo;
    return !record.dataName.empty();
}

// The mode is passed along because the version chooser is hidden in picture mode.
bool InitAutoMarkWidget::checkInput()
{
    return marktags::checkChoosers(m_modelCombo, m_modelTip, m_versionCombo, m_versionTip,
                                   m_radioWithModel->isChecked());
}

bool InitAutoMarkWidget::getCheckedTags(std::vector<_BasicTag_> &tags) const
{
    return marktags::checkedFlatTags(m_tagModel, tags);
}

bool InitAutoMarkWidget::getCheckedMixedTags(std::vector<_BlendOfBlendTag_> &tags) const
{
    return marktags::checkedMixedTags(m_tagModel, tags);
}

// Goes through the checks from cheap to costly: the choosers, the data set, then the tags or the
// model, and the core is called last. Each failed step ends the attempt and leaves the form as the
// user filled it.
void InitAutoMarkWidget::slotsMarkBtnClicked()
{
    if (!checkInput())
        return;
    _DataSetVerInfo_ record;
    if (!getCurrentDataSet(record))
        return;
    const ApplicationType type = CDataCenter::instance()->getApplicationType();
    if (m_radioWithModel->isChecked()) {
        std::vector<_BasicTag_> tags;
        std::vector<_BlendOfBlendTag_> mixedTags;
        // This choice must agree with the shape onShowDataSetTreeView gave the tree. One of the
        // two lists is filled and the other stays empty; requestStart later picks the right one by
        // the same application type.
        if (type == APPLICATION_SINGLE_CLASSIFY || type == APPLICATION_DETECTION
            || type == APPLICATION_BLEND_DETECTION) {
            if (!getCheckedTags(tags)) {
                showErrorTip("获取当前选中的标签信息失败", QString::fromUtf8("错误"));
                return;
            }
        } else if (type == APPLICATION_BLEND) {
            if (!getCheckedMixedTags(mixedTags)) {
                showErrorTip("获取当前选中的标签信息失败", QString::fromUtf8("错误"));
                return;
            }
        } else {
            showErrorTip("无此模型", QString::fromUtf8("错误"));
            return;
        }
        QString versionText;
        _ModelVerInfo_ version;
        if (!getCurrentVersionText(versionText) || !getCurrentVersionInfo(version))
            return;
        startAutoMark(record, version, tags, mixedTags);
        return;
    }
    // Picture mode needs no version or tags, and its core call returns no resource answer, so
    // there is no busy prompt on this path.
    _ModelInfo_ model;
    if (!getCurrentModelInfo(model)) {
        showErrorTip("获取模型信息失败", QString::fromUtf8("错误"));
        return;
    }
    std::string error;
    if (CDataCenter::instance()->StartSemiAutoMarkAPI(model.modelID, record.dataSetID, error)) {
        emit signalMarkConfirmBtnClicked(QString::fromStdString(record.dataName), record.dataSetID,
                                         SMART_MARK_PRE_ANNOTATION);
        return;
    }
    showErrorTip(error, QString::fromUtf8("错误"));
}

// The common route for the first attempt and the forced one. Three results must be read in order:
// knownType false means no call was made, a false return means the call failed, and only after a
// true return does answer tell whether resources were assigned.
bool InitAutoMarkWidget::requestStart(_DataSetVerInfo_ &record, const _ModelVerInfo_ &version, bool force,
                                      std::vector<_BasicTag_> &tags, std::vector<_BlendOfBlendTag_> &mixedTags,
                                      ASSIGN_RESOURCE_RESULT &answer, std::string &error, bool &knownType)
{
    knownType = true;
    const ApplicationType type = CDataCenter::instance()->getApplicationType();
    if (type == APPLICATION_SINGLE_CLASSIFY || type == APPLICATION_DETECTION || type == APPLICATION_BLEND_DETECTION)
        return CDataCenter::instance()->StartCheckAutoMarkAPI(record, version.modelID, version.versionID, force, tags,
                                                              answer, error);
    if (type == APPLICATION_BLEND)
        return CDataCenter::instance()->StartBlendAutoMarkAPI(record, version.modelID, version.versionID, force,
                                                              mixedTags, answer, error);
    knownType = false;
    return false;
}

void InitAutoMarkWidget::startAutoMark(_DataSetVerInfo_ record, _ModelVerInfo_ version,
                                       std::vector<_BasicTag_> tags, std::vector<_BlendOfBlendTag_> mixedTags)
{
    std::string error;
    ASSIGN_RESOURCE_RESULT answer = ASSIGN_RESOURCE_SUCCESS;
    bool knownType = true;
    const bool sent = requestStart(record, version, false, tags, mixedTags, answer, error, knownType);
    if (!knownType) {
        showErrorTip("无此模型", QString::fromUtf8("错误"));
        return;
    }
    if (!sent) {
        showFailureDialog(QString::fromUtf8("下发自动标注失败"), error);
        return;
    }
    // The request went through, but marking goes ahead just for the success answer. Occupied leads
    // to a question to the user, and other answers end in a failure dialog.
    switch (answer) {
    case ASSIGN_RESOURCE_SUCCESS:
        emit signalMarkConfirmBtnClicked(QString::fromStdString(record.dataName), record.dataSetID,
                                         SMART_MARK_PRE_ANNOTATION);
        break;
    case ASSIGN_RESOURCE_OCCUPIED:
        // Stored before the prompt opens, because the prompt blocks in exec and its confirm button
        // calls retryWithForce, which reads these members, from inside that call.
        m_pendingVersion = version;
        m_pendingTags = tags;
        m_pendingMixedTags = mixedTags;
        showBusyPrompt(record);
        break;
    default:
        showFailureDialog(QString::fromUtf8("分配校验资源失败"), error);
        break;
    }
}

// Repeats the parked request with force set. A second occupied answer is treated as a failure
// here, so the user is not asked again in a loop.
void InitAutoMarkWidget::retryWithForce(_DataSetVerInfo_ record)
{
    std::string error;
    ASSIGN_RESOURCE_RESULT answer = ASSIGN_RESOURCE_SUCCESS;
    bool knownType = true;
    _DataSetVerInfo_ target = m_dataSetInfo;
    const bool sent =
        requestStart(target, m_pendingVersion, true, m_pendingTags, m_pendingMixedTags, answer, error, knownType);
    if (!knownType) {
        showErrorTip("无此模型", QString::fromUtf8("错误"));
        return;
    }
    if (sent && answer == ASSIGN_RESOURCE_SUCCESS) {
        emit signalMarkConfirmBtnClicked(QString::fromStdString(record.dataName), record.dataSetID,
                                         SMART_MARK_PRE_ANNOTATION);
        return;
    }
    showFailureDialog(QString::fromUtf8("下发自动标注失败"), error);
}

void InitAutoMarkWidget::showBusyPrompt(const _DataSetVerInfo_ &record)
{
    auto *prompt = new Lumafold::CModalTipDialog(this);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    prompt->setWindowModality(Qt::WindowModal);
    prompt->setDialogModel(5);
    prompt->setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
    prompt->SetConfirmBtnVisible(true);
    prompt->SetCancelBtnVisible(true);
    prompt->SetConfirmBtnText(QString::fromUtf8("确定"));
    prompt->SetCancelBtnText(QString::fromUtf8("取消"));
    prompt->setContentTitle(QString::fromUtf8("资源被占用"));
    prompt->setContentText(
        QString::fromUtf8("当前资源被占用，启动自动标注将导致其他模型下线或任务终止，是否继续操作？"));
    // The handler keeps its own copy of the record. Cancel has no handler here: the parked choice
    // stays unused until another occupied answer overwrites it.
    connect(prompt->GetConfirmBtn(), &QPushButton::clicked, this, [this, record]() { retryWithForce(record); });
    // Must be set before exec, which returns after the prompt has closed. With delete-on-close the
    // prompt is gone by then, so nothing may use it after that call.
    m_lastDialog = prompt;
    prompt->exec();
}

void InitAutoMarkWidget::showErrorTip(const std::string &strError, const QString &strTitle)
{
    // The cast gives null if the returned object is not a CModalTipDialog, so lastDialog can be
    // null even after a tip was requested.
    m_lastDialog = qobject_cast<Lumafold::CModalTipDialog *>(
        marktags::showFailureTip(this, strTitle, marktags::failureText(strError)));
}

// Takes the title first, whereas showErrorTip takes the error text first; mixing up the two orders
// swaps heading and message.
void InitAutoMarkWidget::showFailureDialog(const QString &title, const std::string &error)
{
    showErrorTip(error, title);
}

// The form is reset before the signal goes out, so receivers already find it empty. initDataSet
// must run again before another start is possible.
void InitAutoMarkWidget::slotsCancalBtnClicked()
{
    resetDialog();
    emit signalsCancelBtnClicked();
}
