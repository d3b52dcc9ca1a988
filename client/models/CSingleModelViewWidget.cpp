/*
 * Lists the versions of one model in a paged table and lets the user open a version's evaluation
 * report, delete it or jump to its data set. showModel copies the versions into m_allVersions; a
 * queued InitTabGroupFrame then builds the category buttons, a category fills the type filter, and
 * the filter copies the matching versions into m_shownVersions, from which the pages are drawn.
 * Each clear of the table model must be followed by initTableHeader before rows are added. While a
 * version is initialising or training, a refresh object renews both lists in place.
 */
#include "CSingleModelViewWidget.h"

#include "ModelResources.h"
#include "COrliskVideoWidget.h"
#include "hub/AISignalStation.h"
#include "ModelFormParts.h"
#include "ModelTexts.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "hub/CApplicationTypeModel.h"
#include "hub/ModelVersionsRefresh.h"

#include "CBaseComboBox.h"
#include "CBaseDialog.h"
#include "CGoPagingCtrl.h"
#include "CHeaderView.h"
#include "CLinkButton.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CTableView.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indexed by column, like the widths below, so the order must match the Column enum. The macro
// only marks the texts for translation; initTableHeader translates them with tr().
const char *const kVersionHeaders[CSingleModelViewWidget::ColumnCount] = {
    QT_TRANSLATE_NOOP("CSingleModelViewWidget", "应用类型"),
    QT_TRANSLATE_NOOP("CSingleModelViewWidget", "版本"),
    QT_TRANSLATE_NOOP("CSingleModelViewWidget", "数据集名称"),
    QT_TRANSLATE_NOOP("CSingleModelViewWidget", "图片数量"),
    QT_TRANSLATE_NOOP("CSingleModelViewWidget", "训练状态"),
    QT_TRANSLATE_NOOP("CSingleModelViewWidget", "是否发布"),
    QT_TRANSLATE_NOOP("CSingleModelViewWidget", "操作")};
// The widths add up to 1019 px, or 872 px while the 147 px publication column is hidden.
const int kVersionWidths[CSingleModelViewWidget::ColumnCount] = {132, 60, 211, 103, 125, 147, 241};
const QList<int> kVersionPageSizes = {10, 20, 30, 40};
const char kFailedTip[] =
    "训练失败的可能原因：训练服务出错、标注数据格式、图片格式不规范等。训练失败请联系技术支持人员处理。";

// Why a version has no evaluation report yet; empty once it is finished.
QString noReportText(int trainState)
{
    if (trainState == TRAIN_STATE_FINISHED)
        return QString();
    // Initialising has its own wording here; the other unfinished states take theirs from
    // modeltexts. A version being initialised gives "模型初始化中，无评估报告".
    const QString state = trainState == TRAIN_STATE_INIT ? QString::fromUtf8("模型初始化中")
                                                         : modeltexts::unfinishedText(trainState);
    return state + QString::fromUtf8("，无评估报告");
}

bool underWay(const _ModelVerInfo_ &version)
{
    // Stopped, failed and finished count as final: once no version of the model is in one of these
    // two states, initPage's callback stops naming the model for renewal.
    return version.trainState == TRAIN_STATE_INIT || version.trainState == TRAIN_STATE_TRAINING;
}

// What a row shows of a version.
bool sameRow(const _ModelVerInfo_ &a, const _ModelVerInfo_ &b)
{
    // showRenewedVersions skips a version when these fields agree, so a new field shown in the
    // table has to be compared here too. The data set's name and image count are looked up when a
    // row is built; a change in them alone does not redraw the row.
    return a.trainState == b.trainState && a.releaseStatus == b.releaseStatus && a.platform == b.platform
           && a.version == b.version && a.dataSetID == b.dataSetID;
}

}  // namespace

// The order matters: buildForm creates the table view that initTableHeader sets up and the
// controls that initPage connects.
CSingleModelViewWidget::CSingleModelViewWidget(QWidget *parent)
    : QWidget(parent)
{
    initModelResources();
    buildForm();
    initTableHeader();
    initPage();
}

CSingleModelViewWidget::~CSingleModelViewWidget()
{
    // showReport creates this dialog without a parent, so no parent widget would delete it.
    delete m_reportDialog;
}

