/*
 * Runs a form that picks application types, a model, a data set and some of its scene sets, then
 * starts a training with them. showOrdinaryWidget loads the combos; a change of the data set combo
 * leads to onVersionCurrentTextChanged, which fetches the scene sets and fills the table. Searches
 * filter m_allSceneSets into m_shownSceneSets and rebuild the table from that. BeginBasicTrain
 * validates the form, reads the checked rows back from the table's model and hands everything to
 * CDataCenter. m_dataSets has to stay in step with the rows of the data set combo, because rows
 * index into it.
 */
#include "training/CreateCPTrainModelChildPage.h"

#include "data-set-creation/CreationForm.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/ShowMessageTip.h"
#include "training/CApplicationTypeViewPort.h"
#include "training/CApplicationTypeWidgets.h"
#include "training/TrainFormSupport.h"
#include "ui_CreateCPTrainModelChildPage.h"

#include "CItemDataRole.h"
#include "Tarnet.h"

#include <QHeaderView>
#include <QPainter>
#include <QRegExp>
#include <QStandardItemModel>
#include <QStyleOption>

namespace {

// Indexed by column together with kSceneSetWidths; both need an entry for each of the 4 columns
// that initTableHeader sets up.
const char *const kSceneSetHeaders[] = {"", "场景集", "背景图", "前景图(已标注/总数)"};
const int kSceneSetWidths[] = {42, 200, 90, 160};

}  // namespace

CreateCPTrainModelChildPage::CreateCPTrainModelChildPage(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CreateCPTrainModelChildPage)
{
    m_ui->setupUi(this);
    setProperty(CApplicationTypeViewPort::kTipsAnchorProperty, true);
    initPage();
}

// Defined here because QScopedPointer needs the complete Ui class to delete it, and the header
// only declares that class.
CreateCPTrainModelChildPage::~CreateCPTrainModelChildPage() = default;

void CreateCPTrainModelChildPage::initPage()
{
    initTableHeader();
    m_ui->switchctrl->setCloseOpenTime(0);
    m_ui->switchctrl->setSizetype(0);
    m_ui->searchlineEdit->setPlaceholder(tr("搜索场景集名称"));
    m_ui->searchlineEdit->setDropMode(5);
    m_ui->searchlineEdit->setMaxItemCount(5);
    m_ui->searchlineEdit->HideSearchBtn(false);
    trainform::setUpSearchCombo(m_ui->ModelcomboBox);
    trainform::setUpSearchCombo(m_ui->VersionComBox);
    m_ui->createDataSetTipsBtn->setMode(1);
    m_ui->createDataSetTipsBtn->showHoverCursor(true);

    // Index changes made by code arrive here too. Clearing the combo gives index -1 and so an
    // empty text, which onVersionCurrentTextChanged ignores.
    connect(m_ui->VersionComBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onVersionCurrentTextChanged(m_ui->VersionComBox->itemText(index)); });
    connect(m_ui->createDataSetTipsBtn, &QPushButton::clicked, this, &CreateCPTrainModelChildPage::skipToCreateSetTipsBtn);
    connect(m_ui->searchlineEdit, &Lumafold::CSearchLine::signalSearchText, this,
            QOverload<const QString &>::of(&CreateCPTrainModelChildPage::onSearch));
    connect(m_ui->searchlineEdit, &Lumafold::CSearchLine::signalSearch, this,
            QOverload<int>::of(&CreateCPTrainModelChildPage::onSearch));
    connect(m_ui->searchlineEdit, &Lumafold::CSearchLine::signalClearClicked, this, &CreateCPTrainModelChildPage::ClearSearch);
    connect(m_ui->searchlineEdit, &QLineEdit::textChanged, this, &CreateCPTrainModelChildPage::searchTextChanged);
    connect(this, &CreateCPTrainModelChildPage::updateCurrentSelectApplicationType, m_ui->ApplicationTypeWidget,
            &CApplicationTypeWidgets::InitOridinaryWidget, Qt::UniqueConnection);
}

