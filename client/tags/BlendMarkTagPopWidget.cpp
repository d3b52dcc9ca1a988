#include "tags/BlendMarkTagPopWidget.h"

#include "hub/ClientConstants.h"
#include "tags/ChildTagFrame.h"
#include "tags/QStandardItemModelEx.h"
#include "tags/TagLimitLine.h"
#include "tags/TagPopDefaultWidget.h"

#include "hub/CDataCenter.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "CLabelWidget.h"
#include "CModalTipDialog.h"
#include "CMultipleLabelWidget.h"
#include "CNomalMessage.h"
#include "CPartAlertMsg.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CScrollArea.h"
#include "CSearchLine.h"
#include "Tarnet.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRegExp>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

using namespace AIBlendTips;

namespace {

const char kFont[] = "font-family:'Microsoft YaHei UI';";

const AITipsRole kIdRole[3] = {BlendTipsIdRole, ClassifyTipsIdRole, BasicTipsIdRole};
const AITipsRole kNameRole[3] = {BlendTipsNameRole, ClassifyTipsNameRole, BasicTipsNameRole};
const AITipsRole kFrameRole[3] = {BlendTipsFrameRole, ClassifyTipsFrameRole, BasicTipsFrameRole};
const AITipsRole kNewRole[3] = {BlendTipsNewRole, ClassifyTipsNewRole, BasicTipsNewRole};

ChildTagFrame *chipAt(const QStandardItem *item, int level)
{
    if (!item)
        return nullptr;
    return qobject_cast<ChildTagFrame *>(item->data(kFrameRole[level]).value<QObject *>());
}

ChildTagFrame *chipAt(const QModelIndex &index, int level)
{
    if (!index.isValid())
        return nullptr;
    return qobject_cast<ChildTagFrame *>(index.data(kFrameRole[level]).value<QObject *>());
}

QString idAt(const QStandardItem *item, int level)
{
    return item ? item->data(kIdRole[level]).toString() : QString();
}

// A row of the tree: its own id and name, and those of its ancestors copied
// from the parent row.
QStandardItem *newRow(const QStandardItem *parent, int level, const QString &id, const QString &name)
{
    auto *item = new QStandardItem(name);
    for (int l = 0; l < level && parent; ++l) {
        item->setData(parent->data(kIdRole[l]), kIdRole[l]);
        item->setData(parent->data(kNameRole[l]), kNameRole[l]);
    }
    item->setData(id, kIdRole[level]);
    item->setData(name, kNameRole[level]);
    item->setData(false, kNewRole[level]);
    return item;
}

QStandardItem *cloneTree(const QStandardItem *item)
{
    QStandardItem *copy = item->clone();
    for (int r = 0; r < item->rowCount(); ++r)
        copy->setChild(r, cloneTree(item->child(r)));
    return copy;
}

QVBoxLayout *vbox(int spacing)
{
    auto *layout = new QVBoxLayout;
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout *hbox(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    return layout;
}

void fix(QWidget *widget, int w, int h)
{
    widget->setFixedSize(w, h);
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

BlendMarkTagPopWidget::BlendMarkTagPopWidget(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    initWidget();
}

BlendMarkTagPopWidget::~BlendMarkTagPopWidget()
{
    delete m_delConfirmDialog;
    delete m_toastMsg;
}

// ---- Form -----------------------------------------------------------------------------------

void BlendMarkTagPopWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BlendMarkTagPopWidget"));
    resize(965, 566);
    setWindowTitle(QStringLiteral("BlendMarkTagPopWidget"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 24);
    QVBoxLayout *outer = vbox(0);
    grid->addLayout(outer, 0, 0);

    // Title band
    QHBoxLayout *titleBand = hbox(0);
    titleBand->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    QVBoxLayout *titleColumn = vbox(0);
    titleColumn->addItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed));
    QHBoxLayout *titleRow = hbox(14);
    m_titleLabel = new Lumafold::CLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("TitleLable"));
    fix(m_titleLabel, 67, 20);
    m_titleLabel->setStyleSheet(QString::fromLatin1("%1font-size:16px;color:rgba(0,0,0,0.90);line-height:24px;")
                                    .arg(QLatin1String(kFont)));
    m_titleTipFrame = new QFrame(this);
    m_titleTipFrame->setObjectName(QStringLiteral("TitleTipFrame"));
    fix(m_titleTipFrame, 208, 24);
    m_titleTipFrame->setLineWidth(0);
    QHBoxLayout *tipRow = hbox(4);
    m_titleTipFrame->setLayout(tipRow);
    tipRow->setContentsMargins(0, 0, 0, 0);
    auto *iconLabel = new Lumafold::CLabel(m_titleTipFrame);
    iconLabel->setObjectName(QStringLiteral("IconLabel"));
    fix(iconLabel, 24, 24);
    iconLabel->setPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/img_task_alarm.svg")));
    iconLabel->setScaledContents(true);
    auto *hint = new QLabel(tr("以下编辑操作将作用于数据集整体"), m_titleTipFrame);
    hint->setObjectName(QStringLiteral("label"));
    fix(hint, 180, 24);
    hint->setStyleSheet(QString::fromLatin1("%1font-size:12px;color:#F99A49;").arg(QLatin1String(kFont)));
    tipRow->addWidget(iconLabel);
    tipRow->addWidget(hint);
    titleRow->addWidget(m_titleLabel);
    titleRow->addWidget(m_titleTipFrame);
    titleColumn->addLayout(titleRow);
    titleBand->addLayout(titleColumn);
    titleBand->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QVBoxLayout *closeColumn = vbox(4);
    closeColumn->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_closeBtn = new Lumafold::CIconPushButton(this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    fix(m_closeBtn, 24, 24);
    m_closeBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/WindowClose.svg")));
    m_closeBtn->setIconSize(QSize(24, 24));
    closeColumn->addWidget(m_closeBtn);
    closeColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    titleBand->addLayout(closeColumn);
    titleBand->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    outer->addLayout(titleBand);

    m_titleSpacer = new QSpacerItem(20, 32, QSizePolicy::Minimum, QSizePolicy::Fixed);
    outer->addItem(m_titleSpacer);

    // Middle band: chosen labels over the three columns
    QHBoxLayout *middleBand = hbox(0);
    middleBand->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    QVBoxLayout *middleColumn = vbox(0);
    m_multiLabelFrame = new QFrame(this);
    m_multiLabelFrame->setObjectName(QStringLiteral("MultiLabelFrame"));
    QHBoxLayout *multiRow = hbox(3);
    m_multiLabelFrame->setLayout(multiRow);
    multiRow->setContentsMargins(0, 0, 0, 0);
    auto *caption = new Lumafold::CLabel(m_multiLabelFrame);
    caption->setObjectName(QStringLiteral("lumafold__CLabel"));
    caption->setText(tr("已选标签："));
    fix(caption, 70, 20);
    caption->setStyleSheet(QString::fromLatin1("%1font-size:14px;color:rgba(40,46,66,0.80);").arg(QLatin1String(kFont)));
    QVBoxLayout *captionColumn = vbox(0);
    captionColumn->addWidget(caption);
    captionColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    multiRow->addLayout(captionColumn);
    m_multiLabelScrollArea = new Lumafold::CScrollArea(m_multiLabelFrame);
    m_multiLabelScrollArea->setObjectName(QStringLiteral("MultiLabelscrollArea"));
    m_multiLabelScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_multiLabelScrollArea->setMaximumHeight(24);
    m_multiLabelScrollArea->setWidgetResizable(true);
    m_multiLabelScrollArea->setStyleSheet(QStringLiteral("#MultiLabelscrollArea{background:transparent;}"));
    auto *multiContents = new QWidget;
    multiContents->setObjectName(QStringLiteral("scrollAreaWidgetContents_5"));
    multiContents->setStyleSheet(QStringLiteral("#scrollAreaWidgetContents_5{background:transparent;}"));
    auto *multiGrid = new QGridLayout(multiContents);
    multiGrid->setSpacing(0);
    multiGrid->setContentsMargins(0, 0, 0, 0);
    m_multiLabelWidget = new Lumafold::CMultipleLabelWidget(multiContents);
    m_multiLabelWidget->setObjectName(QStringLiteral("MultiLabelWidget"));
    m_multiLabelWidget->setMinimumSize(700, 24);
    m_multiLabelWidget->setMaximumHeight(24);
    m_multiLabelWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    multiGrid->addWidget(m_multiLabelWidget, 0, 0);
    m_multiLabelScrollArea->setWidget(multiContents);
    multiRow->addWidget(m_multiLabelScrollArea);
    middleColumn->addWidget(m_multiLabelFrame);
    m_columnsSpacer = new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed);
    middleColumn->addItem(m_columnsSpacer);

