#include "data-set-management/CDateSetMangerTableView.h"

#include "hub/ClientConstants.h"
#include "data-set-management/TableForm.h"
#include "data-set-management/DataSetListReader.h"
#include "data-set-management/DataSetResources.h"
#include "data-set-management/UploadRequirements.h"

#include "data-set-creation/CreationForm.h"
#include "data-set-management/UploadPicProgressView.h"
#include "data-set-management/UploadProgressColumn.h"
#include "hub/ZipUploadStarter.h"
#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/AIModelTipsWidget.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CDrawnLinkRow.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "hub/widgets/TableOperatorIndex.h"
#include "hub/widgets/showTipsPicureNumberWidget.h"

#include "UploadDefine.h"

#include "CBaseComboBox.h"
#include "CDialogWithBottom.h"
#include "CHeaderView.h"
#include "CIconTextPushButton.h"
#include "CLinkButton.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPartAlertMsg.h"
#include "CRadioGroup.h"
#include "CSearchLine.h"
#include "CTableView.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <utility>

namespace {

// The data set a row's choice of marking shows.
const char kComboIdProperty[] = "dataSetId";
const int kFourOperationsWidth = 240;
const int kHintBarHeight = 32;

int kind()
{
    return CDataCenter::instance()->getApplicationType();
}

bool isVideoKind(int k)
{
    return k == APPLICATION_VIDEO_CLASSIFY || k == APPLICATION_VIDEO_BEHAVIOR;
}

bool isDetectionKind(int k)
{
    return k == APPLICATION_DETECTION || k == APPLICATION_BLEND;
}

QString tr8(const char *text)
{
    return QObject::tr(text);
}

const char kPictureRequirement[] =
    "上传要求:\n1、支持图片格式为jpg、jpeg、png、bmp，大小不超过4MB;\n"
    "2、图片最大为4096像素*4096像素，最小为32像素*32像素;\n"
    "3、建议上传图片的宽高比为16：9;\n"
    "4、压缩包上传，压缩包格式为zip。";

// A readied cell: hidden, styled, and its layout measured too: placing a cell
// shows it, and a first show lays the cell out from nothing, which was most
// of a first page's cost.
void readyCell(QWidget *cell)
{
    if (!cell)
        return;
    cell->hide();
    cell->ensurePolished();
    if (QLayout *layout = cell->layout())
        layout->activate();
}

}  // namespace

CDateSetMangerTableView::CDateSetMangerTableView(QWidget *parent)
    : QWidget(parent)
{
    initDataSetResources();
    m_reader = new DataSetListReader(this);
    connect(m_reader, &DataSetListReader::rowsRead, this, &CDateSetMangerTableView::takeRows);
    m_uploads = new UploadProgressColumn(FileCountRole, UploadProgressColumn::Drawing::OncePerFrame, this);
    // The lists that later pages are drawn from count a file at once.
    m_uploads->fileCounted = [this](long id, int files) {
        forEachListed(id, [files](_DataSetVerInfo_ &set) { set.fileNum = files; });
    };
    m_zipStarter = new ZipUploadStarter(this);
    connect(m_zipStarter, &ZipUploadStarter::answered, this, [this](const QString &path, bool started, const QString &error) {
        if (started) {
            showSuccInfo(QString::fromUtf8("图片上传中"));
        } else {
            showErrInfo(error);
            // The line of the upload it answers.
            tarnetLog(TARNET_ERROR, kModule, "[%s line=%d]  UPLOAD PICTURE FAILED strListFilePath=[%s]",
                      "CDateSetMangerTableView::onUploadPicZip", __LINE__, path.toUtf8().constData());
        }
    });
    buildForm();
    m_sets = PagedList<_DataSetVerInfo_>(m_pagingCtrl,
                                         [this](int start, int end, const std::vector<_DataSetVerInfo_> &rows) {
                                             showRows(start, end, rows);
                                         });
    qRegisterMetaType<UploadPicProcess>("UploadPicProcess");
    initTable();
}

CDateSetMangerTableView::~CDateSetMangerTableView() = default;

Lumafold::CNomalMessage *CDateSetMangerTableView::toast() const
{
    return m_toast;
}

AIModelTipsWidget *CDateSetMangerTableView::uploadTips() const
{
    return m_uploadTips;
}

void CDateSetMangerTableView::buildForm()
{
    setObjectName(QStringLiteral("CDateSetMangerTableView"));
    resize(1085, 427);
    QVBoxLayout *column = TableForm::pageColumn(this, 12);

    m_tabFrame = new QFrame(this);
    m_tabFrame->setObjectName(QStringLiteral("m_TabFrame"));
    auto *tabRow = new QHBoxLayout(m_tabFrame);
    tabRow->setSpacing(0);
    tabRow->setContentsMargins(0, 0, 0, 54);
    m_natureChoice = new Lumafold::CRadioGroup(m_tabFrame);
    m_natureChoice->setObjectName(QStringLiteral("m_TabTitleFrame"));
    m_natureChoice->setFixedSize(400, 32);
    tabRow->addWidget(m_natureChoice);
    tabRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(m_tabFrame);

    QHBoxLayout *toolRow = TableForm::toolRow();
    m_createButton = new Lumafold::CIconTextPushButton(this);
    m_createButton->setObjectName(QStringLiteral("m_addsetBtn"));
    m_createButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_createButton->setMinimumSize(130, 32);
    m_createButton->setFixedHeight(32);
    m_createButton->setText(QString::fromUtf8("创建数据集"));
    m_testButton = new Lumafold::CPushButton(this);
    m_testButton->setObjectName(QStringLiteral("testBtn"));
    m_testButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_testButton->setMinimumSize(130, 32);
    m_testButton->setFixedHeight(32);
    m_testButton->setText(QString::fromUtf8("测试页面"));
    m_searchLine = new Lumafold::CSearchLine(this);
    m_searchLine->setObjectName(QStringLiteral("searchlineEdit"));
    m_searchLine->setFixedSize(240, 32);
    toolRow->addWidget(m_createButton);
    toolRow->addWidget(m_testButton);
    toolRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    toolRow->addWidget(m_searchLine);

    m_tableView = new Lumafold::CTableView(this);
    m_tableView->setObjectName(QStringLiteral("m_DateSetTableView"));

    m_pagingCtrl = new CAIPagingCtrl(this);
    m_pagingCtrl->setObjectName(QStringLiteral("pagectrl"));
    m_pagingCtrl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    TableForm::addTableAndPaging(column, toolRow, m_tableView, m_pagingCtrl, 12, false);
}