// Stacks the category buttons, the type filter, the table and the paging control. Only the table
// has a stretch factor, so it takes the height the others leave.
void CSingleModelViewWidget::buildForm()
{
    setObjectName(QStringLiteral("CSingleModelViewWidget"));
    setWindowTitle(QStringLiteral("CSingleModelViewWidget"));
    resize(976, 551);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(16, 8, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);

    auto *categoryRow = new QHBoxLayout;
    m_categoryGroup = new CAIRadioGroup(this);
    m_categoryGroup->setObjectName(QStringLiteral("m_TableTitleFrame"));
    m_categoryGroup->setFixedHeight(32);
    m_categoryGroup->setMinimumWidth(100);
    m_categoryGroup->setMaximumWidth(900);
    categoryRow->addWidget(m_categoryGroup);
    categoryRow->addStretch(1);
    column->addLayout(categoryRow);
    column->addSpacing(16);

    auto *comboRow = new QHBoxLayout;
    m_typeCombo = new Lumafold::CBaseComboBox(this);
    m_typeCombo->setObjectName(QStringLiteral("ApplyTypecomboBox"));
    m_typeCombo->setFixedSize(200, 32);
    comboRow->addWidget(m_typeCombo);
    comboRow->addStretch(1);
    column->addLayout(comboRow);
    column->addSpacing(16);

    m_tableView = new Lumafold::CTableView(this);
    m_tableView->setObjectName(QStringLiteral("singleTableView"));
    column->addWidget(m_tableView, 1);
    column->addSpacing(16);

    m_pagingCtrl = new Lumafold::CGoPagingCtrl(this);
    m_pagingCtrl->setObjectName(QStringLiteral("pagectrl"));
    m_pagingCtrl->setFixedHeight(56);
    column->addWidget(m_pagingCtrl);
    grid->addLayout(column, 0, 0);
}

// Runs at start and again after each m_model->clear(), which drops the columns and their titles
// along with the rows. The model itself is created once and kept.
void CSingleModelViewWidget::initTableHeader()
{
    if (!m_model)
        m_model = new QStandardItemModel(this);
    m_tableView->setModel(m_model);
    m_model->setColumnCount(ColumnCount);
    for (int column = 0; column < ColumnCount; ++column) {
        m_model->setHeaderData(column, Qt::Horizontal, tr(kVersionHeaders[column]));
        m_tableView->setColumnWidth(column, kVersionWidths[column]);
        // The type and data set columns hold names of varying length and keep the header's own
        // resize mode; the others are fixed.
        if (column != ColType && column != ColDataSet)
            m_tableView->header()->setSectionResizeMode(column, QHeaderView::Fixed);
    }
    m_tableView->showGridLine(true);
    m_tableView->setAlternatingRowColors(false);
    // SlotChangeTypetext sets the flag to 3 to show the column and to -1 to hide it.
    m_tableView->setColumnHidden(ColPublished, m_publishColumnFlag < 1);
}