    m_contentFrame = new QFrame(this);
    m_contentFrame->setObjectName(QStringLiteral("contentFrame"));
    m_contentFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_contentFrame->setFixedWidth(820);
    QHBoxLayout *columns = hbox(0);
    m_contentFrame->setLayout(columns);
    columns->setContentsMargins(0, 0, 0, 0);

    static const char *const frameNames[3] = {"LeftFrame", "MiddleFrame", "RightFrame"};
    static const char *const headerNames[3] = {"TitleName_4", "TitleName_3", "TitleName_5"};
    static const char *const lineNames[3] = {"LeftSearchLine", "MiddleSearchLine", "RightSearchLine"};
    static const char *const areaNames[3] = {"LeftscrollArea", "MiddlescrollArea", "RightscrollArea"};
    static const char *const contentNames[3] = {"scrollAreaWidgetContents", "scrollAreaWidgetContents_3",
                                                "scrollAreaWidgetContents_2"};
    static const char *const listNames[3] = {"AddFirstTipsLayOut", "AddSecondTipsLayOut", "AddThirdTipsLayout"};
    const QString headers[3] = {tr("检测标签"), tr("一级标签"), tr("二级标签")};
    const int widths[3] = {273, 273, 274};
    for (int c = 0; c < 3; ++c) {
        auto *frame = new QFrame(m_contentFrame);
        frame->setObjectName(QLatin1String(frameNames[c]));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        frame->setFixedWidth(widths[c]);
        frame->setMaximumHeight(500);
        frame->setStyleSheet(QString::fromLatin1("#%1{border-radius:2px;border:1px solid rgba(0,0,0,0.08);%2}")
                                 .arg(QLatin1String(frameNames[c]),
                                      c == 0 ? QString() : QStringLiteral("border-left:none;")));
        QVBoxLayout *column = vbox(12);
        frame->setLayout(column);
        // The chips (244 px) and the library's 8-px scroll bar need 252 of
        // the 271 to 273 px inside a column's borders; after the 14-px left
        // margin that leaves 5 at the right, so the bar takes most of the
        // right margin instead of covering the chips' right end.
        column->setContentsMargins(14, 16, 5, 11);
        QHBoxLayout *header = hbox(6);
        auto *title = new QLabel(headers[c], frame);
        title->setObjectName(QLatin1String(headerNames[c]));
        title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        title->setFixedHeight(20);
        title->setStyleSheet(QString::fromLatin1("%1font-size:14px;color:rgba(0,0,0,0.90);line-height:20px;")
                                 .arg(QLatin1String(kFont)));
        header->addWidget(title);
        header->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        column->addLayout(header);
        QVBoxLayout *body = vbox(16);
        m_searchLine[c] = new Lumafold::CSearchLine(frame);
        m_searchLine[c]->setObjectName(QLatin1String(lineNames[c]));
        fix(m_searchLine[c], 244, 32);
        body->addWidget(m_searchLine[c]);
        m_scrollArea[c] = new Lumafold::CScrollArea(frame);
        m_scrollArea[c]->setObjectName(QLatin1String(areaNames[c]));
        m_scrollArea[c]->setWidgetResizable(true);
        m_scrollArea[c]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollContents[c] = new QWidget;
        m_scrollContents[c]->setObjectName(QLatin1String(contentNames[c]));
        m_scrollContents[c]->setStyleSheet(
            QString::fromLatin1("#%1{background:transparent;}").arg(QLatin1String(contentNames[c])));
        auto *contentsGrid = new QGridLayout(m_scrollContents[c]);
        contentsGrid->setVerticalSpacing(6);
        contentsGrid->setHorizontalSpacing(0);
        contentsGrid->setContentsMargins(0, 0, 0, 0);
        QVBoxLayout *stack = vbox(16);
        m_chipLayout[c] = vbox(8);
        m_chipLayout[c]->setObjectName(QLatin1String(listNames[c]));
        stack->addLayout(m_chipLayout[c]);
        stack->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        contentsGrid->addLayout(stack, 0, 0);
        m_scrollArea[c]->setWidget(m_scrollContents[c]);
        body->addWidget(m_scrollArea[c]);
        column->addLayout(body);
        columns->addWidget(frame);
        m_columnFrame[c] = frame;
    }
    middleColumn->addWidget(m_contentFrame, 1);
    middleBand->addLayout(middleColumn);
    middleBand->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    outer->addLayout(middleBand, 1);
    outer->addItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Fixed));

    // Bottom band
    m_bottomFrame = new QFrame(this);
    m_bottomFrame->setObjectName(QStringLiteral("m_bottomFrame"));
    QHBoxLayout *bottom = hbox(0);
    m_bottomFrame->setLayout(bottom);
    bottom->setContentsMargins(11, 11, 11, 11);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QHBoxLayout *buttons = hbox(8);
    m_confirmBtn = new Lumafold::CPrimaryButton(m_bottomFrame);
    m_confirmBtn->setObjectName(QStringLiteral("ConfirmBtn"));
    m_confirmBtn->setText(tr("确定"));
    fix(m_confirmBtn, 96, 32);
    m_cancelBtn = new Lumafold::CPushButton(m_bottomFrame);
    m_cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    m_cancelBtn->setText(tr("取消"));
    fix(m_cancelBtn, 96, 32);
    buttons->addWidget(m_confirmBtn);
    buttons->addWidget(m_cancelBtn);
    bottom->addLayout(buttons);
    bottom->addItem(new QSpacerItem(24, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    outer->addWidget(m_bottomFrame);
    m_titleLabel->setText(tr("标签管理"));
}

void BlendMarkTagPopWidget::initWidget()
{
    if (!m_privateModel)
        m_privateModel = new QStandardItemModelEx(this);
    for (int c = 0; c < 3; ++c) {
        m_defaultWidget[c] = new TagPopDefaultWidget(m_columnFrame[c]);
        m_defaultWidget[c]->setGeometry(m_columnFrame[c]->rect());
        m_defaultWidget[c]->hide();
    }
    m_alertMsg = new Lumafold::CPartAlertMsg(this);
    m_alertMsg->setState(1);
    m_alertMsg->setMsgText(QString());
    m_alertMsg->hide();

    m_contentFrame->installEventFilter(this);
    installEventFilter(this);
    for (Lumafold::CSearchLine *line : m_searchLine) {
        line->installEventFilter(this);
        line->setPlaceholder(tr("创建/搜索标签"));
        line->setObjectName(QStringLiteral("PopsearchLine"));
    }
    m_multiLabelWidget->setEditable(false);
    // The strip is one 24-px row: a scroll bar that is always shown would
    // cover the labels, so it comes only when the labels overflow.
    m_multiLabelScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_multiLabelScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(m_searchLine[Blend], &Lumafold::CSearchLine::SignalSearchButtonClicked, this,
            &BlendMarkTagPopWidget::searchLineAddBtnClicked_Blend, Qt::QueuedConnection);
    connect(m_searchLine[Classify], &Lumafold::CSearchLine::SignalSearchButtonClicked, this,
            &BlendMarkTagPopWidget::searchLineAddBtnClicked_Classify, Qt::QueuedConnection);
    connect(m_searchLine[Basic], &Lumafold::CSearchLine::SignalSearchButtonClicked, this,
            &BlendMarkTagPopWidget::searchLineAddBtnClicked_Basic, Qt::QueuedConnection);
    connect(m_searchLine[Blend], &QLineEdit::textChanged, this, &BlendMarkTagPopWidget::searchTextChanged_Blend);
    connect(m_searchLine[Classify], &QLineEdit::textChanged, this,
            &BlendMarkTagPopWidget::searchTextChanged_Classify);
    connect(m_searchLine[Basic], &QLineEdit::textChanged, this, &BlendMarkTagPopWidget::searchTextChanged_Basic);
    connect(this, &BlendMarkTagPopWidget::UpdateScrollBar, this, &BlendMarkTagPopWidget::UpdateScrollAreaToBottom,
            Qt::QueuedConnection);
    connect(m_confirmBtn, &QPushButton::clicked, this, &BlendMarkTagPopWidget::slotsConfirmBtnClicked,
            Qt::QueuedConnection);
    connect(this, &BlendMarkTagPopWidget::setconfirmBtnEnabled, m_confirmBtn, &QWidget::setEnabled,
            Qt::QueuedConnection);
    connect(m_closeBtn, &QPushButton::clicked, this, &BlendMarkTagPopWidget::closeDialog, Qt::QueuedConnection);
    connect(m_cancelBtn, &QPushButton::clicked, this, &BlendMarkTagPopWidget::closeDialog, Qt::QueuedConnection);
    connect(m_multiLabelWidget, &Lumafold::CMultipleLabelWidget::labelClosed, this,
            &BlendMarkTagPopWidget::onPathLabelClosed, Qt::QueuedConnection);
    connect(m_multiLabelWidget, &Lumafold::CMultipleLabelWidget::labelClosed, this,
            &BlendMarkTagPopWidget::onBlendLabelClosed, Qt::QueuedConnection);
}

Lumafold::CSearchLine *BlendMarkTagPopWidget::searchLine(Level level) const
{
    return m_searchLine[level];
}

QVBoxLayout *BlendMarkTagPopWidget::chipLayout(Level level) const
{
    return m_chipLayout[level];
}

// ---- Showing a data set ---------------------------------------------------------------------

void BlendMarkTagPopWidget::showParticularTagInfo(int setID, _DataSetTagInfo_ tagInfo, int mode)
{
    _DataSetVerInfo_ record;
    if (!CDataCenter::instance()->getDataSetByID(setID, record)) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] Get curSet failed, setID is:%d",
                  "BlendMarkTagPopWidget::showParticularTagInfo", __LINE__, setID);
        return;
    }
    m_searchLine[Classify]->hide();
    m_searchLine[Basic]->hide();
    m_showMode = mode;
    m_curSetInfo = record;
    m_privateModel->clear();
    if (buildTagModel(tagInfo.blendTags, m_privateModel)) {
        createTagFrames();
        for (QWidget *contents : m_scrollContents)
            contents->adjustSize();
    } else {
        for (Level level : {Blend, Classify, Basic})
            showDefault(level);
    }
    applyShowMode(mode);
}