void CDateSetMangerTableView::initTable()
{
    m_pagingCtrl->setShowParts(CAIPagingCtrl::ShowTotal | CAIPagingCtrl::ShowPageSize | CAIPagingCtrl::ShowGoto);
    m_searchLine->setPlaceholderText(QString::fromUtf8("请输入数据集名称"));
    m_searchLine->setDropMode(5);
    m_searchLine->setMaxItemCount(5);
    m_searchLine->HideSearchBtn(false);

    connect(m_createButton, &QPushButton::clicked, this, &CDateSetMangerTableView::slotCreateModelViewClicked);
    connect(this, &CDateSetMangerTableView::signalTableIndexButtonClicked, this,
            &CDateSetMangerTableView::slotTableOperatorIndexClicked);
    connect(m_testButton, &QPushButton::clicked, this, &CDateSetMangerTableView::skipToTestWidget);
    connect(m_pagingCtrl, &CAIPagingCtrl::pageNumberChange, this, &CDateSetMangerTableView::slotpageNumberChange);
    connect(m_pagingCtrl, &CAIPagingCtrl::currentChange, this, &CDateSetMangerTableView::slotcurrentpageChange);
    connect(m_searchLine, SIGNAL(signalSearchText(const QString &)), this, SLOT(onSearch(const QString &)));
    connect(m_searchLine, SIGNAL(signalSearch(int)), this, SLOT(onSearch(int)));
    connect(m_searchLine, SIGNAL(signalClearClicked()), this, SLOT(ClearSearch()));
    connect(m_searchLine, &QLineEdit::textChanged, this, &CDateSetMangerTableView::searchTextChanged);
    connect(m_tableView, &Lumafold::CTableView::signalClickedPixmapRect, this,
            &CDateSetMangerTableView::slotTableRenameClicked);
    connect(this, &CDateSetMangerTableView::signalUploadPicZip, this, &CDateSetMangerTableView::onUploadPicZip,
            Qt::QueuedConnection);
    if (TalveroCore *core = CDataCenter::instance()->getCore()) {
        connect(core, &TalveroCore::uploadPicProcess, this,
                [this](int id, int success, int failed, int total, bool uploadSuccess, bool finished) {
                    onUploadPicProcess(id, success, failed, total, uploadSuccess, finished);
                });
    }
    connect(this, &CDateSetMangerTableView::signlShowPictureNumberByParticularSet, this,
            &CDateSetMangerTableView::slotShowPictureNumberByParticularSet);
    connect(m_natureChoice, &Lumafold::CRadioGroup::buttonClicked, this, [this](int index) {
        const int nature = CDataCenter::instance()->getDataSetNature();
        if (index == 0 && nature != 0)
            slotsshowTrainSetView();
        else if (index == 1 && nature != 1)
            slotsshowCheckSetView();
    });

    // Every row is one height (the style sheet's item height): the view then
    // does not measure every cell of a row again each time one of its cells
    // changes, which was most of filling a page.
    m_tableView->setUniformRowHeights(true);
    // The ids and counts kept on the items for clicks and uploads draw
    // nothing: a page switch that changes only them leaves the cells, the
    // operations' buttons among them, as they are on screen.
    m_tableView->setUndrawnRoles({DataSetIdRole, FileCountRole});
    // The cells' own looks live in the table's one style sheet: a style sheet
    // per cell widget would be parsed again for every row of every page.
    m_tableView->setStyleSheet(QStringLiteral(
        "Lumafold--CLinkButton{text-align:left;}"
        "Lumafold--CBaseComboBox#pMarkTypeCombox{margin-top:10px;margin-bottom:10px;border:none;"
        "background-color:transparent;}"
        "Lumafold--CTableView#m_DateSetTableView::item{height: 60px;}"));
    m_createButton->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/add_normal.png"));
    m_createButton->SetHoverIcon(QStringLiteral(":/picture/Resources/picture/add_hover.png"));
    m_createButton->SetPressedIcon(QStringLiteral(":/picture/Resources/picture/add_pressed.png"));
    m_createButton->setStyleSheet(QStringLiteral(
        "Lumafold--CIconTextPushButton#m_addsetBtn{font-family:Microsoft YaHei UI;font-weight: 700;font-size: 16px; "
        "color: #3569F4;}                                   "
        "Lumafold--CIconTextPushButton#m_addsetBtn:hover,Lumafold--CIconTextPushButton#m_addsetBtn:pressed{"
        "background-color:transparent;}"));
    m_createButton->setIconSize(QSize(32, 32));
    m_createButton->showHoverCursor(true);

    m_natureChoice->addItem(QString::fromUtf8("训练集"));
    m_natureChoice->addItem(QString::fromUtf8("校验集"));
    m_natureChoice->setCheckedItem(0);

    m_hintBar = new Lumafold::CPartAlertMsg(this);
    m_hintBar->setObjectName(QStringLiteral("m_TitleTipsFrame"));
    m_hintBar->setState(3);
    m_hintBar->setMsgText(QString::fromUtf8("训练集是用作训练的数据集"));
    m_hintBar->setFixedHeight(kHintBarHeight);
    m_hintBar->setCloseEable(true);

    m_tableView->setDefaultText(tr8("暂无数据"));
    m_testButton->hide();

    // Where the empty table says "暂无数据" once the rows are in, it says
    // this while they are out; the rows of the last list stay hidden below.
    m_waitText = new QLabel(tr8("加载中"), m_tableView);
    m_waitText->setObjectName(QStringLiteral("m_waitText"));
    m_waitText->setAlignment(Qt::AlignCenter);
    m_waitText->setAttribute(Qt::WA_TransparentForMouseEvents);
    // In the colour the table gives its empty text; the application's style
    // sheet would override a palette.
    m_waitText->setStyleSheet(
        QStringLiteral("color:%1;").arg(m_tableView->palette().color(QPalette::Disabled, QPalette::Text).name(QColor::HexArgb)));
    m_waitText->hide();
}

void CDateSetMangerTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHintBar();
    placeWaitText();
}

void CDateSetMangerTableView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeHintBar();
    placeWaitText();
}

void CDateSetMangerTableView::placeWaitText()
{
    if (m_waitText && m_waitText->isVisible())
        m_waitText->setGeometry(m_tableView->viewport()->geometry());
}

void CDateSetMangerTableView::placeHintBar()
{
    // The hint bar is no child of a layout: it sits in the room left under
    // the training/check choice.
    if (!m_hintBar || m_tabFrame->isHidden())
        return;
    if (layout())
        layout()->activate();
    // Over the table's width, midway between the choice and the create row.
    const int above = m_natureChoice->mapTo(this, m_natureChoice->rect().bottomLeft()).y() + 1;
    const int below = m_createButton->mapTo(this, QPoint(0, 0)).y();
    const QRect table(m_tableView->mapTo(this, QPoint(0, 0)), m_tableView->size());
    m_hintBar->setGeometry(table.left(), (above + below - kHintBarHeight) / 2, table.width(), kHintBarHeight);
    m_hintBar->raise();
}