void CSingleModelViewWidget::initPage()
{
    m_applicationTypes = new CApplicationTypeModel(this);
    m_pagingCtrl->showSubControl(Lumafold::CGoPagingCtrl::TotalControl | Lumafold::CGoPagingCtrl::PageSizeControl
                                 | Lumafold::CGoPagingCtrl::GoToControl);
    // In a Qt style sheet "--" stands for the "::" of a namespace, so the first rule matches
    // Lumafold::CLinkButton.
    m_tableView->setStyleSheet(QStringLiteral("Lumafold--CLinkButton{text-align:left;}"
                                              "Lumafold--CTableView#singleTableView::item{height: 48px;}"));
    connect(m_categoryGroup, &CAIRadioGroup::buttonClicked, this, &CSingleModelViewWidget::slotsTitleFrameClicked);
    connect(m_pagingCtrl, &Lumafold::CGoPagingCtrl::pageNumberChange, this,
            &CSingleModelViewWidget::slotpageNumberChange);
    connect(m_pagingCtrl, &Lumafold::CGoPagingCtrl::currentChange, this,
            &CSingleModelViewWidget::slotcurrentpageChange);
    connect(this, &CSingleModelViewWidget::signalTableIndexButtonClicked, this,
            &CSingleModelViewWidget::slotTableOperatorIndexClicked);
    connect(m_tableView, &Lumafold::CTableView::signalClickedPixmap, this,
            &CSingleModelViewWidget::slotPublishIconClicked);
    // Queued, so the receiver runs after the click handler of the link has returned and not from
    // inside it.
    connect(this, &CSingleModelViewWidget::signlShowParticularSet, AISignalStation::instance(),
            &AISignalStation::showParticularset, Qt::QueuedConnection);
    // Queued, so showModel returns its result before the categories and rows are rebuilt.
    // deleteModelVersion can therefore empty the table first, and the rebuild follows from the
    // event loop.
    connect(this, &CSingleModelViewWidget::signalInitTabGroupFrame, this, &CSingleModelViewWidget::InitTabGroupFrame,
            Qt::QueuedConnection);
    connect(m_typeCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(slotsComboxChange(int)));

    m_refresh = new ModelVersionsRefresh(this);
    connect(m_refresh, &ModelVersionsRefresh::refreshed, this, &CSingleModelViewWidget::showRenewedVersions);
    // The callback looks at all versions of the model, not just those the filter shows, so renewal
    // goes on while the user looks at a type whose versions are all finished. With no model chosen
    // or nothing under way it returns an empty list.
    m_refresh->renewWhileShown(this, [this]() {
        const bool training = std::any_of(m_allVersions.begin(), m_allVersions.end(), underWay);
        return training && m_modelId >= 0 ? std::vector<int>{m_modelId} : std::vector<int>();
    });
}

// Takes the renewed record from the data centre and copies changes into both lists, matching by
// version id. Nothing happens while the widget is hidden, before a model is chosen or when the
// record cannot be read.
void CSingleModelViewWidget::showRenewedVersions()
{
    _ModelInfo_ record;
    if (!isVisible() || m_modelId < 0 || !CDataCenter::instance()->getModelByID(m_modelId, record))
        return;
    // The map points into record.versions, which must stay unchanged until both lists have been
    // renewed.
    QHash<int, const _ModelVerInfo_ *> renewed;
    for (const _ModelVerInfo_ &version : record.versions)
        renewed.insert(version.versionID, &version);
    // Only the versions listed are renewed: the category, the type and the
    // page stay as the user left them.
    const auto renew = [&renewed](std::vector<_ModelVerInfo_> &versions, size_t from, size_t to) {
        // Tells whether a version at an index in [from, to) changed, that is, whether a visible
        // row is out of date. Versions outside the range are still copied, just not reported.
        bool changed = false;
        for (size_t index = 0; index < versions.size(); ++index) {
            const _ModelVerInfo_ *fresh = renewed.value(versions[index].versionID);
            // A listed version that the new record lacks stays as it is, and a version new in the
            // record is not added.
            if (!fresh || sameRow(*fresh, versions[index]))
                continue;
            versions[index] = *fresh;
            changed = changed || (index >= from && index < to);
        }
        return changed;
    };
    // The empty range makes the result false, and it is not used: this call just keeps
    // m_allVersions current for the filter and for the check whether training is still going on.
    renew(m_allVersions, 0, 0);
    const int size = m_pagingCtrl->currentPageNumber();
    const int start = m_pagingCtrl->currentPage() * size;
    const int end = std::min(start + size, static_cast<int>(m_shownVersions.size()));
    // Without a change on the visible page the table is left alone. Changes on other pages are
    // already in m_shownVersions and appear when the user turns to them.
    if (!renew(m_shownVersions, static_cast<size_t>(std::max(start, 0)), static_cast<size_t>(std::max(end, 0))))
        return;
    // The rows are built anew without taking the keyboard from where the user has it.
    m_model->clear();
    initTableHeader();
    fillRows(start, end, m_shownVersions);
}

// Both values are kept because deleteModelVersion passes them in again to reload the same model.
// The result is that of showModel.
bool CSingleModelViewWidget::showParticularModelInfo(int modelType, int modelId)
{
    m_modelType = modelType;
    m_modelId = modelId;
    return showModel(modelId);
}