void BlendMarkTagPopWidget::showParMarkedTagInfo(int setID, _MarkLabel_ markInfo, _DataSetTagInfo_ tagInfo)
{
    _DataSetVerInfo_ record;
    if (!CDataCenter::instance()->getDataSetByID(setID, record)) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] Get curSet failed, setID is:%d",
                  "BlendMarkTagPopWidget::showParMarkedTagInfo", __LINE__, setID);
        return;
    }
    m_searchLine[Classify]->hide();
    m_searchLine[Basic]->hide();
    m_curSetInfo = record;
    m_privateModel->clear();
    m_showMode = 2;
    if (buildTagModel(tagInfo.blendTags, m_privateModel)) {
        createTagFrames();
        m_multiLabelScrollArea->setFixedWidth(700);
        for (QWidget *contents : m_scrollContents)
            contents->adjustSize();
        applyMarkedTagInfo(markInfo);
    } else {
        for (Level level : {Blend, Classify, Basic})
            showDefault(level);
    }
}

bool BlendMarkTagPopWidget::buildTagModel(const std::vector<_BlendOfBlendTag_> &list, QStandardItemModel *model)
{
    if (!model || list.empty())
        return false;
    model->clear();
    for (const _BlendOfBlendTag_ &blend : list) {
        QStandardItem *top = newRow(nullptr, Blend, QString::fromStdString(blend.tagID),
                                    QString::fromStdString(blend.tagName));
        model->appendRow(top);
        for (const _ClassifyOfBlendTag_ &classify : blend.tags) {
            QStandardItem *middle = newRow(top, Classify, QString::fromStdString(classify.tagID),
                                           QString::fromStdString(classify.tagName));
            top->appendRow(middle);
            for (const _BasicTag_ &basic : classify.items)
                middle->appendRow(newRow(middle, Basic, QString::fromStdString(basic.tagID),
                                         QString::fromStdString(basic.tagName)));
        }
    }
    return true;
}

ChildTagFrame *BlendMarkTagPopWidget::newChip(Level level, const QString &name)
{
    // Made on the widget that holds the column's list, so that joining the
    // list does not move the chip and style it again.
    QWidget *holder = m_chipLayout[level]->parentWidget();
    auto *chip = new ChildTagFrame(holder ? holder : m_scrollArea[level]);
    chip->setTagName(name);
    chip->setFixedSize(244, 32);
    applyChipMode(chip, m_showMode);
    const auto type = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
    switch (level) {
    case Blend:
        connect(chip, &ChildTagFrame::TagSelected, this, &BlendMarkTagPopWidget::slotSelectedBlendTags, type);
        connect(chip, &ChildTagFrame::TagClicked, this, &BlendMarkTagPopWidget::slotsBlendTagClicked, type);
        connect(chip, &ChildTagFrame::TagDelected, this, &BlendMarkTagPopWidget::slotsConfirDelBlendTag, type);
        connect(chip, &ChildTagFrame::TagEditFinshed, this, &BlendMarkTagPopWidget::slotsModifyBlendTags, type);
        connect(chip, &ChildTagFrame::TagUpFirst, this, &BlendMarkTagPopWidget::onBlendTagToFront, type);
        break;
    case Classify:
        connect(chip, &ChildTagFrame::TagSelected, this, &BlendMarkTagPopWidget::slotSelectClassiFyTags, type);
        connect(chip, &ChildTagFrame::TagClicked, this, &BlendMarkTagPopWidget::slotsClassifyTagClicked, type);
        connect(chip, &ChildTagFrame::TagDelected, this, &BlendMarkTagPopWidget::slotsConfirDelClassiFyTag, type);
        connect(chip, &ChildTagFrame::TagEditFinshed, this, &BlendMarkTagPopWidget::slotsModifyClasifyTags, type);
        connect(chip, &ChildTagFrame::TagUpFirst, this, &BlendMarkTagPopWidget::onClassifyToFront, type);
        break;
    case Basic:
        connect(chip, &ChildTagFrame::TagSelected, this, &BlendMarkTagPopWidget::slotSelectBasicTags, type);
        connect(chip, &ChildTagFrame::TagClicked, this, &BlendMarkTagPopWidget::slotsBasicTagClicked, type);
        connect(chip, &ChildTagFrame::TagDelected, this, &BlendMarkTagPopWidget::slotsConfirDelBasicTag, type);
        connect(chip, &ChildTagFrame::TagEditFinshed, this, &BlendMarkTagPopWidget::slotaModifyBasicTags, type);
        connect(chip, &ChildTagFrame::TagUpFirst, this, &BlendMarkTagPopWidget::onBasicTagToFront, type);
        break;
    }
    return chip;
}

// Only the detection chips are made here. The chips of a tag's children are
// made when the tag is first laid out (createChildChips): a data set may hold
// tens of thousands of tags, and a chip that was never shown has no state.
void BlendMarkTagPopWidget::createTagFrames()
{
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        ChildTagFrame *chip = newChip(Blend, top->text());
        m_chipLayout[Blend]->addWidget(chip);
        top->setData(QVariant::fromValue<QObject *>(chip), BlendTipsFrameRole);
    }
    refreshColumnStates();
}

void BlendMarkTagPopWidget::createChildChips(QStandardItem *parent, Level level)
{
    for (int r = 0; r < parent->rowCount(); ++r) {
        QStandardItem *row = parent->child(r);
        if (row->data(kFrameRole[level]).isValid())
            continue;
        ChildTagFrame *chip = newChip(level, row->text());
        chip->hide();
        row->setData(QVariant::fromValue<QObject *>(chip), kFrameRole[level]);
    }
}

// ---- Modes ----------------------------------------------------------------------------------