void CDateSetMangerTableView::initHeader()
{
    // Rows of the same kind of data set keep their cells for the rows shown
    // next (showRows refills every cell): making them all again was most of
    // the time a return to the list took.
    const bool keepRows = m_model && m_headerKind == kind() && m_model->columnCount() == ColumnCount;
    if (!m_model)
        m_model = new QStandardItemModel(this);
    else if (!keepRows)
        m_model->clear();
    m_tableView->setModel(m_model);
    m_headerKind = kind();
    if (!keepRows)
        m_model->insertColumns(0, ColumnCount);
    static const char *const titles[ColumnCount] = {"数据集名称", "视频数量", "标签数", "行为标签数", "标注方式",
                                                    "已有图片数量", "图片上传进度", "数据集状态", "操作"};
    for (int c = 0; c < ColumnCount; ++c)
        m_model->setHeaderData(c, Qt::Horizontal, tr8(titles[c]), Qt::EditRole);
    int widths[ColumnCount] = {170, 80, 68, 100, 150, 120, 290, 180, 180};
    const int k = kind();
    if (k == APPLICATION_VIDEO_BEHAVIOR)
        widths[ColName] = 150;
    // Four operations ("查看", "上传图片", "标注", "删除") do not fit the
    // usual 180 pixels; the column grows so that their texts never overlap.
    if (k == APPLICATION_VIDEO_BEHAVIOR || k == APPLICATION_DETECTION || k == APPLICATION_BLEND ||
        k == APPLICATION_MULTI_CLASSIFY || k == APPLICATION_OCR)
        widths[ColOperations] = kFourOperationsWidth;
    QHeaderView *header = m_tableView->header();
    // The name takes what the other columns leave of the view, so that the
    // columns fill it exactly: no empty column beside them. A column already
    // as it should be is left alone: each resize has the view draw every
    // column right of it again, a turn later.
    for (int c = 0; c < ColumnCount; ++c) {
        const QHeaderView::ResizeMode mode = c == ColName ? QHeaderView::Stretch : QHeaderView::Fixed;
        const bool stretched = mode == QHeaderView::Stretch && header->sectionResizeMode(c) == QHeaderView::Stretch;
        if (!stretched && m_tableView->columnWidth(c) != widths[c])
            m_tableView->setColumnWidth(c, widths[c]);
        if (header->sectionResizeMode(c) != mode)
            header->setSectionResizeMode(c, mode);
    }
    m_tableView->showGridLine(true);
    m_tableView->setAlternatingRowColors(false);

    QList<int> visible;
    switch (k) {
    case APPLICATION_VIDEO_BEHAVIOR:
        visible = {ColName, ColVideoCount, ColBehaviourTags, ColProgress, ColState, ColOperations};
        m_model->setHeaderData(ColProgress, Qt::Horizontal, tr8("视频上传进度"), Qt::EditRole);
        break;
    case APPLICATION_VIDEO_CLASSIFY:
        visible = {ColName, ColVideoCount, ColTagCount, ColProgress, ColState, ColOperations};
        m_model->setHeaderData(ColProgress, Qt::Horizontal, tr8("视频上传进度"), Qt::EditRole);
        break;
    case APPLICATION_IMAGE_CONTRAST:
        visible = {ColName, ColFileCount, ColProgress, ColState, ColOperations};
        m_model->setHeaderData(ColProgress, Qt::Horizontal, tr8("图片上传进度"), Qt::EditRole);
        break;
    case APPLICATION_DETECTION:
    case APPLICATION_BLEND:
        visible = {ColName, ColTagCount, ColMarkType, ColFileCount, ColProgress, ColOperations};
        break;
    case APPLICATION_OCR:
        visible = {ColName, ColFileCount, ColProgress, ColOperations};
        break;
    default:
        visible = {ColName, ColTagCount, ColFileCount, ColProgress, ColOperations};
        break;
    }
    for (int c = 0; c < ColumnCount; ++c) {
        if (m_tableView->isColumnHidden(c) == visible.contains(c))
            m_tableView->setColumnHidden(c, !visible.contains(c));
    }
}

QString CDateSetMangerTableView::readyStateText(int state)
{
    const bool video = isVideoKind(kind());
    switch (state) {
    case 1:
        return QString::fromUtf8("准备就绪");
    case 2:
        return QString::fromUtf8("标签数不足");
    case 3:
        return video ? QString::fromUtf8("视频文件数不足") : QString::fromUtf8("图片数不足");
    case 4:
        return video ? QString::fromUtf8("有目标标注视频数不足") : QString::fromUtf8("有目标标注图片数不足");
    case -1:
        return QString::fromUtf8("未知");
    default:
        return QStringLiteral("--");
    }
}

// The cells are made in the viewport that shows them, so that they take their
// style once.
CDateSetMangerTableView::RowCells CDateSetMangerTableView::makeRowCells(int k)
{
    RowCells cells;
    cells.kind = k;
    makeFirstCells(cells);
    makeProgressCell(cells);
    return cells;
}

namespace {

// The links of an operations cell of `size` at the places the look's layout
// gives its buttons: the look is laid out at that size, its shown parts
// keeping their room though the look never shows.
QVector<CDrawnLinkRow::Link> placedOperations(CTableOperatorIndexWidget *look, const QSize &size)
{
    // A hidden widget gets no resize event, which lays a shown one out: each
    // widget's layout is given its widget's room, outer ones first. Laid out
    // each time: a style changed meanwhile may have changed the links' sizes.
    look->resize(size);
    QList<QWidget *> parts{look};
    parts += look->findChildren<QWidget *>();
    for (QWidget *part : parts) {
        if (QLayout *layout = part->layout()) {
            layout->activate();
            layout->setGeometry(part->rect());
        }
    }
    const std::pair<QPushButton *, int> buttons[] = {
        {look->getViewBtn(), TABLE_OPERATOR_VIEW},
        {look->getUploadBtn(), TABLE_OPERATOR_UPLOAD},
        {look->getEditBtn(), TABLE_OPERATOR_EDIT},
        {look->getMarkBtn(), TABLE_OPERATOR_MARK},
        {look->getViewReportBtn(), TABLE_OPERATOR_VIEW_REPORT},
        {look->getTrainStopBtn(), TABLE_OPERATOR_TRAIN_STOP},
        {look->getDeleteBtn(), TABLE_OPERATOR_DELETE},
    };
    QVector<CDrawnLinkRow::Link> placed;
    for (const auto &button : buttons) {
        auto *link = qobject_cast<Lumafold::CLinkButton *>(button.first);
        if (!link || !link->isVisibleTo(look))
            continue;
        CDrawnLinkRow::Link drawn;
        drawn.look = link;
        drawn.code = button.second;
        drawn.rect = QRect(link->mapTo(look, QPoint(0, 0)), link->size());
        placed.append(drawn);
    }
    return placed;
}

}  // namespace

CTableOperatorIndexWidget *CDateSetMangerTableView::operationsLook(int k)
{
    CTableOperatorIndexWidget *&look = m_operationLooks[k];
    if (!look) {
        // In the viewport, under the table's style sheet as the rows' cells.
        look = new CTableOperatorIndexWidget(m_tableView->viewport());
        look->setObjectName(QStringLiteral("operationsLook"));
        look->hide();
        configOperatorCell(look, k);
        look->ensurePolished();
        for (QWidget *part : look->findChildren<QWidget *>()) {
            part->ensurePolished();
            // The shown operations take their room in the look's layout, as
            // on screen; the hidden ones none.
            if (part->isVisibleTo(look)) {
                QSizePolicy policy = part->sizePolicy();
                policy.setRetainSizeWhenHidden(true);
                part->setSizePolicy(policy);
            }
        }
    }
    return look;
}