// Empties the table as well as setting it up. QStandardItemModel::clear also drops the columns and
// their headers, so texts, widths and resize modes have to be applied again each time, after the
// columns exist.
void CreateCPTrainModelChildPage::initTableHeader()
{
    if (!m_sceneModel)
        m_sceneModel = new QStandardItemModel(m_ui->tableView);
    m_sceneModel->clear();
    m_ui->tableView->setModel(m_sceneModel);
    m_sceneModel->setColumnCount(4);
    for (int column = 0; column < 4; ++column)
        m_sceneModel->setHeaderData(column, Qt::Horizontal, tr(kSceneSetHeaders[column]));
    QHeaderView *header = m_ui->tableView->header();
    for (int column = 0; column < 4; ++column) {
        m_ui->tableView->setColumnWidth(column, kSceneSetWidths[column]);
        // The name column takes the width left over; the others stay fixed at 42, 90 and 160
        // pixels.
        header->setSectionResizeMode(column, column == 1 ? QHeaderView::Stretch : QHeaderView::Fixed);
    }
    m_ui->tableView->showGridLine(true);
    m_ui->tableView->setAlternatingRowColors(false);
}

// Clearing a field that holds text emits textChanged, which runs searchTextChanged and can refill
// the table from m_allSceneSets. showOrdinaryWidget therefore resets the table after this call,
// not before.
void CreateCPTrainModelChildPage::clearSearchLine()
{
    m_ui->searchlineEdit->removeItems(0, m_ui->searchlineEdit->itemCount());
    m_ui->searchlineEdit->clear();
}

// Reloads the whole form and returns false when there is no model to train. The application type
// is announced before that check, so the type widget is told of it in either case.
bool CreateCPTrainModelChildPage::showOrdinaryWidget()
{
    CDataCenter *center = CDataCenter::instance();
    emit updateCurrentSelectApplicationType(center->getApplicationType());
    m_dataSets.clear();
    m_models.clear();
    clearSearchLine();
    initTableHeader();
    std::vector<_DataSetVerInfo_> dataSets;
    if (!trainform::loadChoices(m_ui->ModelcomboBox, m_ui->VersionComBox, m_models, dataSets)) {
        TARNET_LOG(TARNET_ERROR, kModule, "can not get current modellist");
        return false;
    }
    if (!dataSets.empty()) {
        m_ui->m_WithoutModelSetFrame->hide();
        m_ui->VersionComBox->show();
        for (const _DataSetVerInfo_ &dataSet : dataSets) {
            // The record goes in before its combo row: adding the first item to an empty combo
            // selects it at once, and the slot then run looks up m_dataSets[0].
            m_dataSets.push_back(dataSet);
            m_ui->VersionComBox->addItem(QString::fromStdString(dataSet.dataName));
        }
    } else {
        m_ui->VersionComBox->hide();
        m_ui->m_WithoutModelSetFrame->show();
    }
    m_ui->viewDictionaryFrame->show();
    // A successful load turns the switch on again, whatever was chosen before.
    if (!m_ui->switchctrl->isToggled())
        m_ui->switchctrl->setToggle(true);
    // The number in this text has to follow kMinScenePictures, which decides what is really
    // blocked.
    m_ui->label_6->setText(tr("为保证模型的质量，背景图少于40张或已标注的前景图少于40张的场景集不可选择"));
    return true;
}

void CreateCPTrainModelChildPage::onVersionCurrentTextChanged(const QString &text)
{
    // rowNamed prefers the current row, so of two data sets with the same name the selected one is
    // loaded. The range check covers a combo that holds more rows than there are records.
    const int row = trainform::rowNamed(m_ui->VersionComBox, text);
    if (row < 0 || row >= static_cast<int>(m_dataSets.size()))
        return;
    _DataSetTagInfo_ tags;
    CDataCenter::instance()->getDataSetTag(m_dataSets[static_cast<size_t>(row)], tags, true);
    m_allSceneSets.clear();
    // Without scene sets the model loses its columns too, and searches do nothing because
    // m_allSceneSets is empty.
    if (tags.basicTags.empty()) {
        m_sceneModel->clear();
        return;
    }
    m_allSceneSets = tags.basicTags;
    m_shownSceneSets.clear();
    m_sceneSetNames.clear();
    clearSearchLine();
    fillSearchItems();
    // The explicit fill is needed because clearing an already empty search field emits no
    // textChanged.
    m_shownSceneSets = m_allSceneSets;
    fillSceneSetTable(m_shownSceneSets);
}

void CreateCPTrainModelChildPage::fillSearchItems()
{
    for (const _BasicTag_ &scene : m_allSceneSets)
        m_sceneSetNames << QString::fromStdString(scene.tagName);
    m_ui->searchlineEdit->setItems(m_sceneSetNames);
}