void BlendMarkTagPopWidget::applyShowMode(int mode)
{
    if (mode == 1) {
        m_titleLabel->setText(tr("标签管理"));
        m_titleTipFrame->show();
        m_multiLabelFrame->hide();
        m_bottomFrame->hide();
        m_columnsSpacer->changeSize(20, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else if (mode == 2) {
        m_titleLabel->setText(tr("选择标签"));
        m_titleTipFrame->hide();
        m_multiLabelFrame->show();
        m_bottomFrame->show();
        m_columnsSpacer->changeSize(20, 24, QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        return;
    }
    layout()->invalidate();
}

void BlendMarkTagPopWidget::applyChipMode(ChildTagFrame *chip, int mode)
{
    if (!chip)
        return;
    if (mode == 1) {
        chip->HideStickAndLockBtn(true);
        chip->setEditButtonHidden(false);
        chip->setDeleteButtonHidden(false);
    } else if (mode == 2) {
        chip->HideStickAndLockBtn(false);
        chip->setLockButtonHidden(true);
        chip->setEditButtonHidden(true);
        chip->setDeleteButtonHidden(true);
    }
}

// ---- Columns --------------------------------------------------------------------------------

namespace {

void takeAllItems(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
}

} // namespace

void BlendMarkTagPopWidget::layoutClassifyTags(const QModelIndex &blendIndex)
{
    if (!blendIndex.isValid())
        return;
    takeAllItems(m_chipLayout[Classify]);
    QStandardItem *top = m_privateModel->itemFromIndex(blendIndex);
    createChildChips(top, Classify);
    for (int m = 0; m < top->rowCount(); ++m) {
        if (ChildTagFrame *chip = chipAt(top->child(m), Classify)) {
            chip->show();
            m_chipLayout[Classify]->addWidget(chip, 132);
        }
    }
}

void BlendMarkTagPopWidget::layoutBasicTags(const QModelIndex &classifyIndex)
{
    if (!classifyIndex.isValid())
        return;
    takeAllItems(m_chipLayout[Basic]);
    QStandardItem *middle = m_privateModel->itemFromIndex(classifyIndex);
    createChildChips(middle, Basic);
    for (int b = 0; b < middle->rowCount(); ++b) {
        if (ChildTagFrame *chip = chipAt(middle->child(b), Basic)) {
            chip->show();
            m_chipLayout[Basic]->addWidget(chip);
        }
    }
}

void BlendMarkTagPopWidget::hideBasicTagFrames(const QModelIndex &blendIndex)
{
    QStandardItem *top = m_privateModel->itemFromIndex(blendIndex);
    if (!top || !chipAt(top, Blend) || idAt(top, Blend) != m_curBlendTagID)
        return;
    for (int m = 0; m < top->rowCount(); ++m) {
        QStandardItem *middle = top->child(m);
        if (idAt(middle, Classify) != m_curClassifyTagID)
            continue;
        for (int b = 0; b < middle->rowCount(); ++b)
            if (ChildTagFrame *chip = chipAt(middle->child(b), Basic))
                chip->hide();
    }
}

void BlendMarkTagPopWidget::UpdateBasicTagsLayout(const QModelIndex &parindex)
{
    if (!parindex.isValid())
        return;
    m_searchLine[Basic]->setEnabled(true);
    layoutBasicTags(parindex);
    if (m_privateModel->itemFromIndex(parindex)->rowCount() > 0)
        hideDefault(Basic);
    else
        showDefault(Basic);
}

void BlendMarkTagPopWidget::showDefault(Level level)
{
    TagPopDefaultWidget *hint = m_defaultWidget[level];
    const bool empty = m_searchLine[level]->text().isEmpty();
    hint->setTipsHidden(empty);
    hint->setResultText(empty ? tr("暂无标签") : tr("搜索无结果"));
    hint->setGeometry(0, 0, level == Basic ? 274 : 273, 431);
    // The hint covers the column below its search line, so the line stays usable.
    const int top = m_searchLine[level]->geometry().bottom() + 1;
    if (top > 1)
        hint->setGeometry(0, top, hint->width(), 431 - top);
    hint->show();
}

void BlendMarkTagPopWidget::hideDefault(Level level)
{
    m_defaultWidget[level]->hide();
}

// Limits hold at the limit: at 64 detection tags, 16 first-level tags under the
// current detection tag or 1000 second-level tags under the current first-level
// tag that column's search line is disabled, so nothing more can be added.
void BlendMarkTagPopWidget::refreshColumnStates()
{
    if (!m_privateModel)
        return;
    const QString own = tr("创建/搜索标签");
    const QString message = tr("标签数不能大于%1");
    const int blendCount = m_privateModel->rowCount();
    if (blendCount == 0) {
        TagLimitLine::apply(m_searchLine[Blend], false, kBlendLimit, own, message);
        m_searchLine[Blend]->show();
        m_searchLine[Classify]->hide();
        m_searchLine[Basic]->hide();
        for (Level level : {Blend, Classify, Basic})
            showDefault(level);
        return;
    }
    TagLimitLine::apply(m_searchLine[Blend], blendCount >= kBlendLimit, kBlendLimit, own, message);
    m_searchLine[Blend]->show();
    hideDefault(Blend);
    const QModelIndex blendIndex = findSelectedBlendIndex();
    m_searchLine[Classify]->setVisible(blendIndex.isValid());
    if (!blendIndex.isValid()) {
        m_searchLine[Basic]->hide();
        hideDefault(Classify);
        hideDefault(Basic);
        return;
    }
    QStandardItem *top = m_privateModel->itemFromIndex(blendIndex);
    const int classifyCount = top->rowCount();
    TagLimitLine::apply(m_searchLine[Classify], classifyCount >= kClassifyLimit, kClassifyLimit, own, message);
    if (classifyCount == 0) {
        m_searchLine[Basic]->hide();
        showDefault(Classify);
        showDefault(Basic);
        return;
    }
    hideDefault(Classify);
    const QModelIndex classifyIndex = findSelectedClassifyIndex(blendIndex);
    m_searchLine[Basic]->setVisible(classifyIndex.isValid());
    if (!classifyIndex.isValid()) {
        hideDefault(Basic);
        return;
    }
    const int basicCount = m_privateModel->itemFromIndex(classifyIndex)->rowCount();
    TagLimitLine::apply(m_searchLine[Basic], basicCount >= kBasicLimit, kBasicLimit, own, message);
    if (basicCount == 0)
        showDefault(Basic);
    else
        hideDefault(Basic);
}

void BlendMarkTagPopWidget::checkEmptyClassifyTags(const QModelIndex &blendIndex)
{
    QStandardItem *top = m_privateModel->itemFromIndex(blendIndex);
    if (!top)
        return;
    bool marked = false;
    for (int m = 0; m < top->rowCount(); ++m) {
        QStandardItem *middle = top->child(m);
        ChildTagFrame *chip = chipAt(middle, Classify);
        if (!chip)
            continue;
        const bool empty = middle->rowCount() == 0;
        chip->setAbnormalState(empty ? 1 : 0);
        marked = marked || empty;
    }
    if (marked)
        showAlertMsg(tr("存在空的一级标签，请在一级标签下添加二级标签或删除标签"));
    else
        hideAlertMsg();
}

void BlendMarkTagPopWidget::showAlertMsg(const QString &text)
{
    m_titleSpacer->changeSize(20, 72, QSizePolicy::Minimum, QSizePolicy::Minimum);
    layout()->invalidate();
    m_alertMsg->setMsgText(text);
    m_alertMsg->setGeometry(0, 80, width(), 40);
    m_alertMsg->show();
    m_alertMsg->raise();
}

void BlendMarkTagPopWidget::hideAlertMsg()
{
    m_titleSpacer->changeSize(20, 32, QSizePolicy::Minimum, QSizePolicy::Minimum);
    layout()->invalidate();
    m_alertMsg->hide();
}

QModelIndex BlendMarkTagPopWidget::findSelectedBlendIndex() const
{
    QModelIndex found;
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        ChildTagFrame *chip = chipAt(m_privateModel->item(r), Blend);
        if (chip && chip->isSelected())
            found = m_privateModel->index(r, 0);
    }
    return found;
}

QModelIndex BlendMarkTagPopWidget::findSelectedClassifyIndex(const QModelIndex &blendIndex) const
{
    QModelIndex found;
    QStandardItem *top = m_privateModel->itemFromIndex(blendIndex);
    for (int m = 0; top && m < top->rowCount(); ++m) {
        ChildTagFrame *chip = chipAt(top->child(m), Classify);
        if (chip && chip->isSelected())
            found = top->child(m)->index();
    }
    return found;
}

QModelIndex BlendMarkTagPopWidget::findSelectedBasicIndex(const QModelIndex &classifyIndex) const
{
    QModelIndex found;
    QStandardItem *middle = m_privateModel->itemFromIndex(classifyIndex);
    for (int b = 0; middle && b < middle->rowCount(); ++b) {
        ChildTagFrame *chip = chipAt(middle->child(b), Basic);
        if (chip && chip->isSelected())
            found = middle->child(b)->index();
    }
    return found;
}

// ---- Search ---------------------------------------------------------------------------------

namespace {

// Shows the chips of the rows below parent that match the text; gives whether any does.
bool filterChips(QStandardItem *parent, QStandardItemModel *model, int level, const QString &text)
{
    const int rows = parent ? parent->rowCount() : model->rowCount();
    bool any = false;
    const QRegExp expression(text, Qt::CaseSensitive, QRegExp::RegExp);
    for (int r = 0; r < rows; ++r) {
        ChildTagFrame *chip = chipAt(parent ? parent->child(r) : model->item(r), level);
        if (!chip)
            continue;
        if (text.isEmpty()) {
            chip->clearSearchHighlight();
            chip->show();
            any = true;
        } else if (chip->getTagName().contains(expression)) {
            chip->setSearchHighlight(text, QStringLiteral("#3569F4"));
            chip->show();
            any = true;
        } else {
            chip->hide();
        }
    }
    return any;
}

} // namespace

void BlendMarkTagPopWidget::searchTextChanged_Blend(QString fliterText)
{
    if (m_privateModel->rowCount() == 0)
        return;
    if (filterChips(nullptr, m_privateModel, Blend, fliterText))
        hideDefault(Blend);
    else
        showDefault(Blend);
}

void BlendMarkTagPopWidget::searchTextChanged_Classify(QString fliterText)
{
    QStandardItem *top = m_privateModel->itemFromIndex(findSelectedBlendIndex());
    if (!top)
        return;
    if (filterChips(top, m_privateModel, Classify, fliterText))
        hideDefault(Classify);
    else
        showDefault(Classify);
}

void BlendMarkTagPopWidget::searchTextChanged_Basic(QString fliterText)
{
    QStandardItem *middle = m_privateModel->itemFromIndex(findSelectedClassifyIndex(findSelectedBlendIndex()));
    if (!middle)
        return;
    if (filterChips(middle, m_privateModel, Basic, fliterText))
        hideDefault(Basic);
    else
        showDefault(Basic);
}

// ---- Selecting and choosing -----------------------------------------------------------------

void BlendMarkTagPopWidget::slotsBlendTagClicked()
{
    auto *sender = qobject_cast<ChildTagFrame *>(this->sender());
    if (!sender)
        return;
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        ChildTagFrame *chip = chipAt(top, Blend);
        if (!chip)
            continue;
        if (chip != sender) {
            chip->setLockState(false);
            removeLabelOf(chip);
            continue;
        }
        const QModelIndex classifyIndex = findSelectedClassifyIndex(top->index());
        if (ChildTagFrame *classifyChip = chipAt(classifyIndex, Classify))
            classifyChip->setLockState(false);
        if (ChildTagFrame *basicChip = chipAt(findSelectedBasicIndex(classifyIndex), Basic)) {
            if (basicChip->isLockState()) {
                basicChip->setLockState(false);
                removeLabelOf(basicChip);
            }
        }
        if (chip->isLockState()) {
            chip->setLockState(false);
            removeLabelOf(chip);
        } else if (m_showMode == 2) {
            chip->setLockState(true);
            addBlendLabel(top->index());
        }
    }
}

void BlendMarkTagPopWidget::slotSelectedBlendTags()
{
    auto *sender = qobject_cast<ChildTagFrame *>(this->sender());
    if (!sender)
        return;
    if (m_privateModel->rowCount() == 0)
        emit setconfirmBtnEnabled(false);
    resetCurrentPath();
    clearAllChosen();
    onSelectBlendTags(sender);
    refreshColumnStates();
}

void BlendMarkTagPopWidget::resetCurrentPath()
{
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        if (idAt(top, Blend) != m_curBlendTagID || !chipAt(top, Blend))
            continue;
        for (int m = 0; m < top->rowCount(); ++m) {
            QStandardItem *middle = top->child(m);
            if (idAt(middle, Classify) == m_curClassifyTagID) {
                for (int b = 0; b < middle->rowCount(); ++b) {
                    if (ChildTagFrame *chip = chipAt(middle->child(b), Basic)) {
                        chip->hide();
                        chip->setUnselected();
                    }
                }
            }
            if (ChildTagFrame *chip = chipAt(middle, Classify)) {
                chip->setUnselected();
                chip->hide();
            }
        }
        chipAt(top, Blend)->setUnselected();
    }
}