Lumafold::CLinkButton *CDateSetMangerTableView::tagCountLook()
{
    if (!m_tagCountLook) {
        m_tagCountLook = new Lumafold::CLinkButton(m_tableView->viewport());
        m_tagCountLook->setObjectName(QStringLiteral("tagCountLook"));
        m_tagCountLook->hide();
        m_tagCountLook->setMode(1);
        m_tagCountLook->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_tagCountLook->ensurePolished();
    }
    return m_tagCountLook;
}

// The tag count link (detection kinds) and the operations.
void CDateSetMangerTableView::makeFirstCells(RowCells &cells)
{
    if (isDetectionKind(cells.kind)) {
        cells.link = new CDrawnLinkRow(m_tableView->viewport());
        cells.link->setObjectName(QStringLiteral("tagCountLink"));
        QPointer<Lumafold::CLinkButton> look = tagCountLook();
        cells.link->setLinks([look](const QSize &) {
            CDrawnLinkRow::Link count;
            count.look = look;
            return QVector<CDrawnLinkRow::Link>{count};
        });
    }
    cells.operations = new CDrawnLinkRow(m_tableView->viewport());
    cells.operations->setObjectName(QStringLiteral("operations"));
    cells.operations->setMinimumWidth(128);
    cells.operations->setFixedHeight(60);
    CTableOperatorIndexWidget *look = operationsLook(cells.kind);
    cells.operations->setLinks([look](const QSize &size) { return placedOperations(look, size); });
}

void CDateSetMangerTableView::makeProgressCell(RowCells &cells)
{
    cells.progress = new UploadPicProgressView(m_tableView->viewport());
    cells.progress->setFixedSize(200, 60);
}

void CDateSetMangerTableView::dropCells(const RowCells &cells)
{
    delete cells.link.data();
    delete cells.operations.data();
    delete cells.progress.data();
}

void CDateSetMangerTableView::dropSpareRows(int keptKind)
{
    for (int i = m_spareRows.size() - 1; i >= 0; --i) {
        const RowCells &cells = m_spareRows.at(i);
        if (cells.kind == keptKind && cells.operations && cells.progress && (cells.link || !isDetectionKind(keptKind)))
            continue;
        dropCells(cells);
        m_spareRows.removeAt(i);
    }
}

CDateSetMangerTableView::RowCells CDateSetMangerTableView::takeRowCells(int k)
{
    dropSpareRows(k);
    return m_spareRows.isEmpty() ? makeRowCells(k) : m_spareRows.takeFirst();
}

Lumafold::CBaseComboBox *CDateSetMangerTableView::makeMarkTypeChoice()
{
    auto *combo = new Lumafold::CBaseComboBox(m_tableView->viewport());
    combo->setObjectName(QStringLiteral("pMarkTypeCombox"));
    combo->addItem(QString::fromUtf8("矩形标注"), 1);
    combo->addItem(QString::fromUtf8("四边形标注"), 2);
    combo->setMaxCount(2);
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDateSetMangerTableView::slotsChangeCurMarkType);
    return combo;
}

Lumafold::CBaseComboBox *CDateSetMangerTableView::takeMarkTypeChoice()
{
    while (!m_spareChoices.isEmpty()) {
        if (Lumafold::CBaseComboBox *combo = m_spareChoices.takeFirst())
            return combo;
    }
    return makeMarkTypeChoice();
}

bool CDateSetMangerTableView::prepareSpareRow(int wanted)
{
    const int k = kind();
    dropSpareRows(k);
    RowCells &row = m_rowInMaking;
    if (row.operations && row.kind != k) {
        dropCells(row);
        row = RowCells();
    }
    if (!row.operations && m_spareRows.size() >= wanted)
        return false;
    // A row's making and styling costs a few milliseconds: it is readied in
    // three parts of about equal cost (the name link and the operations, the
    // progress, the choice of marking), so that a part is a short wait.
    if (!row.operations) {
        row.kind = k;
        makeFirstCells(row);
        readyCell(row.link);
        readyCell(row.operations);
        return true;
    }
    if (!row.progress) {
        makeProgressCell(row);
        readyCell(row.progress);
        return true;
    }
    // A data set of the detection kinds without marks yet offers the choice
    // of the way to mark: one ready per row.
    if (isDetectionKind(k) && m_spareChoices.size() < wanted) {
        Lumafold::CBaseComboBox *choice = makeMarkTypeChoice();
        readyCell(choice);
        m_spareChoices.append(choice);
    }
    m_spareRows.append(row);
    row = RowCells();
    return m_spareRows.size() < wanted;
}

void CDateSetMangerTableView::appendRowItems()
{
    QList<QStandardItem *> items;
    for (int c = 0; c < ColumnCount; ++c)
        items.append(new QStandardItem);
    m_model->appendRow(items);
}

void CDateSetMangerTableView::placeRowCells(int row)
{
    const int k = kind();
    // The cells stay with their row across page switches and are told the
    // row's data set when clicked: a click reads the id the row shows now.
    const QPersistentModelIndex rowIndex(m_model->index(row, ColName));
    auto shownId = [rowIndex]() { return rowIndex.data(DataSetIdRole).toInt(); };
    const RowCells cells = takeRowCells(k);

    if (CDrawnLinkRow *link = cells.link) {
        connect(link, &CDrawnLinkRow::TableIndexButtonClicked, this,
                [this, shownId]() { emit signlShowPictureNumberByParticularSet(shownId()); });
        m_tableView->setIndexWidget(m_model->index(row, ColTagCount), link);
    }

    CDrawnLinkRow *operations = cells.operations;
    const QPersistentModelIndex opIndex(m_model->index(row, ColOperations));
    connect(operations, &CDrawnLinkRow::TableIndexButtonClicked, this,
            [this, opIndex](int i) { emit signalTableIndexButtonClicked(i, opIndex); });
    m_tableView->setIndexWidget(m_model->index(row, ColOperations), operations);

    UploadPicProgressView *progress = cells.progress;
    connect(progress, &UploadPicProgressView::viewButtonClicked, this,
            [this, shownId]() { emit signalSkipToUploadFailedPicture(shownId()); });
    m_tableView->setIndexWidget(m_model->index(row, ColProgress), progress);
}