// Has the data centre update the model before showModel reads it, and then goes through the same
// rebuild as a newly chosen model.
bool CSingleModelViewWidget::showprevirerModelInfo()
{
    CDataCenter::instance()->updateSingleModel(m_modelId);
    return showModel(m_modelId);
}

// False means one thing: the model was found and has no versions. A failed lookup is logged and
// gives true, and the lists of the model shown before stay in place.
bool CSingleModelViewWidget::showModel(int modelId)
{
    _ModelInfo_ record;
    if (!CDataCenter::instance()->getModelByID(modelId, record)) {
        TARNET_LOG(TARNET_ERROR, kModule, "error: can not get model by id= [%d]", modelId);
        return true;
    }
    m_allVersions = record.versions;
    m_currentModel = record;
    emit signalInitTabGroupFrame();
    return !record.versions.empty();
}

// Rebuilds the category buttons from the application type tree, keeping under each category just
// the types this model has versions of. Checking a button at the end leads on to the type filter
// and the table.
void CSingleModelViewWidget::InitTabGroupFrame()
{
    m_categories.clear();
    // The count is read once, before a removal can change it, and the ids are walked downwards:
    // three buttons give the ids 3, 2, 1 and 0.
    for (int id = m_categoryGroup->buttonGroup()->buttons().size(); id >= 0; --id)
        m_categoryGroup->removeButton(id);
    QSet<int> platforms;
    for (const _ModelVerInfo_ &version : m_allVersions)
        platforms.insert(version.platform);
    // If the type configuration cannot be read, the buttons are already gone and m_categories is
    // empty, so fillTypeFilter will return at once.
    if (!m_applicationTypes->ReadXML(QString::fromLatin1(CApplicationTypeModel::kConfigFile),
                                     CDataCenter::instance()->getApplicationType()))
        return;
    QStandardItemModel *tree = m_applicationTypes->getModel();
    for (int row = 0; row < tree->rowCount(); ++row) {
        const QStandardItem *category = tree->item(row);
        QList<QPair<QString, int>> types;
        for (int child = 0; child < category->rowCount(); ++child) {
            const QStandardItem *type = category->child(child);
            const int platform =
                CApplicationTypeModel::codeOf(type->data(CApplicationTypeModel::PlatformValueRole).toString());
            if (platforms.contains(platform))
                types.append(qMakePair(type->text(), platform));
        }
        m_categoryGroup->setButtons(category->text());
        // The button must exist before it can be disabled by its text. A category without versions
        // stays visible but greyed out and gets no entry in m_categories.
        if (types.isEmpty())
            m_categoryGroup->setButtonDisabledByText(category->text());
        else
            m_categories.insert(category->text(), types);
    }
    // The first enabled category shows its versions; later buttons never
    // change which one that is, so it is chosen once.
    m_categoryGroup->setChecked(m_categoryGroup->firstEnabledId());
}

// Fills the filter for the category button with this id. The button's text is the key into
// m_categories, so it has to be the same text InitTabGroupFrame stored. Drawing the page is left
// to the caller.
void CSingleModelViewWidget::fillTypeFilter(int index)
{
    if (m_categories.isEmpty())
        return;
    // The entries are added at once; the filter runs once, below.
    const QSignalBlocker blocker(m_typeCombo);
    m_typeCombo->clear();
    QAbstractButton *button = m_categoryGroup->buttonGroup()->button(index);
    const auto types = m_categories.constFind(button ? button->text() : QString());
    if (types == m_categories.constEnd())
        return;
    // "全部" is offered only when there is a choice. It must come first, because SlotChangeTypetext
    // collects the types from entry 1 on when it sees -1.
    if (types->size() > 1)
        m_typeCombo->addItem(QString::fromUtf8("全部"), -1);
    for (const QPair<QString, int> &type : *types)
        m_typeCombo->addItem(type.first, type.second);
    // The signals are blocked here, so slotsComboxChange does not run and the filter has to be
    // called directly.
    m_typeCombo->setCurrentIndex(0);
    SlotChangeTypetext();
}

// The paging control gets the total and the page sizes first; its current page size then decides
// how many rows are drawn.
void CSingleModelViewWidget::showFirstPage()
{
    m_pagingCtrl->setNumber(static_cast<int>(m_shownVersions.size()), kVersionPageSizes);
    showView(0, m_pagingCtrl->currentPageNumber(), m_shownVersions);
}