void BlendMarkTagPopWidget::clearAllChosen()
{
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        ChildTagFrame *chip = chipAt(top, Blend);
        if (!chip)
            continue;
        for (int m = 0; m < top->rowCount(); ++m) {
            QStandardItem *middle = top->child(m);
            for (int b = 0; b < middle->rowCount(); ++b) {
                if (ChildTagFrame *basicChip = chipAt(middle->child(b), Basic)) {
                    basicChip->setLockState(false);
                    removeLabelOf(basicChip);
                }
            }
            if (ChildTagFrame *classifyChip = chipAt(middle, Classify))
                classifyChip->setLockState(false);
        }
        chip->setLockState(false);
    }
}

void BlendMarkTagPopWidget::onSelectBlendTags(ChildTagFrame *targetFrame)
{
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        ChildTagFrame *chip = chipAt(top, Blend);
        if (!chip)
            continue;
        if (chip == targetFrame) {
            m_searchLine[Classify]->setEnabled(true);
            layoutClassifyTags(top->index());
            checkEmptyClassifyTags(top->index());
            m_curBlendTagID = idAt(top, Blend);
            if (m_showMode == 2)
                chip->setLockState(true);
        } else {
            chip->setUnselected();
            chip->setLockState(false);
        }
    }
}

void BlendMarkTagPopWidget::slotsClassifyTagClicked()
{
}

void BlendMarkTagPopWidget::slotSelectClassiFyTags()
{
    auto *sender = qobject_cast<ChildTagFrame *>(this->sender());
    if (!sender)
        return;
    onSelectClassiFyTags(sender);
    refreshColumnStates();
}

void BlendMarkTagPopWidget::onSelectClassiFyTags(ChildTagFrame *targetFrame)
{
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        ChildTagFrame *chip = chipAt(top, Blend);
        if (!chip || !chip->isSelected())
            continue;
        if (top->rowCount() == 0)
            emit setconfirmBtnEnabled(false);
        for (int m = 0; m < top->rowCount(); ++m) {
            QStandardItem *middle = top->child(m);
            ChildTagFrame *classifyChip = chipAt(middle, Classify);
            if (!classifyChip)
                continue;
            if (classifyChip == targetFrame) {
                hideBasicTagFrames(top->index());
                UpdateBasicTagsLayout(middle->index());
                m_curClassifyTagID = idAt(middle, Classify);
            } else {
                classifyChip->setUnselected();
            }
        }
    }
}

void BlendMarkTagPopWidget::slotsBasicTagClicked()
{
    auto *sender = qobject_cast<ChildTagFrame *>(this->sender());
    if (!sender)
        return;
    const QModelIndex blendIndex = findSelectedBlendIndex();
    if (!blendIndex.isValid())
        return;
    const QModelIndex classifyIndex = findSelectedClassifyIndex(blendIndex);
    if (classifyIndex.isValid())
        onBasicTagClicked(blendIndex, classifyIndex, sender);
}

void BlendMarkTagPopWidget::onBasicTagClicked(const QModelIndex &BlendIndex, const QModelIndex &ClassifyIndex,
                                              ChildTagFrame *targetFrame)
{
    QStandardItem *middle = m_privateModel->itemFromIndex(ClassifyIndex);
    if (!middle)
        return;
    QModelIndex basicIndex;
    for (int b = 0; b < middle->rowCount(); ++b)
        if (chipAt(middle->child(b), Basic) == targetFrame)
            basicIndex = middle->child(b)->index();
    ChildTagFrame *classifyChip = chipAt(ClassifyIndex, Classify);
    ChildTagFrame *blendChip = chipAt(BlendIndex, Blend);
    if (!basicIndex.isValid() || !classifyChip || !blendChip)
        return;
    if (targetFrame->isLockState()) {
        targetFrame->setLockState(false);
        classifyChip->setLockState(false);
        blendChip->setLockState(false);
        removeLabelOf(targetFrame);
    } else if (m_showMode == 2) {
        targetFrame->setLockState(true);
        classifyChip->setLockState(true);
        blendChip->setLockState(true);
        addPathLabel(basicIndex);
    }
}

void BlendMarkTagPopWidget::slotSelectBasicTags()
{
    auto *sender = qobject_cast<ChildTagFrame *>(this->sender());
    if (!sender)
        return;
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        ChildTagFrame *chip = chipAt(top, Blend);
        if (!chip || !chip->isSelected())
            continue;
        for (int m = 0; m < top->rowCount(); ++m) {
            QStandardItem *middle = top->child(m);
            ChildTagFrame *classifyChip = chipAt(middle, Classify);
            if (!classifyChip || !classifyChip->isSelected())
                continue;
            if (middle->rowCount() == 0)
                emit setconfirmBtnEnabled(false);
            for (int b = 0; b < middle->rowCount(); ++b) {
                ChildTagFrame *basicChip = chipAt(middle->child(b), Basic);
                if (!basicChip)
                    continue;
                if (basicChip == sender) {
                    emit setconfirmBtnEnabled(true);
                } else {
                    basicChip->setUnselected();
                    if (basicChip->isLockState()) {
                        basicChip->setLockState(false);
                        removeLabelOf(basicChip);
                    }
                }
            }
        }
    }
}