void CDateSetMangerTableView::fillRow(int row, const _DataSetVerInfo_ &set)
{
    const int k = kind();
    const long id = set.dataSetID;
    const QString name = QString::fromStdString(set.dataName);
    auto item = [this, row](int column) { return m_model->item(row, column); };

    // A page switch refills the rows already there: a value the row shows
    // already is not set again, since every set of a value (an empty one
    // too) draws the cell again, and with it the cell's widgets.
    auto put = [](QStandardItem *cell, const QVariant &value, int role) {
        const QVariant had = cell->data(role);
        if (had.isValid() != value.isValid() || (value.isValid() && (had.userType() != value.userType() || had != value)))
            cell->setData(value, role);
    };

    QStandardItem *nameItem = item(ColName);
    put(nameItem, name, Lumafold::StatusTextRole);
    put(nameItem, name, Qt::ToolTipRole);
    const qreal ratio = screen() ? screen()->devicePixelRatio() : 1.0;
    if (m_editIcon.isNull() || m_editIconRatio != ratio) {
        // Drawn once: every row shows the same picture.
        m_editIcon = Lumafold::GetSvgImageByDPR(QStringLiteral(":/picture/Resources/picture/common_edit.svg"),
                                                QSize(24, 24), ratio);
        m_editIconRatio = ratio;
    }
    if (nameItem->data(Lumafold::IconPixmapRole).value<QPixmap>().cacheKey() != m_editIcon.cacheKey())
        nameItem->setData(m_editIcon, Lumafold::IconPixmapRole);
    put(nameItem, 2, Lumafold::IconPlacementRole);
    put(nameItem, static_cast<qlonglong>(id), DataSetIdRole);

    // A reused row still holds the last page's values: every cell is set,
    // and what this data set does not show is cleared.
    const QVariant none;
    const bool video = isVideoKind(k);
    put(item(ColVideoCount), video ? QVariant(set.fileNum) : none, Qt::DisplayRole);
    put(item(ColVideoCount), video ? QVariant(set.fileNum) : none, FileCountRole);
    put(item(ColTagCount), isDetectionKind(k) ? none : QVariant(set.labelNums), Qt::DisplayRole);
    put(item(ColBehaviourTags), set.labelNums, Qt::DisplayRole);
    const bool markTypeChoice = isDetectionKind(k) && set.labelImgNums <= 0;
    put(item(ColMarkType),
        markTypeChoice ? none
                       : QVariant(set.taggingMode == MARKTYPE_QUAD ? QString::fromUtf8("四边形标注")
                                                                   : QString::fromUtf8("矩形标注")),
        Qt::DisplayRole);
    put(item(ColFileCount), set.fileNum, Qt::DisplayRole);
    put(item(ColFileCount), set.fileNum, FileCountRole);
    put(item(ColState), readyStateText(set.dataSetStatus), Qt::DisplayRole);
    put(item(ColOperations), static_cast<qlonglong>(id), DataSetIdRole);

    if (auto *link = qobject_cast<CDrawnLinkRow *>(m_tableView->indexWidget(m_model->index(row, ColTagCount))))
        link->setLinkText(0, QString::number(set.labelNums));

    const QModelIndex markType = m_model->index(row, ColMarkType);
    auto *combo = qobject_cast<Lumafold::CBaseComboBox *>(m_tableView->indexWidget(markType));
    if (markTypeChoice) {
        if (!combo) {
            combo = takeMarkTypeChoice();
            m_tableView->setIndexWidget(markType, combo);
        }
        // Showing a data set's mode is no request to change it. The data set
        // is kept on the choice, not on its items: a change of an item draws
        // the choice again, though it looks the same.
        const QSignalBlocker quiet(combo);
        combo->setProperty(kComboIdProperty, static_cast<qlonglong>(id));
        combo->setCurrentIndex(set.taggingMode == MARKTYPE_QUAD ? 1 : 0);
    } else if (combo) {
        m_tableView->setIndexWidget(markType, nullptr);
    }

    auto *progress = qobject_cast<UploadPicProgressView *>(m_tableView->indexWidget(m_model->index(row, ColProgress)));
    switch (set.uploadState) {
    case UPLOAD_STATE_UPLOADING:
        progress->setProgress(set.uploadingCounts[0], set.uploadingCounts[1], set.uploadingCounts[2]);
        break;
    case UPLOAD_STATE_FINISHED_WITH_FAILURES:
    case UPLOAD_STATE_FINISHED:
        progress->setProgress(set.lastUploadCounts[0], set.lastUploadCounts[1], set.lastUploadCounts[2]);
        break;
    case UPLOAD_STATE_WAIT_REUPLOAD:
        progress->setWaitingRetry();
        break;
    case UPLOAD_STATE_UNPACK_FAILED:
        progress->setUnpackFailed(set.lastUploadCounts[1]);
        break;
    default:
        progress->setNoProgress();
        break;
    }

    m_uploads->addRow(id, progress, video ? item(ColVideoCount) : item(ColFileCount));
}

void CDateSetMangerTableView::configOperatorCell(CTableOperatorIndexWidget *cell, int k)
{
    switch (k) {
    case APPLICATION_VIDEO_BEHAVIOR:
        cell->setButtonVisible(true, true, false, true, false, false, true);
        cell->getUploadBtn()->setText(QString::fromUtf8("上传视频"));
        break;
    case APPLICATION_VIDEO_CLASSIFY:
    case APPLICATION_SINGLE_CLASSIFY:
    case APPLICATION_BLEND_DETECTION:
        cell->setButtonVisible(true, false, false, false, false, false, true);
        break;
    case APPLICATION_IMAGE_CONTRAST:
        cell->setButtonVisible(true, false, false, true, false, false, true);
        break;
    default:
        cell->setButtonVisible(true, true, false, true, false, false, true);
        cell->getUploadBtn()->setText(QString::fromUtf8("上传图片"));
        break;
    }
}

void CDateSetMangerTableView::showRows(int start, int end, const std::vector<_DataSetVerInfo_> &list)
{
    m_uploads->clearRows();
    // A page switch refills the rows already there, cells included: making
    // and deleting a few hundred cell widgets per page was most of its cost.
    if (!m_model || m_headerKind != kind())
        initHeader();
    const int size = static_cast<int>(list.size());
    const int count = start > size ? 0 : std::max(0, std::min(end, size) - start);
    if (m_model->rowCount() > count)
        m_model->removeRows(count, m_model->rowCount() - count);
    // The rows go in before their cells: the view places every cell it holds
    // again for each row inserted, which made a first page's rows cost more
    // with each row.
    const int had = m_model->rowCount();
    for (int row = had; row < count; ++row)
        appendRowItems();
    for (int row = had; row < count; ++row)
        placeRowCells(row);
    for (int row = 0; row < count; ++row)
        fillRow(row, list[static_cast<size_t>(start + row)]);
    m_tableView->clearSelection();
    m_tableView->scrollToTop();
    // The rows are laid out (their cells placed and shown) on a turn of their
    // own, not inside the paint that shows them: any question to the view
    // about a row's place lays out what waits.
    QPointer<Lumafold::CTableView> view = m_tableView;
    QMetaObject::invokeMethod(
        m_tableView,
        [view]() {
            if (view && view->model())
                view->visualRect(view->model()->index(0, 0));
        },
        Qt::QueuedConnection);
}