void CSingleModelViewWidget::slotsTitleFrameClicked(int Index)
{
    fillTypeFilter(Index);
    showFirstPage();
}

// Rebuilds m_shownVersions from m_allVersions for the chosen type, without touching the table. The
// versions come out grouped by type in the order of the filter, and within a type in the order of
// the model's record.
void CSingleModelViewWidget::SlotChangeTypetext()
{
    m_shownVersions.clear();
    const int chosen = m_typeCombo->currentData(Qt::UserRole).toInt();
    QList<int> values;
    // With the entries "全部" (-1), a type 1 and a type 4, for example, this collects 1 and 4;
    // choosing the last entry collects just 4.
    if (chosen == -1) {
        for (int entry = 1; entry < m_typeCombo->count(); ++entry)
            values.append(m_typeCombo->itemData(entry, Qt::UserRole).toInt());
    } else {
        values.append(chosen);
    }
    for (const int value : values) {
        for (const _ModelVerInfo_ &version : m_allVersions) {
            if (version.platform == value)
                m_shownVersions.push_back(version);
        }
        // The publication column follows the last type: it is a cloud
        // service's column.
        m_publishColumnFlag = value == 1 ? 3 : -1;
    }
}

void CSingleModelViewWidget::slotsComboxChange(int index)
{
    // Qt reports index -1 when a combo box has lost its current entry; there is no type to filter
    // by then.
    if (index < 0)
        return;
    SlotChangeTypetext();
    showFirstPage();
}

// A new page size moves the page borders, so the old page index could lie past the end. The table
// goes back to the first page instead.
void CSingleModelViewWidget::slotpageNumberChange(int number)
{
    Q_UNUSED(number);
    if (m_shownVersions.empty())
        return;
    m_pagingCtrl->setCurrrentPage(0);
    showView(0, m_pagingCtrl->currentPageNumber(), m_shownVersions);
}

void CSingleModelViewWidget::slotcurrentpageChange(int cur, int pre)
{
    Q_UNUSED(pre);
    if (m_shownVersions.empty())
        return;
    const int size = m_pagingCtrl->currentPageNumber();
    const int count = static_cast<int>(m_shownVersions.size());
    // Pages count from 0 and the end is exclusive. With 25 versions and 10 a page, page 2 starts
    // at 20 and ends at min(30, 25) = 25, which gives five rows.
    const int start = cur * size;
    if (start > count)
        return;
    showView(start, std::min((cur + 1) * size, count), m_shownVersions);
}

// Replaces the whole table with the versions from startNumber up to, but not including, endNumber.
// Clearing the model also makes the view drop the links and buttons set on the old rows.
void CSingleModelViewWidget::showView(int startNumber, int endNumber, std::vector<ModelVerInfo> &proxymodelTypeList)
{
    m_model->clear();
    initTableHeader();
    const int size = static_cast<int>(proxymodelTypeList.size());
    if (startNumber > size)
        return;
    fillRows(startNumber, endNumber, proxymodelTypeList);
    // Suits changes the user asked for; showRenewedVersions calls fillRows directly to avoid this
    // step.
    m_tableView->setFocus();
}

void CSingleModelViewWidget::fillRows(int startNumber, int endNumber, const std::vector<ModelVerInfo> &versions)
{
    // Both ends are clamped, so a caller may pass a full page: 0 to 10 with three versions adds
    // three rows.
    endNumber = std::min(endNumber, static_cast<int>(versions.size()));
    for (int index = std::max(startNumber, 0); index < endNumber; ++index)
        fillVersionTable(versions[static_cast<size_t>(index)]);
}

// A platform without a name is logged and gives an empty text; the row is still added.
QString CSingleModelViewWidget::getcurrentModelType(int platform)
{
    const QString name = CDataCenter::getDeployTypeName(platform);
    if (name.isEmpty())
        TARNET_LOG(TARNET_ERROR, kModule, "Don't have this type ,whitch iApplication is [%d]", platform);
    return name;
}