// Rebuilds the table from scratch with all boxes unchecked, so ticks set before a search are not
// carried over. Column 0 holds the check state, the id and the full record; checkCurrentModelData
// and collectSceneSets read only that column.
void CreateCPTrainModelChildPage::fillSceneSetTable(std::vector<_BasicTag_> sceneSets)
{
    if (!m_sceneModel)
        return;
    initTableHeader();
    for (const _BasicTag_ &scene : sceneSets) {
        auto *check = new QStandardItem;
        check->setCheckable(true);
        check->setCheckState(Qt::Unchecked);
        check->setData(QString::fromStdString(scene.tagID), SceneIdRole);
        check->setData(QVariant::fromValue(scene), SceneRecordRole);
        // Both counts have to reach the minimum: 40 background and 39 labelled pictures block the
        // row, 40 and 40 leave it selectable.
        if (scene.bgImgNum < kMinScenePictures || scene.labelImgNum < kMinScenePictures) {
            check->setData(Lumafold::kCheckDisabledValue, Lumafold::CheckDisableRole);
            // Also refused when the box is set through the model, not the view.
            check->setFlags(check->flags() & ~Qt::ItemIsUserCheckable);
        }
        auto *name = new QStandardItem(QString::fromStdString(scene.tagName));
        auto *background = new QStandardItem(QString::number(scene.bgImgNum));
        background->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *foreground = new QStandardItem(QStringLiteral("%1/%2").arg(scene.labelImgNum).arg(scene.fgImgNum));
        foreground->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_sceneModel->appendRow({check, name, background, foreground});
    }
}

// The result is cleared before the input is read, so the two must not be the same vector. True
// means only that there was something to search, not that anything matched.
bool CreateCPTrainModelChildPage::filterSceneSets(const std::vector<_BasicTag_> &sceneSets,
                                                  std::vector<_BasicTag_> &result, const QString &pattern)
{
    result.clear();
    const QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp);
    for (const _BasicTag_ &scene : sceneSets) {
        // The match may lie anywhere in the name: "b.d" finds "abcde". An invalid pattern matches
        // nothing and leaves the result empty.
        if (expression.isValid() && expression.indexIn(QString::fromStdString(scene.tagName)) >= 0)
            result.push_back(scene);
    }
    return !sceneSets.empty();
}

// Filters the full list, not the rows on show, so a second search does not narrow the first. An
// empty text is ignored here; searchTextChanged restores the list when the field becomes empty.
void CreateCPTrainModelChildPage::onSearch(const QString &searchstring)
{
    if (m_allSceneSets.empty() || searchstring.isEmpty())
        return;
    filterSceneSets(m_allSceneSets, m_shownSceneSets, searchstring);
    fillSceneSetTable(m_shownSceneSets);
}

// The index is ignored and the text in the field is searched for instead.
void CreateCPTrainModelChildPage::onSearch(int)
{
    onSearch(m_ui->searchlineEdit->text());
}

void CreateCPTrainModelChildPage::ClearSearch()
{
    if (m_allSceneSets.empty())
        return;
    m_shownSceneSets = m_allSceneSets;
    fillSceneSetTable(m_shownSceneSets);
}

// Typing alone does not filter: a non-empty text waits for one of the search signals, and only an
// emptied field acts at once.
void CreateCPTrainModelChildPage::searchTextChanged(const QString &fliterKey)
{
    if (m_allSceneSets.empty() || !fliterKey.isEmpty())
        return;
    m_shownSceneSets = m_allSceneSets;
    fillSceneSetTable(m_shownSceneSets);
}

// The scene sets are checked only after the other choices pass, so the message does not appear on
// top of their hints.
bool CreateCPTrainModelChildPage::checkCurrentInputData()
{
    bool ok = trainform::checkChoices(m_ui->ModelcomboBox, m_ui->ApplicationTypeWidget, m_ui->VersionComBox,
                                      m_ui->TipsLabel_1, m_ui->TipsLabel_2, m_ui->TipsLabel_3);
    if (ok && !checkCurrentModelData()) {
        ShowMessageTip::instance()->showMessage(1, tr("未选择场景集"));
        ok = false;
    }
    return ok;
}

bool CreateCPTrainModelChildPage::checkCurrentModelData()
{
    if (!m_sceneModel)
        return false;
    for (int row = 0; row < m_sceneModel->rowCount(); ++row) {
        const QVariant state = m_sceneModel->index(row, 0).data(Qt::CheckStateRole);
        if (state.isValid() && state.toInt() == Qt::Checked)
            return true;
    }
    return false;
}