// ---- The chosen-path strip ------------------------------------------------------------------

void BlendMarkTagPopWidget::addPathLabel(const QModelIndex &basicIndex)
{
    ChildTagFrame *chip = chipAt(basicIndex, Basic);
    if (!chip)
        return;
    const QString blendName = basicIndex.data(BlendTipsNameRole).toString();
    const QString classifyName = basicIndex.data(ClassifyTipsNameRole).toString();
    const QString basicName = basicIndex.data(BasicTipsNameRole).toString();
    if (blendName.isEmpty() || classifyName.isEmpty() || basicName.isEmpty())
        return;
    // A path replaces the label of its detection tag alone.
    const QList<int> ids = m_labelChipMap.keys();
    for (int id : ids) {
        QString first, second;
        if (!m_multiLabelWidget->labelContent(id, first, second) || second.isEmpty() || second != blendName)
            continue;
        ChildTagFrame *blendChip = m_labelChipMap.value(id);
        m_multiLabelWidget->deleteLabel(id);
        m_labelChipMap.remove(id);
        if (blendChip)
            blendChip->setLockState(true);
    }
    const QString text = QStringLiteral("%1/%2/%3").arg(blendName, classifyName, basicName);
    ++m_labelIdSeq;
    m_labelChipMap.insert(m_labelIdSeq, chip);
    m_multiLabelWidget->addLabel(text, m_labelIdSeq, true);
    if (Lumafold::CLabelWidget *label = m_multiLabelWidget->getLabelWidgetPointer(m_labelIdSeq)) {
        label->setObjectName(QStringLiteral("pLabelWidget"));
        label->setColorMode(2);
    }
    fitChosenLabelsWidth();
}

void BlendMarkTagPopWidget::addBlendLabel(const QModelIndex &blendIndex)
{
    ChildTagFrame *chip = chipAt(blendIndex, Blend);
    const QString name = blendIndex.data(BlendTipsNameRole).toString();
    if (!chip || name.isEmpty() || isChosenLabelName(name))
        return;
    ++m_labelIdSeq;
    m_labelChipMap.insert(m_labelIdSeq, chip);
    m_multiLabelWidget->addLabel(name, m_labelIdSeq, true);
    fitChosenLabelsWidth();
}

bool BlendMarkTagPopWidget::isChosenLabelName(const QString &name) const
{
    if (name.isEmpty() || m_labelChipMap.isEmpty())
        return false;
    QStringList names;
    for (int id : m_labelChipMap.keys()) {
        QString first, content;
        m_multiLabelWidget->labelContent(id, first, content);
        if (content.contains(QLatin1Char('/'))) {
            const QString rest = content.section(QLatin1Char('/'), 1, -1);
            if (!rest.isEmpty())
                names << rest;
        } else {
            names << content;
        }
    }
    return names.contains(name);
}

// The last label that stands for the chip leaves the strip.
void BlendMarkTagPopWidget::removeLabelOf(ChildTagFrame *chip)
{
    if (!chip)
        return;
    int last = -1;
    for (auto it = m_labelChipMap.cbegin(); it != m_labelChipMap.cend(); ++it)
        if (it.value() == chip)
            last = it.key();
    if (last >= 0) {
        m_multiLabelWidget->deleteLabel(last);
        m_labelChipMap.remove(last);
    }
    fitChosenLabelsWidth();
}

void BlendMarkTagPopWidget::onPathLabelClosed(int labelId)
{
    ChildTagFrame *chip = m_labelChipMap.value(labelId);
    if (labelId == -1 || !chip)
        return;
    m_foundIndex = QModelIndex();
    findChipIndex(chip, BasicTipsFrameRole);
    if (!m_foundIndex.isValid())
        return;
    m_labelChipMap.remove(labelId);
    ChildTagFrame *classifyChip = chipAt(m_foundIndex.parent(), Classify);
    ChildTagFrame *blendChip = chipAt(m_foundIndex.parent().parent(), Blend);
    if (classifyChip && blendChip && chip->isLockState()) {
        chip->setLockState(false);
        classifyChip->setLockState(false);
        blendChip->setLockState(false);
    }
    fitChosenLabelsWidth();
}

void BlendMarkTagPopWidget::onBlendLabelClosed(int labelId)
{
    ChildTagFrame *chip = m_labelChipMap.value(labelId);
    if (labelId == -1 || !chip)
        return;
    m_foundIndex = QModelIndex();
    findChipIndex(chip, BlendTipsFrameRole);
    if (!m_foundIndex.isValid())
        return;
    m_labelChipMap.remove(labelId);
    if (chip->isLockState())
        chip->setLockState(false);
    fitChosenLabelsWidth();
}

void BlendMarkTagPopWidget::fitChosenLabelsWidth()
{
    m_multiLabelWidget->setFixedWidth(
        qMax(m_multiLabelWidget->labelWidgetWidth(), m_multiLabelScrollArea->viewport()->width()));
}

void BlendMarkTagPopWidget::applyMarkedTagInfo(const _MarkLabel_ &markInfo)
{
    if (markInfo.labelTagId.empty())
        return;
    const QString labelId = QString::fromStdString(markInfo.labelTagId);
    QStandardItem *found = nullptr;
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        ChildTagFrame *chip = chipAt(top, Blend);
        if (!chip || idAt(top, Blend) != labelId)
            continue;
        chip->setSelected();
        onSelectBlendTags(chip);
        if (m_showMode == 2)
            chip->setLockState(true);
        found = top;
    }
    if (found) {
        for (const _MarkLabelItem_ &entry : markInfo.labelItems) {
            for (int m = 0; m < found->rowCount(); ++m) {
                QStandardItem *middle = found->child(m);
                ChildTagFrame *classifyChip = chipAt(middle, Classify);
                if (!classifyChip || idAt(middle, Classify) != QString::fromStdString(entry.labelTagSetId))
                    continue;
                classifyChip->setSelected();
                onSelectClassiFyTags(classifyChip);
                for (int b = 0; b < middle->rowCount(); ++b) {
                    ChildTagFrame *basicChip = chipAt(middle->child(b), Basic);
                    if (!basicChip || idAt(middle->child(b), Basic) != QString::fromStdString(entry.labelTagItemId))
                        continue;
                    basicChip->setSelected();
                    onBasicTagClicked(found->index(), middle->index(), basicChip);
                }
            }
        }
    }
    refreshColumnStates();
}

void BlendMarkTagPopWidget::slotsConfirmBtnClicked()
{
    _MarkLabel_ markInfo;
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        ChildTagFrame *chip = chipAt(top, Blend);
        if (!chip || !chip->isLockState())
            continue;
        markInfo.labelTagId = idAt(top, Blend).toStdString();
        std::vector<_MarkLabelItem_> entries;
        for (int m = 0; m < top->rowCount(); ++m) {
            QStandardItem *middle = top->child(m);
            ChildTagFrame *classifyChip = chipAt(middle, Classify);
            if (!classifyChip || !classifyChip->isLockState())
                continue;
            for (int b = 0; b < middle->rowCount(); ++b) {
                ChildTagFrame *basicChip = chipAt(middle->child(b), Basic);
                if (!basicChip || !basicChip->isLockState())
                    continue;
                _MarkLabelItem_ entry;
                entry.labelTagSetId = idAt(middle, Classify).toStdString();
                entry.labelTagItemId = idAt(middle->child(b), Basic).toStdString();
                entries.push_back(entry);
            }
        }
        markInfo.labelItems = entries;
    }
    if (markInfo.labelTagId.empty()) {
        showModalTip(tr("请选择检测标签"));
        return;
    }
    emit signalsSelectPictureTag(markInfo);
    emit closeDialog();
}

// ---- Adding ---------------------------------------------------------------------------------

void BlendMarkTagPopWidget::searchLineAddBtnClicked_Blend()
{
    addTag(Blend, m_searchLine[Blend]->text());
}

void BlendMarkTagPopWidget::searchLineAddBtnClicked_Classify()
{
    addTag(Classify, m_searchLine[Classify]->text());
}

void BlendMarkTagPopWidget::searchLineAddBtnClicked_Basic()
{
    addTag(Basic, m_searchLine[Basic]->text());
}