QString CSingleModelViewWidget::trainStateText(int state)
{
    switch (state) {
    case TRAIN_STATE_INIT: return QString::fromUtf8("初始化中");
    case TRAIN_STATE_TRAINING: return QString::fromUtf8("训练中");
    case TRAIN_STATE_STOPPED: return QString::fromUtf8("已停止");
    case TRAIN_STATE_FINISHED: return QString::fromUtf8("已完成");
    // Covers TRAIN_STATE_FAILED and also a state not listed above, although fillVersionTable adds
    // the warning icon for TRAIN_STATE_FAILED alone.
    default: return QString::fromUtf8("失败");
    }
}

// Appends one row in two steps: first the items with their texts and roles, then the link and the
// operation buttons, which need the model index that exists only after appendRow.
void CSingleModelViewWidget::fillVersionTable(const _ModelVerInfo_ &version)
{
    const QString typeName = getcurrentModelType(version.platform);
    QString setName = QStringLiteral("--");
    QString fileCount = QStringLiteral("--");
    _DataSetVerInfo_ dataSet;
    const bool found = CDataCenter::instance()->getDataSetByID(version.dataSetID, dataSet);
    if (found) {
        setName = QString::fromStdString(dataSet.dataName);
        fileCount = QString::number(dataSet.fileNum);
    }

    QList<QStandardItem *> items;
    for (int column = 0; column < ColumnCount; ++column) {
        auto *item = new QStandardItem;
        item->setEditable(false);
        items << item;
    }
    items[ColType]->setText(typeName);
    items[ColVersion]->setText(QString::fromStdString(version.version));
    // A data set that was found is shown by a link laid over this cell, so the text is set only
    // for the "--" case and does not show through behind the link.
    if (!found)
        items[ColDataSet]->setText(setName);
    items[ColFiles]->setText(fileCount);

    QStandardItem *state = items[ColState];
    state->setData(trainStateText(version.trainState), Lumafold::StatusTextRole);
    if (version.trainState == TRAIN_STATE_FAILED) {
        state->setData(Lumafold::TransStyleSheetMark(QStringLiteral("danger"), false), Lumafold::StatusColorRole);
        const QByteArray icon = Lumafold::TransSvgimgColor(
            QStringLiteral(":/picture/Resources/picture/common_info.svg"),
            Lumafold::TransStyleSheetMark(QStringLiteral("neutral"), false),
            Lumafold::TransStyleSheetMark(QStringLiteral("danger"), false));
        state->setData(Lumafold::GetSvgImageByDPR(icon, QSize(24, 24), devicePixelRatioF()), Lumafold::IconPixmapRole);
        state->setData(true, Lumafold::IconShownRole);
        state->setData(2, Lumafold::IconPlacementRole);
        state->setData(QString::fromUtf8(kFailedTip), Lumafold::IconTipRole);
    }

    QStandardItem *published = items[ColPublished];
    // For other platforms the cell stays blank, without even "未发布".
    if (version.platform == 1) {
        if (version.releaseStatus == 1) {
            published->setData(2, Lumafold::IconPlacementRole);
            published->setData(QString::fromUtf8("发布"), Lumafold::StatusTextRole);
            published->setData(Lumafold::GetSvgImageByDPR(QStringLiteral(":/picture/Resources/picture/setting.svg"),
                                                          QSize(24, 24), devicePixelRatioF()),
                               Lumafold::IconPixmapRole);
            // The two ids are stored for published versions only. slotPublishIconClicked needs
            // both, so a click elsewhere finds none and does nothing.
            published->setData(version.modelID, PublishedModelIdRole);
            published->setData(version.versionID, PublishedVersionIdRole);
        } else {
            published->setData(QString::fromUtf8("未发布"), Lumafold::StatusTextRole);
        }
    }
    // The id sits on the operations cell because that cell's index is what the button signal
    // carries; report and delete read it from there.
    items[ColOperations]->setData(version.versionID, VersionIdRole);
    // The model takes ownership of the items here.
    m_model->appendRow(items);
    const int row = m_model->rowCount() - 1;

    if (found) {
        auto *link = new Lumafold::CLinkButton(m_tableView);
        link->setMode(1);
        link->setText(setName);
        link->setStyleSheet(QStringLiteral("Lumafold--CLinkButton{text-align:left;}"));
        link->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Copied for the lambda, which runs long after the references and locals of this call are
        // gone.
        const int setId = version.dataSetID;
        connect(link, &QPushButton::clicked, this,
                [this, setId, setName]() { emit signlShowParticularSet(setId, setName); });
        m_tableView->setIndexWidget(m_model->index(row, ColDataSet), link);
    }

    auto *cell = new CTableOperatorIndexWidget;
    cell->setButtonsVisible(false, false, false, false, true, false, true);
    cell->setMinimumWidth(210);
    // A version without a report keeps its link in place, greyed out, with
    // the reason as its tip.
    const QString noReport = noReportText(version.trainState);
    cell->getViewReportBtn()->setEnabled(noReport.isEmpty());
    cell->getViewReportBtn()->setToolTip(noReport);
    // The view takes ownership of the cell, which was created without a parent.
    m_tableView->setIndexWidget(m_model->index(row, ColOperations), cell);
    // The row number stays right for the life of the cell, because rows are only appended and the
    // table is otherwise rebuilt as a whole. The index itself is made at the click.
    connect(cell, &CTableOperatorIndexWidget::TableIndexButtonClicked, this, [this, row](int code) {
        emit signalTableIndexButtonClicked(code, m_model->index(row, ColOperations));
    });
    m_tableView->setColumnHidden(ColPublished, m_publishColumnFlag < 1);
}