bool CreateCPTrainModelChildPage::GetCurrentModelInfo(_ModelInfo_ &Info)
{
    return trainform::namedRecord(m_ui->ModelcomboBox, m_models, Info);
}

bool CreateCPTrainModelChildPage::GetCurrentSetInfo(_DataSetVerInfo_ &Info)
{
    return trainform::namedRecord(m_ui->VersionComBox, m_dataSets, Info);
}

// Copies the checked records out of the model in row order. It returns true even when nothing is
// checked, since checkCurrentInputData has refused that case before. Scene sets filtered out of
// the table are not in the model and so are not collected.
bool CreateCPTrainModelChildPage::collectSceneSets(QStandardItemModel *model, std::vector<_BasicTag_> &sceneSets)
{
    if (!model)
        return false;
    sceneSets.clear();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QVariant state = index.data(Qt::CheckStateRole);
        const QVariant record = index.data(SceneRecordRole);
        if (state.isValid() && state.toInt() == Qt::Checked && index.data(SceneIdRole).isValid()
            && record.canConvert<_BasicTag_>())
            sceneSets.push_back(record.value<_BasicTag_>());
    }
    return true;
}

// Validates first, then fills the outputs one after another and stops at the first that fails. On
// false the outputs may be partly filled, so the caller must not use them.
bool CreateCPTrainModelChildPage::GetCurrentSelectedData(std::vector<_ApplyTypeValue_> &vecApplyType,
                                                         _ModelInfo_ &stModelInfo, _DataSetVerInfo_ &stDataSetVerInfo,
                                                         std::vector<_BasicTag_> &vTagList)
{
    vecApplyType.clear();
    if (!checkCurrentInputData() || !m_sceneModel)
        return false;
    m_ui->ApplicationTypeWidget->getCheckedApplyTypes(vecApplyType);
    return GetCurrentModelInfo(stModelInfo) && GetCurrentSetInfo(stDataSetVerInfo)
           && collectSceneSets(m_sceneModel, vTagList);
}

void CreateCPTrainModelChildPage::BeginBasicTrain()
{
    // The switch counts only while the application type is 8; for other types false is passed,
    // even if it is on.
    const bool removePerson = CDataCenter::instance()->getApplicationType() == 8 && m_ui->switchctrl->isToggled();
    std::vector<_ApplyTypeValue_> applyTypes;
    _ModelInfo_ model;
    _DataSetVerInfo_ dataSet;
    std::vector<_BasicTag_> sceneSets;
    if (!GetCurrentSelectedData(applyTypes, model, dataSet, sceneSets))
        return;
    // Both are read only when the training call returns false: the code then selects between the
    // unverified user tip and the plain error notice, and the error supplies the text.
    int code = 0;
    std::string error;
    if (CDataCenter::instance()->TrainSingleLabelModel(applyTypes, model, dataSet, sceneSets, code, error, removePerson,
                                                       false))
        onTrainStarted(trainform::startedText());
    else if (unverifiedCode(code))
        ShowMessageTip::instance()->showUnverifiedUserTip(1, QString::fromStdString(error));
    else
        showTrainError(error);
}

void CreateCPTrainModelChildPage::onTrainStarted(const QString &text)
{
    emit skipToTrainModelsView();
    trainform::showStartedNotice(this, text);
}

void CreateCPTrainModelChildPage::showTrainError(const std::string &error)
{
    trainform::showTrainError(this, error);
}

// Leaves the form empty behind it; showOrdinaryWidget has to run again before the page can be
// used.
void CreateCPTrainModelChildPage::skipToCreateSetTipsBtn()
{
    clearContent();
    emit skipToCreateSetTipsView();
}

void CreateCPTrainModelChildPage::clearContent()
{
    m_ui->ModelcomboBox->clear();
    // This triggers the index slot with -1, which returns before it touches the records.
    m_ui->VersionComBox->clear();
    m_dataSets.clear();
    m_models.clear();
    if (m_sceneModel)
        m_sceneModel->clear();
    clearSearchLine();
    m_allSceneSets.clear();
    m_shownSceneSets.clear();
    m_sceneSetNames.clear();
    m_ui->TipsLabel_1->clear();
    m_ui->TipsLabel_2->clear();
    m_ui->TipsLabel_3->clear();
}

// A QWidget subclass does not draw its style sheet background by itself; drawing PE_Widget does
// it.
void CreateCPTrainModelChildPage::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