void BlendMarkTagPopWidget::addTag(Level level, const QString &name)
{
    Lumafold::CSearchLine *line = m_searchLine[level];
    if (name.isEmpty()) {
        line->ShowTooltip(tr("请输入要添加的标签名称"));
        line->setModelColor(31, Qt::red);
        line->setStyleSheet(QStringLiteral("Lumafold--CSearchLine > Lumafold--CLineEdit{border-color:red;}"));
        style()->polish(line);
        update();
        return;
    }
    line->ShowTooltip(QString());
    line->setModelColor(47, Qt::red);
    style()->polish(line);
    // A disabled line (column at its limit) adds nothing, whatever sent the add.
    if (!line->isEnabled())
        return;

    QStandardItem *parent = nullptr;
    if (level == Classify) {
        parent = m_privateModel->itemFromIndex(findSelectedBlendIndex());
    } else if (level == Basic) {
        parent = m_privateModel->itemFromIndex(findSelectedClassifyIndex(findSelectedBlendIndex()));
        if (!parent)
            return;
    }
    if (level != Blend && !parent) {
        line->clear();
        return;
    }
    const int count = parent ? parent->rowCount() : m_privateModel->rowCount();
    const int limit = level == Blend ? kBlendLimit : level == Classify ? kClassifyLimit : kBasicLimit;
    if (count >= limit)
        return;
    for (int r = 0; r < count; ++r) {
        if ((parent ? parent->child(r) : m_privateModel->item(r))->text() == name) {
            line->ShowTooltip(tr("存在重名标签"));
            return;
        }
    }

    std::string newId;
    std::string error;
    const int setId = m_curSetInfo.dataSetID;
    const int subKind = static_cast<int>(m_curSetInfo.hybridType);
    bool created = false;
    if (level == Blend)
        created = CDataCenter::instance()->CreateCheckLabel(setId, name.toStdString(), newId, error);
    else if (level == Classify)
        created = CDataCenter::instance()->CreateBlendTag(setId, subKind, name.toStdString(),
                                                          idAt(parent, Blend).toStdString(), newId, error);
    else
        created = CDataCenter::instance()->CreateBlendItem(setId, subKind, name.toStdString(),
                                                           idAt(parent, Blend).toStdString(),
                                                           idAt(parent, Classify).toStdString(), newId, error);
    if (!created) {
        showModalTip(tr("创建失败\n%1").arg(QString::fromStdString(error)));
        if (level == Classify)
            line->clear();
        return;
    }
    ChildTagFrame *chip = newChip(level, name);
    m_chipLayout[level]->addWidget(chip);
    QStandardItem *item = newRow(parent, level, QString::fromStdString(newId), name);
    item->setData(QVariant::fromValue<QObject *>(chip), kFrameRole[level]);
    if (parent)
        parent->appendRow(item);
    else
        m_privateModel->appendRow(item);
    hideDefault(level);
    line->clear();
    if (level == Basic) {
        UpdateBasicTagsLayout(parent->index());
        checkEmptyClassifyTags(parent->parent()->index());
    } else if (level == Classify) {
        checkEmptyClassifyTags(parent->index());
    }
    refreshColumnStates();
}

// ---- Renaming -------------------------------------------------------------------------------

void BlendMarkTagPopWidget::slotsModifyBlendTags(const QString &name, bool IsFocusOut)
{
    renameTag(Blend, name, IsFocusOut);
}

void BlendMarkTagPopWidget::slotsModifyClasifyTags(const QString &name, bool IsFocusOut)
{
    renameTag(Classify, name, IsFocusOut);
}

void BlendMarkTagPopWidget::slotaModifyBasicTags(const QString &name, bool IsFocusOut)
{
    renameTag(Basic, name, IsFocusOut);
}

void BlendMarkTagPopWidget::renameTag(Level level, const QString &name, bool IsFocusOut)
{
    Q_UNUSED(IsFocusOut)
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    m_foundIndex = QModelIndex();
    findChipIndex(chip, kFrameRole[level]);
    QStandardItem *item = m_privateModel->itemFromIndex(m_foundIndex);
    if (!item)
        return;
    QStandardItem *parent = item->parent();
    const int rows = parent ? parent->rowCount() : m_privateModel->rowCount();
    for (int r = 0; r < rows; ++r) {
        QStandardItem *other = parent ? parent->child(r) : m_privateModel->item(r);
        if (other != item && other->text() == name) {
            showToast(tr("存在重名标签"));
            chip->setTagName(item->text());
            m_searchLine[level]->setEnabled(true);
            return;
        }
    }
    // An empty name is never sent: the tag keeps its stored name.
    if (name.isEmpty() || name == item->text()) {
        chip->setTagName(item->text());
        refreshColumnStates();
        return;
    }
    std::string error;
    const int setId = m_curSetInfo.dataSetID;
    const int subKind = static_cast<int>(m_curSetInfo.hybridType);
    bool renamed = false;
    const char *function = "";
    if (level == Blend) {
        function = "BlendMarkTagPopWidget::slotsModifyBlendTags";
        renamed = CDataCenter::instance()->ModifyCheckLabel(setId, name.toStdString(),
                                                            idAt(item, Blend).toStdString(), error);
    } else if (level == Classify) {
        function = "BlendMarkTagPopWidget::slotsModifyClasifyTags";
        renamed = CDataCenter::instance()->ModifyBlendTag(setId, subKind, name.toStdString(),
                                                          idAt(item, Blend).toStdString(),
                                                          idAt(item, Classify).toStdString(), error);
    } else {
        function = "BlendMarkTagPopWidget::slotaModifyBasicTags";
        renamed = CDataCenter::instance()->ModifyBlendItem(setId, subKind, name.toStdString(),
                                                           idAt(item, Blend).toStdString(),
                                                           idAt(item, Classify).toStdString(),
                                                           idAt(item, Basic).toStdString(), error);
    }
    if (renamed) {
        chip->setTagName(name);
        item->setText(name);
        item->setData(name, kNameRole[level]);
        // Rows below carry their ancestors' names too.
        std::function<void(QStandardItem *)> rename = [&](QStandardItem *row) {
            for (int r = 0; r < row->rowCount(); ++r) {
                row->child(r)->setData(name, kNameRole[level]);
                rename(row->child(r));
            }
        };
        rename(item);
    } else {
        // A refused rename leaves the chip showing the stored name.
        chip->setTagName(item->text());
        showModalTip(tr("修改失败\n%1").arg(QString::fromStdString(error)));
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] DELETE OPERATOR ERROR,SetID = %d,errorMsg = %s", function,
                  __LINE__, setId, error.c_str());
    }
    refreshColumnStates();
}

// ---- Pin to the front -----------------------------------------------------------------------

void BlendMarkTagPopWidget::onBlendTagToFront()
{
    moveToFront(Blend);
}

void BlendMarkTagPopWidget::onClassifyToFront()
{
    moveToFront(Classify);
}

void BlendMarkTagPopWidget::onBasicTagToFront()
{
    moveToFront(Basic);
}

void BlendMarkTagPopWidget::moveToFront(Level level)
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    m_foundIndex = QModelIndex();
    findChipIndex(chip, kFrameRole[level]);
    if (QStandardItem *item = m_privateModel->itemFromIndex(m_foundIndex)) {
        QString id = idAt(item, level);
        emit onTagOrderChanged(id);
        QStandardItem *copy = cloneTree(item);
        QStandardItem *parent = item->parent();
        if (parent) {
            parent->removeRow(item->row());
            parent->insertRow(0, copy);
        } else {
            m_privateModel->removeRow(item->row());
            m_privateModel->insertRow(0, copy);
        }
    }
    moveChipToFront(m_chipLayout[level], chip);
}

void BlendMarkTagPopWidget::moveChipToFront(QVBoxLayout *layout, ChildTagFrame *chip)
{
    if (!layout || !chip)
        return;
    QList<ChildTagFrame *> chips;
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (auto *other = qobject_cast<ChildTagFrame *>(item->widget()))
            chips << other;
        delete item;
    }
    chips.removeAll(chip);
    chips.prepend(chip);
    for (ChildTagFrame *each : chips) {
        layout->addWidget(each);
        each->setTopFirstBtnEnabled(each != chip);
    }
}

bool BlendMarkTagPopWidget::matchChipItem(QStandardItem *item, ChildTagFrame *chip, AITipsRole role)
{
    const QVariant value = item->data(role);
    if (!value.isValid() || value.value<QObject *>() != chip)
        return false;
    m_foundIndex = m_privateModel->indexFromItem(item);
    return true;
}