Lumafold::CModalTipDialog *CSingleModelViewWidget::openDialog(int mode)
{
    m_lastDialog = modelform::messageDialog(this, mode);
    return m_lastDialog;
}

// Code 13 opens the report and code 12 asks before deleting; other codes are ignored. show() does
// not wait, so the deletion runs later from the confirm button.
void CSingleModelViewWidget::slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    if (operatorIndex == 13) {
        showReport(modelIndex);
    } else if (operatorIndex == 12) {
        Lumafold::CModalTipDialog *dialog = openDialog(Lumafold::TipModelWarning);
        dialog->setContentTitle(QString::fromUtf8("确定删除吗？"));
        dialog->setContentText(QString());
        dialog->SetConfirmBtnVisible(true);
        // The id is taken now: the row may show another version when the
        // user confirms.
        const QVariant versionId = modelIndex.data(VersionIdRole);
        connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this,
                [this, versionId]() { deleteModelVersion(versionId); });
        dialog->show();
    }
}

// Reads the version afresh by id instead of relying on the row, which may show an older state. The
// checks run in order: the version exists, its training is finished, its report can be fetched.
// The first that fails opens a dialog, writes a log entry and ends the call.
void CSingleModelViewWidget::showReport(const QModelIndex &modelIndex)
{
    const int modelId = m_currentModel.modelID;
    const QVariant versionData = modelIndex.data(VersionIdRole);
    if (!versionData.isValid())
        return;
    const int versionId = versionData.toInt();
    auto fail = [&](const QString &text, const std::string &error) {
        Lumafold::CModalTipDialog *dialog = openDialog(Lumafold::TipModelFailure);
        dialog->setContentText(text);
        dialog->show();
        TARNET_LOG(TARNET_ERROR, kModule, "ASSESS OPERATOR ERROR,ModelID = %d,ModelVerID = %d,errorMsg = %s",
                   modelId, versionId, error.c_str());
    };
    CDataCenter *center = CDataCenter::instance();
    _ModelVerInfo_ version;
    if (!center->getModelVerByID(modelId, versionId, version)) {
        fail(QString::fromUtf8("模型评估失败\n%1").arg(QString()), std::string());
        return;
    }
    const QString noReport = noReportText(version.trainState);
    if (!noReport.isEmpty()) {
        fail(noReport, std::string());
        return;
    }
    _VideoModelEvaluateResult_ report;
    std::string error;
    if (!center->EvaluateVideoModelAPI(version, report, error)) {
        fail(QString::fromUtf8("获取模型评估报告失败\n%1").arg(QString::fromStdString(error)), error);
        return;
    }
    // Closing the report merely hides its dialog, so the previous one is still there. It is
    // deleted once a new report has been fetched; a failed request leaves it alone.
    delete m_reportDialog;
    m_reportDialog = new Lumafold::CBaseDialog;
    m_reportDialog->setObjectName(QStringLiteral("m_BaseDialog"));
    m_reportDialog->setWindowModality(Qt::WindowModal);
    m_reportDialog->setAttribute(Qt::WA_AlwaysStackOnTop);
    m_reportDialog->setFixedSize(620, 802);
    m_reportDialog->HideTitle();
    // As a child of the dialog's content widget the window is deleted together with the dialog.
    auto *window = new COrliskVideoWidget(m_reportDialog->GetSetUpUiWidget());
    window->setFixedSize(620, 802);
    // The window only emits closeDialog; hiding the dialog is what ends the exec() below.
    connect(window, SIGNAL(closeDialog()), m_reportDialog, SLOT(hide()));
    // Its close button only closes it: so do Escape and a close of the window.
    m_reportDialog->setEscapeRejectsWithoutButton(true);
    // Must come before exec(), which does not return until the dialog is closed.
    window->showReport(version, report);
    m_reportDialog->exec();
}