bool CDateSetMangerTableView::showSetInfo()
{
    m_uploads->clearRows();
    initHeader();
    // Nothing to page or search until the rows are in.
    m_sets.clear();
    m_createButton->show();

    CDataCenter *center = CDataCenter::instance();
    const int type = center->getDataSetType();
    const int bird = center->getDataSetBirdType();
    int nature = 0;
    bool asked = true;
    if (type != DATASET_MULTI_CLASSIFY && type != DATASET_SINGLE_CLASSIFY && type != DATASET_DETECTION) {
        if (bird == BIRD_TYPE_BLEND_DETECTION)
            m_createButton->hide();
        m_tabFrame->hide();
        if (m_hintBar)
            m_hintBar->hide();
        m_createButton->setText(QString::fromUtf8("创建数据集"));
    } else if (!m_hintBar) {
        TARNET_LOG(TARNET_ERROR, kModule, "the pointer of m_TitleTipsFrame is nullptr!!");
        asked = false;
    } else {
        m_tabFrame->show();
        m_hintBar->show();
        nature = center->getDataSetNature();
        if (nature != 0) {
            m_natureChoice->setCheckedItem(1);
            m_hintBar->setMsgText(QString::fromUtf8("校验集是用作校验的数据集"));
            m_createButton->setText(QString::fromUtf8("创建校验集"));
        } else {
            m_natureChoice->setCheckedItem(0);
            m_hintBar->setMsgText(QString::fromUtf8("训练集是用作训练的数据集"));
            m_createButton->setText(QString::fromUtf8("创建训练集"));
        }
        placeHintBar();
    }
    if (asked && (type < 0 || bird < 0)) {
        TARNET_LOG(TARNET_ERROR, kModule, "do not have this dataset type");
        asked = false;
    }
    m_nameList.clear();
    m_searchLine->blockSignals(true);
    m_searchLine->clear();
    m_searchLine->blockSignals(false);
    if (!asked) {
        // No rows will come: a read still out must not bring any either.
        m_reader->dropReads();
        showWaitState(false);
        m_model->removeRows(0, m_model->rowCount());
        PagedListBar(m_pagingCtrl).restart(0);
        return false;
    }
    showWaitState(true);
    requestRows(static_cast<DATASET_TYPE>(type), static_cast<DATASET_BIRD_TYPE>(bird),
                static_cast<_DataSetNature_>(nature), true);
    return true;
}

void CDateSetMangerTableView::requestRows(DATASET_TYPE type, DATASET_BIRD_TYPE bird, _DataSetNature_ nature,
                                          bool refill)
{
    m_refill = refill;
    m_reader->read(type, bird, nature);
}

void CDateSetMangerTableView::takeRows(std::vector<_DataSetVerInfo_> &rows)
{
    if (!m_refill) {
        m_sets.replaceEntries(std::move(rows));
        return;
    }
    showWaitState(false);
    m_nameList.clear();
    m_sets.entries() = std::move(rows);
    fillSearchItems();
    m_sets.showAll();
    // The rows are in: the table takes its scroll bar now rather than a turn
    // later (the scroll area shows it through a queued call; its policy set
    // again lays it out at once), so the rows are drawn once at their final
    // width instead of once without the bar and again with every cell moved
    // and the stretched column resized.
    m_tableView->doItemsLayout();
    m_tableView->setVerticalScrollBarPolicy(m_tableView->verticalScrollBarPolicy());
    emit rowsArrived();
}

void CDateSetMangerTableView::showWaitState(bool waiting)
{
    m_loading = waiting;
    // The rows of the last list keep their cells for the next one (see
    // initHeader); while the new rows are out they are hidden, not removed.
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_tableView->setRowHidden(row, QModelIndex(), waiting);
    m_tableView->setDefaultText(waiting ? QString() : tr8("暂无数据"));
    m_waitText->setVisible(waiting);
    placeWaitText();
    if (waiting)
        PagedListBar(m_pagingCtrl).restart(0);
}

void CDateSetMangerTableView::fillSearchItems()
{
    for (const _DataSetVerInfo_ &set : m_sets.entries())
        m_nameList.append(QString::fromStdString(set.dataName));
    m_searchLine->setItems(m_nameList);
}

void CDateSetMangerTableView::replaceSearchItem(const QString &oldName, const QString &newName)
{
    const int at = m_nameList.indexOf(oldName);
    if (at < 0)
        return;
    m_nameList[at] = newName;
    m_searchLine->setItems(m_nameList);
}

void CDateSetMangerTableView::slotpageNumberChange(int pageNumber)
{
    Q_UNUSED(pageNumber);
    m_sets.pageSizeChanged();
}

void CDateSetMangerTableView::slotcurrentpageChange(int cur, int pre)
{
    Q_UNUSED(pre);
    m_sets.pageChanged(cur);
}

bool CDateSetMangerTableView::filterByName(const std::vector<_DataSetVerInfo_> &source,
                                           std::vector<_DataSetVerInfo_> &target, const QString &text)
{
    if (source.empty())
        return false;
    const QRegularExpression pattern(text);
    for (const _DataSetVerInfo_ &set : source) {
        if (pattern.match(QString::fromStdString(set.dataName)).hasMatch())
            target.push_back(set);
    }
    return true;
}

void CDateSetMangerTableView::onSearch(const QString &text)
{
    if (m_sets.entries().empty() || text.isEmpty())
        return;
    std::vector<_DataSetVerInfo_> kept;
    if (filterByName(m_sets.entries(), kept, text))
        m_sets.showOnly(std::move(kept));
}

void CDateSetMangerTableView::onSearch(int index)
{
    Q_UNUSED(index);
    onSearch(m_searchLine->text());
}

void CDateSetMangerTableView::ClearSearch()
{
    if (m_sets.entries().empty())
        return;
    m_sets.showAll();
}

void CDateSetMangerTableView::searchTextChanged(const QString &text)
{
    if (m_sets.entries().empty() || !text.isEmpty())
        return;
    m_sets.showAll();
}

void CDateSetMangerTableView::slotsshowTrainSetView()
{
    CDataCenter::instance()->setDataSetNature(0);
    m_createButton->setText(QString::fromUtf8("创建训练集"));
    showSetInfo();
}

void CDateSetMangerTableView::slotsshowCheckSetView()
{
    CDataCenter::instance()->setDataSetNature(1);
    m_createButton->setText(QString::fromUtf8("创建校验集"));
    showSetInfo();
}

void CDateSetMangerTableView::forEachListed(long id, const std::function<void(_DataSetVerInfo_ &)> &change)
{
    m_sets.eachList([id, &change](std::vector<_DataSetVerInfo_> &list) {
        for (_DataSetVerInfo_ &set : list) {
            if (set.dataSetID == id)
                change(set);
        }
    });
}

bool CDateSetMangerTableView::onUploadPicProcess(long id, int success, int failed, int total, bool uploadSuccess,
                                                 bool finished)
{
    return m_uploads->report(id, success, failed, total, uploadSuccess, finished);
}

UploadPicProgressView *CDateSetMangerTableView::progressCell(long id) const
{
    return m_uploads->cell(id);
}