void BlendMarkTagPopWidget::findChipIndex(ChildTagFrame *chip, AITipsRole role)
{
    if (!m_privateModel)
        return;
    const std::function<bool(QStandardItem *)> match =
        std::bind(&BlendMarkTagPopWidget::matchChipItem, this, std::placeholders::_1, chip, role);
    std::function<bool(QStandardItem *)> walk = [&](QStandardItem *item) {
        for (int r = 0; r < item->rowCount(); ++r)
            if (walk(item->child(r)))
                return true;
        return match(item);
    };
    for (int r = 0; r < m_privateModel->rowCount(); ++r)
        if (walk(m_privateModel->item(r)))
            return;
}

void BlendMarkTagPopWidget::UpdateScrollAreaToBottom(QScrollBar *VScrollBar)
{
    if (VScrollBar)
        VScrollBar->setValue(VScrollBar->maximum());
}

// ---- Deleting -------------------------------------------------------------------------------

void BlendMarkTagPopWidget::slotsConfirDelBlendTag()
{
    confirmDelete(Blend);
}

void BlendMarkTagPopWidget::slotsConfirDelClassiFyTag()
{
    confirmDelete(Classify);
}

void BlendMarkTagPopWidget::slotsConfirDelBasicTag()
{
    confirmDelete(Basic);
}

void BlendMarkTagPopWidget::confirmDelete(Level level)
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    delete m_delConfirmDialog;
    m_delConfirmDialog = new Lumafold::CModalTipDialog(this);
    m_delConfirmDialog->setWindowModality(Qt::ApplicationModal);
    m_delConfirmDialog->setContentTitle(tr("警告"));
    m_delConfirmDialog->setDialogModel(3);
    m_delConfirmDialog->SetConfirmBtnVisible(true);
    m_delConfirmDialog->SetConfirmBtnText(tr("确定"));
    m_delConfirmDialog->SetCancelBtnText(tr("取消"));
    m_delConfirmDialog->setContentText(tr("删除标签将同时删除该数据集下对应的全部标注，确定删除吗？"));
    m_delConfirmDialog->setDialogSize(1);
    m_delConfirmDialog->setFixedSize(363, 168);
    QPointer<ChildTagFrame> target(chip);
    connect(m_delConfirmDialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, target, level]() {
        if (!target)
            return;
        if (level == Blend)
            slotsDeleteBlendTags(target);
        else if (level == Classify)
            slotsDeleteClassiFyTags(target);
        else
            slotsDeleteBasicTags(target);
    });
    m_delConfirmDialog->exec();
}

void BlendMarkTagPopWidget::destroyChip(ChildTagFrame *chip)
{
    if (!chip)
        return;
    for (QVBoxLayout *layout : m_chipLayout)
        layout->removeWidget(chip);
    m_labelChipMap.remove(m_labelChipMap.key(chip, -1));
    chip->hide();
    chip->setParent(nullptr);
    chip->deleteLater();
}

void BlendMarkTagPopWidget::reportDeleteFailure(const char *function, const QString &tagName,
                                                const std::string &error)
{
    showModalTip(tr("删除失败\n%1").arg(QString::fromStdString(error)));
    tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] DELE OPERATOR ERROR,SetID = %d,TipsID = %s,errorMsg = %s",
              function, __LINE__, m_curSetInfo.dataSetID, tagName.toUtf8().constData(), error.c_str());
}

void BlendMarkTagPopWidget::slotsDeleteBlendTags(ChildTagFrame *chip)
{
    if (!chip || !m_privateModel)
        return;
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        if (chipAt(top, Blend) != chip)
            continue;
        std::string error;
        if (!CDataCenter::instance()->DeleteCheckLabel(m_curSetInfo.dataSetID, idAt(top, Blend).toStdString(),
                                                       error)) {
            reportDeleteFailure("BlendMarkTagPopWidget::slotsDeleteBlendTags", top->text(), error);
            break;
        }
        const bool wasCurrent = idAt(top, Blend) == m_curBlendTagID;
        for (int m = 0; m < top->rowCount(); ++m) {
            QStandardItem *middle = top->child(m);
            for (int b = 0; b < middle->rowCount(); ++b)
                destroyChip(chipAt(middle->child(b), Basic));
            destroyChip(chipAt(middle, Classify));
        }
        destroyChip(chip);
        m_privateModel->removeRow(r);
        if (wasCurrent) {
            m_curBlendTagID.clear();
            m_curClassifyTagID.clear();
            hideAlertMsg();
        }
        break;
    }
    refreshColumnStates();
}

void BlendMarkTagPopWidget::slotsDeleteClassiFyTags(ChildTagFrame *chip)
{
    if (!chip || !m_privateModel)
        return;
    const int subKind = static_cast<int>(m_curSetInfo.hybridType);
    QStandardItem *top = m_privateModel->itemFromIndex(findSelectedBlendIndex());
    if (!top)
        return;
    for (int m = 0; m < top->rowCount(); ++m) {
        QStandardItem *middle = top->child(m);
        if (chipAt(middle, Classify) != chip || idAt(middle, Classify).isEmpty())
            continue;
        std::string error;
        if (!CDataCenter::instance()->DeleteBlendTag(m_curSetInfo.dataSetID, subKind,
                                                     idAt(top, Blend).toStdString(),
                                                     idAt(middle, Classify).toStdString(), error)) {
            reportDeleteFailure("BlendMarkTagPopWidget::slotsDeleteClassiFyTags", middle->text(), error);
            break;
        }
        for (int b = 0; b < middle->rowCount(); ++b)
            destroyChip(chipAt(middle->child(b), Basic));
        destroyChip(chip);
        top->removeRow(m);
        checkEmptyClassifyTags(top->index());
        break;
    }
    layoutClassifyTags(top->index());
    refreshColumnStates();
}

void BlendMarkTagPopWidget::slotsDeleteBasicTags(ChildTagFrame *chip)
{
    if (!chip || !m_privateModel)
        return;
    const int subKind = static_cast<int>(m_curSetInfo.hybridType);
    const QModelIndex blendIndex = findSelectedBlendIndex();
    QStandardItem *top = m_privateModel->itemFromIndex(blendIndex);
    QStandardItem *middle = m_privateModel->itemFromIndex(findSelectedClassifyIndex(blendIndex));
    if (!top || !middle)
        return;
    for (int b = 0; b < middle->rowCount(); ++b) {
        QStandardItem *basic = middle->child(b);
        if (chipAt(basic, Basic) != chip)
            continue;
        std::string error;
        if (!CDataCenter::instance()->DeleteBlendItem(m_curSetInfo.dataSetID, subKind,
                                                      idAt(top, Blend).toStdString(),
                                                      idAt(middle, Classify).toStdString(),
                                                      idAt(basic, Basic).toStdString(), error)) {
            reportDeleteFailure("BlendMarkTagPopWidget::slotsDeleteBasicTags", basic->text(), error);
            break;
        }
        destroyChip(chip);
        middle->removeRow(b);
        UpdateBasicTagsLayout(middle->index());
        checkEmptyClassifyTags(top->index());
        break;
    }
    refreshColumnStates();
}

// ---- Messages and events --------------------------------------------------------------------

void BlendMarkTagPopWidget::showModalTip(const QString &text)
{
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(false);
    dialog->setDialogModel(1);
    if (QWidget *buttons = dialog->GetConfirmBtn()->parentWidget())
        buttons->setStyleSheet(QStringLiteral("QWidget{border:none;}"));
    dialog->setContentText(text);
    dialog->show();
}

void BlendMarkTagPopWidget::showToast(const QString &text)
{
    delete m_toastMsg;
    m_toastMsg = new Lumafold::CNomalMessage(this);
    m_toastMsg->setFixedSize(320, 48);
    const int x = mapToGlobal(rect().center()).x() - m_toastMsg->width() / 2;
    const int y = mapToGlobal(m_searchLine[Classify]->geometry().center()).y();
    m_toastMsg->move(x, y);
    m_toastMsg->setMsgText(QStringLiteral("%1").arg(text));
    m_toastMsg->setState(1);
    m_toastMsg->setTimeOut(500);
    m_toastMsg->show();
}

bool BlendMarkTagPopWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Enter || key == Qt::Key_Return) {
            for (Lumafold::CSearchLine *line : m_searchLine) {
                // Enter adds only where the add button could: not on a disabled line.
                if (watched == line && line->isEnabled())
                    emit line->SignalSearchButtonClicked();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BlendMarkTagPopWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_alertMsg && m_alertMsg->isVisible())
        m_alertMsg->setGeometry(0, 80, width(), 40);
}