void CSingleModelViewWidget::clearVersions()
{
    // Keeps the emptied combo box from calling slotsComboxChange while the lists are being
    // cleared.
    const QSignalBlocker blocker(m_typeCombo);
    m_typeCombo->clear();
    m_shownVersions.clear();
    m_model->clear();
    initTableHeader();
    m_pagingCtrl->setNumber(0, kVersionPageSizes);
}

// Runs when the user confirms the deletion. On failure the error is shown and logged and the table
// stays as it was; on success the model is read again and a short message appears.
void CSingleModelViewWidget::deleteModelVersion(const QVariant &versionId)
{
    const int modelId = m_currentModel.modelID;
    if (!versionId.isValid())
        return;
    std::string error;
    if (!CDataCenter::instance()->DelModelVer(modelId, versionId.toInt(), error)) {
        Lumafold::CModalTipDialog *dialog = openDialog(Lumafold::TipModelFailure);
        dialog->setContentTitle(QString::fromUtf8("删除失败"));
        dialog->setContentText(QString::fromStdString(error));
        dialog->SetConfirmBtnVisible(false);
        dialog->show();
        TARNET_LOG(TARNET_ERROR, kModule, "DELETE OPERATOR ERROR,ModelID = %d,ModelVerID = %d,errorMsg = %s", modelId,
                   versionId.toInt(), error.c_str());
        return;
    }
    // The last version gone: no category is left to choose, so nothing
    // would replace the rows of the deleted version.
    if (!showParticularModelInfo(m_modelType, m_modelId))
        clearVersions();
    // Created at the first deletion and reused afterwards; as a child of this widget it is deleted
    // with it.
    if (!m_toast)
        m_toast = new Lumafold::CNomalMessage(this);
    m_toast->setFixedSize(320, 48);
    // Centres the message over the table, with its top at the middle of the category row. A table
    // centre at x = 500 puts the 320 px wide message at 500 - 160 = 340, so the size has to be set
    // before.
    const QPoint tableCentre = m_tableView->mapToGlobal(m_tableView->rect().center());
    const QPoint groupCentre = m_categoryGroup->mapToGlobal(m_categoryGroup->rect().center());
    m_toast->move(tableCentre.x() - m_toast->width() / 2, groupCentre.y());
    m_toast->setMsgText(QString::fromUtf8("删除成功"));
    m_toast->setState(Lumafold::MessageSuccess);
    m_toast->show();
}

// Reacts to clicks on a cell's icon, not its text. The warning icon of a failed training uses the
// same role, but its cell holds no published ids, so the second check drops it.
void CSingleModelViewWidget::slotPublishIconClicked(QModelIndex miIndex, Lumafold::CItemDataRole enumTypeRole)
{
    if (enumTypeRole != Lumafold::IconPixmapRole || !miIndex.isValid())
        return;
    const QVariant modelId = miIndex.data(PublishedModelIdRole);
    const QVariant versionId = miIndex.data(PublishedVersionIdRole);
    if (modelId.isValid() && versionId.isValid())
        emit signalTablePublishDetailClicked(modelId.toInt(), versionId.toInt());
}