void CDateSetMangerTableView::showToast(int state, const QString &text)
{
    delete m_toast;
    m_toast = new Lumafold::CNomalMessage(this);
    m_toast->setFixedSize(320, 48);
    const QPoint centre = mapToGlobal(rect().center());
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_toast->move(centre.x() - m_toast->width(), topLeft.y() + 24);
    m_toast->setMsgText(QStringLiteral("%1").arg(text));
    m_toast->setState(state);
    m_toast->show();
}

void CDateSetMangerTableView::showErrInfo(QString text)
{
    showToast(1, text);
}

void CDateSetMangerTableView::showSuccInfo(QString text)
{
    showToast(0, text);
}

// ---- Row operations ----------------------------------------------------------------

Lumafold::CDialogWithBottom *CDateSetMangerTableView::makeNameDialog(const QString &title, AddWidget *&entry)
{
    delete m_nameDialog;
    auto *dialog = new Lumafold::CDialogWithBottom(this);
    m_nameDialog = dialog;
    dialog->setObjectName(QStringLiteral("m_CDialogWithBottom"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->SetCloseBtnVisible(true);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->setFixedSize(480, 280);
    dialog->SetConfirmBtnText(QString::fromUtf8("保存"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    dialog->SetTitle(title);
    entry = new AddWidget(dialog->GetSetUpUiWidget());
    entry->setFixedSize(480, 187);
    entry->setTitle(QString::fromUtf8("数据集名称"));
    entry->setNameLimit20();
    dialog->SetContentWnd(entry);
    return dialog;
}

void CDateSetMangerTableView::slotCreateModelViewClicked()
{
    const int k = kind();
    if (k == APPLICATION_SINGLE_CLASSIFY || k == APPLICATION_BLEND_DETECTION) {
        emit signCreateDataSetViewClicked();
        return;
    }
    AddWidget *entry = nullptr;
    Lumafold::CDialogWithBottom *dialog = makeNameDialog(QString::fromUtf8("创建数据集"), entry);
    entry->setPlaceholder(QString::fromUtf8("请输入数据集名称"));
    QPushButton *confirm = dialog->GetConfirmBtn();
    connect(entry, &AddWidget::signalConfirmBtnEnabled, confirm, [confirm](bool on) {
        if (confirm->isEnabled() != on)
            confirm->setEnabled(on);
    });
    entry->setTagName(QString());
    connect(confirm, &QPushButton::clicked, this, [this, entry]() {
        CDataCenter *center = CDataCenter::instance();
        std::string error;
        int code = 0;
        _DataSetVerInfo_ record;
        const bool ok = center->CreateDataSet(
            entry->getTagName().toStdString(), static_cast<DATASET_TYPE>(center->getDataSetType()),
            static_cast<DATASET_BIRD_TYPE>(center->getDataSetBirdType()),
            static_cast<_DataSetNature_>(center->getDataSetNature()), record, code, error);
        if (ok) {
            showSetInfo();
        } else if (unverifiedCode(code)) {
            ShowMessageTip::instance()->showUnverifiedUserTip(code, QString::fromStdString(error));
        } else {
            showErrInfo(QString::fromStdString(error));
        }
    });
    dialog->exec();
}

void CDateSetMangerTableView::slotTableRenameClicked(QModelIndex index, Lumafold::CItemDataRole role, QRect rect)
{
    Q_UNUSED(role);
    Q_UNUSED(rect);
    if (!index.data(Lumafold::StatusTextRole).isValid() || !index.data(DataSetIdRole).isValid())
        return;
    const QString oldName = index.data(Lumafold::StatusTextRole).toString();
    const int id = index.data(DataSetIdRole).toInt();
    AddWidget *entry = nullptr;
    Lumafold::CDialogWithBottom *dialog = makeNameDialog(QString::fromUtf8("编辑数据集名称"), entry);
    entry->setTagName(oldName);
    const QPersistentModelIndex kept(index);
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, entry, id, kept, oldName]() {
        const QString newName = entry->getTagName();
        std::string error;
        CDataCenter *center = CDataCenter::instance();
        if (!center->ModifyDataSet(id, newName.toStdString(), error)) {
            showErrInfo(QString::fromStdString(error));
            return;
        }
        if (kept.isValid() && kept.data(DataSetIdRole).toInt() == id)
            m_model->setData(kept, newName, Lumafold::StatusTextRole);
        // The shown list is what paging and search redraw from: it takes the
        // new name too, so that the next page switch does not bring the old
        // one back.
        forEachListed(id, [&newName](_DataSetVerInfo_ &set) { set.dataName = newName.toStdString(); });
        const int type = center->getDataSetType();
        const int bird = center->getDataSetBirdType();
        if (type < 0 || bird < 0) {
            TARNET_LOG(TARNET_ERROR, kModule, "do not have this dataset type");
        } else if (!m_loading) {
            // The platform's list as it is now, for the searches to come and
            // the core's records; a reload already out brings it anyway.
            const bool natured =
                type == DATASET_MULTI_CLASSIFY || type == DATASET_SINGLE_CLASSIFY || type == DATASET_DETECTION;
            requestRows(static_cast<DATASET_TYPE>(type), static_cast<DATASET_BIRD_TYPE>(bird),
                        static_cast<_DataSetNature_>(natured ? center->getDataSetNature() : 0), false);
        }
        replaceSearchItem(oldName, newName);
    });
    dialog->exec();
}

void CDateSetMangerTableView::slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    const int k = kind();
    CDataCenter *center = CDataCenter::instance();
    switch (operatorIndex) {
    case TABLE_OPERATOR_VIEW: {
        if (!modelIndex.data(DataSetIdRole).isValid())
            return;
        const int id = modelIndex.data(DataSetIdRole).toInt();
        _DataSetVerInfo_ record;
        QString name;
        if (center->getDataSetByID(id, record))
            name = QString::fromStdString(record.dataName);
        switch (k) {
        case APPLICATION_SINGLE_CLASSIFY:
        case APPLICATION_VIDEO_CLASSIFY:
            emit signalSetViewed(center->getDataSetType(), id, name);
            break;
        case APPLICATION_DETECTION:
        case APPLICATION_BLEND:
        case APPLICATION_BLEND_DETECTION:
        case APPLICATION_OCR:
            emit signalsingleSetViewed(id, QString(), name, QString());
            break;
        case APPLICATION_MULTI_CLASSIFY:
            emit signalMultiClassfySetViewed(id, QString(), name);
            break;
        case APPLICATION_VIDEO_BEHAVIOR:
            emit signalVideoSetViewed(id, QString(), name, QString());
            break;
        case APPLICATION_IMAGE_CONTRAST:
            emit signalImageContrastViewed(id, name);
            break;
        default:
            break;
        }
        break;
    }
    case TABLE_OPERATOR_DELETE: {
        const int type = center->getDataSetType();
        // The confirmation keeps the data set it was opened for: another
        // confirmation opened meanwhile deletes its own data set.
        const int id = modelIndex.data(DataSetIdRole).isValid() ? modelIndex.data(DataSetIdRole).toInt() : -1;
        auto *confirm = new Lumafold::CModalTipDialog(this);
        confirm->setObjectName(QStringLiteral("deleteDataSetDialog"));
        confirm->setAttribute(Qt::WA_DeleteOnClose);
        confirm->setWindowModality(Qt::WindowModal);
        confirm->setModal(false);
        confirm->setDialogModel(3);
        confirm->setContentTitle(QString::fromUtf8("确定删除该数据集吗？"));
        confirm->setContentText(QString::fromUtf8("删除后标签与图片都会被删除"));
        confirm->SetConfirmBtnVisible(true);
        connect(confirm->GetConfirmBtn(), &QPushButton::clicked, this, [this, type, id]() { deleteDataSet(type, id); });
        confirm->show();
        break;
    }
    case TABLE_OPERATOR_UPLOAD: {
        const int id = modelIndex.data(DataSetIdRole).toInt();
        if (k == APPLICATION_VIDEO_BEHAVIOR)
            showUploadTips(QString::fromUtf8("视频上传提示"), QString::fromUtf8(kVideoRequirement), modelIndex, true);
        else if (k == APPLICATION_MULTI_CLASSIFY)
            emit signalsUploadMutiTagPic(id);
        else
            showUploadTips(QString::fromUtf8("图片上传提示"), QString::fromUtf8(kPictureRequirement), modelIndex, false);
        break;
    }
    case TABLE_OPERATOR_MARK: {
        const int id = modelIndex.data(DataSetIdRole).toInt();
        switch (k) {
        case APPLICATION_VIDEO_BEHAVIOR:
            emit skipToVideoBehaviorMarkWidget(id);
            break;
        case APPLICATION_MULTI_CLASSIFY:
            emit skipToMutiTagMarkWidget(id);
            break;
        case APPLICATION_IMAGE_CONTRAST:
            emit skipToContrastPicMarkWidget(id);
            break;
        case APPLICATION_DETECTION:
            emit skipTo_ObjectCheck_PicMarkWidget(id);
            break;
        case APPLICATION_BLEND:
            emit skipTo_MixedModel_PicMarkWidget(id);
            break;
        case APPLICATION_OCR:
            emit skipTo_OCR_PicMarkWidget(id);
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

void CDateSetMangerTableView::deleteDataSet(int type, int id)
{
    if (type < 0 || id < 0)
        return;
    std::string error;
    if (CDataCenter::instance()->DeleteDataSet(id, error)) {
        showSetInfo();
        return;
    }
    auto *failure = new Lumafold::CModalTipDialog(this);
    failure->setObjectName(QStringLiteral("deleteFailedDialog"));
    failure->setAttribute(Qt::WA_DeleteOnClose);
    failure->setWindowModality(Qt::WindowModal);
    failure->setModal(false);
    failure->setDialogModel(1);
    failure->setContentText(QString::fromUtf8("删除失败 %1").arg(QString::fromStdString(error)));
    failure->show();
    TARNET_LOG(TARNET_ERROR, kModule, "DELE OPERATOR ERROR,ModelID = %d,errorMsg = %s", id, error.c_str());
}

void CDateSetMangerTableView::showUploadTips(const QString &title, const QString &text, const QModelIndex &index,
                                             bool video)
{
    delete m_uploadTips;
    m_uploadTips = new AIModelTipsWidget(this);
    m_uploadTips->setWindowModality(Qt::WindowModal);
    // The row may show another data set by the time this is confirmed.
    const int id = index.data(DataSetIdRole).toInt();
    connect(m_uploadTips->GetConfirmBtn(), &QPushButton::clicked, this, [this, id, video]() {
        if (video)
            emit signalsUploadVideo(id);
        else
            emit signalUploadPicZip(id);
    });
    m_uploadTips->SetConfirmBtnText(QString::fromUtf8("开始上传"));
    m_uploadTips->SetCancelBtnText(QString::fromUtf8("取消"));
    m_uploadTips->setTitleText(title);
    m_uploadTips->setContentText(text);
    m_uploadTips->show();
    const QRect frame = m_uploadTips->geometry();
    m_uploadTips->move(frame.center().x() - frame.width() / 2, frame.center().y() - frame.height());
}

void CDateSetMangerTableView::onUploadPicZip(int lDataSetID)
{
    _DataSetVerInfo_ record;
    if (!CDataCenter::instance()->getDataSetByID(lDataSetID, record))
        return;
    const QString path = m_chooseFile ? m_chooseFile()
                                      : QFileDialog::getOpenFileName(this, QString::fromUtf8("选择图片文件"), QString(),
                                                                     QStringLiteral("*.zip *.ZIP"));
    if (path.isEmpty()) {
        TARNET_LOG(TARNET_ERROR, kModule, " UPLOAD PICTURE FAILED strListFilePath=[%s]", "");
        return;
    }
    // The core reads the package's listing before it answers: off the GUI
    // thread, the answer's toast follows.
    m_zipStarter->start(record, path);
}

void CDateSetMangerTableView::slotsChangeCurMarkType(int Index)
{
    Q_UNUSED(Index);
    auto *combo = qobject_cast<Lumafold::CBaseComboBox *>(sender());
    if (!combo)
        return;
    const int i = combo->currentIndex();
    const int id = combo->property(kComboIdProperty).toInt();
    const int wanted = combo->itemData(i, Qt::UserRole).toInt();
    _DataSetVerInfo_ record;
    CDataCenter *center = CDataCenter::instance();
    if (center->getDataSetByID(id, record)) {
        if (wanted == record.taggingMode)
            return;
        const MARKTYPE mode = wanted == MARKTYPE_QUAD ? MARKTYPE_QUAD : MARKTYPE_RECT;
        if (!center->ModifyDateSetMarkTypeAPI(id, mode)) {
            showErrInfo(QString::fromUtf8(
                "修改标注方式失败,只有当数据集下没有已标注和待确认图片时才能修改标注方式"));
            combo->setCurrentIndex(i != 0 ? 0 : 1);
        } else {
            // The lists the pages are drawn from take the new mode too.
            forEachListed(id, [mode](_DataSetVerInfo_ &set) { set.taggingMode = mode; });
        }
    }
    m_tableView->update();
}

void CDateSetMangerTableView::slotShowPictureNumberByParticularSet(int setID)
{
    delete m_nameDialog;
    auto *dialog = new Lumafold::CDialogWithBottom(this);
    m_nameDialog = dialog;
    dialog->setObjectName(QStringLiteral("m_CDialogWithBottom"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->SetCloseBtnVisible(true);
    dialog->SetTitle(QString::fromUtf8("查看标签"));
    dialog->SetConfirmBtnVisible(false);
    dialog->SetCancelBtnVisible(true);
    dialog->SetCancelBtnText(QString::fromUtf8("关闭"));
    dialog->setFixedSize(700, 427);
    auto *tags = new showTipsPicureNumberWidget(dialog->GetSetUpUiWidget());
    tags->setFixedSize(700, 334);
    dialog->SetContentWnd(tags);
    tags->loadDataSet(setID);
    dialog->exec();
}
