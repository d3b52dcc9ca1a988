/*
 * Builds the popup's widget tree in code and wires its signals to the slots of
 * BlendMarkTagPopWidget. setupUi() must run first, because initWidget() uses the frames, search
 * lines, scroll areas and buttons it stores in members. The window stacks a title band, a middle
 * band with the chosen labels above three columns, and a bottom band with the buttons. Whatever
 * exists once per column is kept in an array of three, and setupUi(), initWidget() and the two
 * accessors at the end index those arrays alike. User actions leave through the connections made
 * in initWidget(), most of them queued, so their slots run only after control is back in the event
 * loop.
 */
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/BlendMarkTagPopWidgetInternal.h"

#include "tags/QStandardItemModelEx.h"
#include "tags/TagLimitLine.h"
#include "tags/TagPopDefaultWidget.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "CLabelWidget.h"
#include "CMultipleLabelWidget.h"
#include "CPartAlertMsg.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CScrollArea.h"
#include "CSearchLine.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Style sheet fragment that replaces %1 in the format strings below. The closing semicolon is
// needed, since further declarations follow it directly.
const char kFont[] = "font-family:'Microsoft YaHei UI';";

// Returns a layout without a parent. The caller must hand it to another layout or to a widget,
// which then owns it. Margins are left unset: a nested layout then has none, but one installed on
// a widget takes the style's, which is why those set their margins explicitly.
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

// Pins both the size limits and the size policy, so no layout stretches or shrinks the widget.
// Text that needs more room than w by h is not given any.
void fix(QWidget *widget, int w, int h)
{
    widget->setFixedSize(w, h);
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

// ---- Form -----------------------------------------------------------------------------------

void BlendMarkTagPopWidget::setupUi()
{
    // A name given before this call is kept, so style sheets or lookups that rely on it still
    // match.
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
    // The middle band starts with the same fixed 40 px, which keeps the title's left edge in step
    // with the band below it.
    titleBand->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    QVBoxLayout *titleColumn = vbox(0);
    titleColumn->addItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed));
    QHBoxLayout *titleRow = hbox(14);
    m_titleLabel = new Lumafold::CLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("TitleLable"));
    // The text is set at the end of this method: four full-width characters at 16 px take 64 of
    // the 67 px. A longer title needs a wider label.
    fix(m_titleLabel, 67, 20);
    m_titleLabel->setStyleSheet(QString::fromLatin1("%1font-size:16px;color:rgba(0,0,0,0.90);line-height:24px;")
                                    .arg(QLatin1String(kFont)));
    m_titleTipFrame = new QFrame(this);
    m_titleTipFrame->setObjectName(QStringLiteral("TitleTipFrame"));
    // The width is the sum of its row: 24 for the icon, 4 spacing and 180 for the hint. Change
    // them together.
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
    // Takes up all spare width, which pushes the close button to the right edge, 8 px short of the
    // border.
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

    // The layout owns this spacer and the member only points at it. After changeSize() the layout
    // has to be invalidated before the new height shows.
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
    // Five full-width characters at 14 px fill the 70 px exactly, so a longer caption or a larger
    // font needs a new width.
    fix(caption, 70, 20);
    caption->setStyleSheet(QString::fromLatin1("%1font-size:14px;color:rgba(40,46,66,0.80);").arg(QLatin1String(kFont)));
    QVBoxLayout *captionColumn = vbox(0);
    captionColumn->addWidget(caption);
    // Absorbs the height left over in the row, so that the 20-px caption stays at the top instead
    // of being centred.
    captionColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    multiRow->addLayout(captionColumn);
    m_multiLabelScrollArea = new Lumafold::CScrollArea(m_multiLabelFrame);
    m_multiLabelScrollArea->setObjectName(QStringLiteral("MultiLabelscrollArea"));
    m_multiLabelScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_multiLabelScrollArea->setMaximumHeight(24);
    m_multiLabelScrollArea->setWidgetResizable(true);
    // The selector is the object name set above, so the two must stay equal. Selecting by name
    // also keeps the transparent background from spreading to the child widgets.
    m_multiLabelScrollArea->setStyleSheet(QStringLiteral("#MultiLabelscrollArea{background:transparent;}"));
    // Created without a parent, because setWidget() below hands it to the scroll area, which
    // deletes it.
    auto *multiContents = new QWidget;
    multiContents->setObjectName(QStringLiteral("scrollAreaWidgetContents_5"));
    multiContents->setStyleSheet(QStringLiteral("#scrollAreaWidgetContents_5{background:transparent;}"));
    auto *multiGrid = new QGridLayout(multiContents);
    multiGrid->setSpacing(0);
    multiGrid->setContentsMargins(0, 0, 0, 0);
    m_multiLabelWidget = new Lumafold::CMultipleLabelWidget(multiContents);
    m_multiLabelWidget->setObjectName(QStringLiteral("MultiLabelWidget"));
    // With a resizable contents widget the strip follows the viewport's width but never goes below
    // 700 px; a narrower viewport scrolls instead.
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
    // Equals the sum of the column widths below, 273 + 273 + 274, as the row has neither spacing
    // nor margins. With the 40-px spacers on both sides the band needs 900 px of the window's 965.
    m_contentFrame->setFixedWidth(820);
    QHBoxLayout *columns = hbox(0);
    m_contentFrame->setLayout(columns);
    columns->setContentsMargins(0, 0, 0, 0);

    // These parallel tables are all indexed by column. The numbering and spelling of the names are
    // irregular, so copy them exactly when looking an object up; the style sheets in the loop are
    // built from the same entries and follow a rename.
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
        // Only the first column draws its left border, so neighbours share a single line instead
        // of showing two. The inner widths are therefore 273 - 2 = 271, 273 - 1 = 272 and 274 - 1
        // = 273. The %2 part must come after the border shorthand, which would otherwise switch
        // the left side on again.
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
        // As wide as the chips, so the search line and the list below it end at the same right
        // edge.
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
        // Holds nothing but chips. The stretch sits beside it in the enclosing stack, so a chip
        // appended here still lands above the stretch, and a short list stays packed at the top.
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
    // The stretch factor gives spare height to the columns rather than to the label strip. Each
    // column frame stops growing at 500 px.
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
    // Pushes the buttons to the right. They end 35 px from the window's edge: the 24-px spacer
    // plus the 11-px margin.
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

// Call once, after setupUi(). Only the model is guarded, so that one already in place is kept; a
// second call would create the other widgets again and double the connections, running their slots
// twice per signal.
void BlendMarkTagPopWidget::initWidget()
{
    if (!m_privateModel)
        m_privateModel = new QStandardItemModelEx(this);
    for (int c = 0; c < 3; ++c) {
        // A child of the column frame but not part of its layout, so it lies over the column's
        // content. No layout resizes it: the geometry is a copy of the frame's present rectangle
        // and has to be copied again when the column changes size.
        m_defaultWidget[c] = new TagPopDefaultWidget(m_columnFrame[c]);
        m_defaultWidget[c]->setGeometry(m_columnFrame[c]->rect());
        m_defaultWidget[c]->hide();
    }
    m_alertMsg = new Lumafold::CPartAlertMsg(this);
    m_alertMsg->setState(1);
    m_alertMsg->setMsgText(QString());
    m_alertMsg->hide();

    // The content frame, this widget itself and the search lines all report to the same
    // eventFilter(), before they handle an event themselves. It has to tell them apart by the
    // watched object.
    m_contentFrame->installEventFilter(this);
    installEventFilter(this);
    for (Lumafold::CSearchLine *line : m_searchLine) {
        line->installEventFilter(this);
        line->setPlaceholder(tr("创建/搜索标签"));
        // Replaces the separate names given in setupUi(). From here on all three search lines
        // share one name, so a single style rule matches them, but a lookup by name cannot tell
        // them apart; use searchLine() for that.
        line->setObjectName(QStringLiteral("PopsearchLine"));
    }
    m_multiLabelWidget->setEditable(false);
    // The strip is one 24-px row: a scroll bar that is always shown would
    // cover the labels, so it comes only when the labels overflow.
    m_multiLabelScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_multiLabelScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Queued, so the slot starts only after the search line has finished emitting. Anything the
    // slot reads is the state at that later moment, not at the click.
    connect(m_searchLine[Blend], &Lumafold::CSearchLine::SignalSearchButtonClicked, this,
            &BlendMarkTagPopWidget::searchLineAddBtnClicked_Blend, Qt::QueuedConnection);
    connect(m_searchLine[Classify], &Lumafold::CSearchLine::SignalSearchButtonClicked, this,
            &BlendMarkTagPopWidget::searchLineAddBtnClicked_Classify, Qt::QueuedConnection);
    connect(m_searchLine[Basic], &Lumafold::CSearchLine::SignalSearchButtonClicked, this,
            &BlendMarkTagPopWidget::searchLineAddBtnClicked_Basic, Qt::QueuedConnection);
    // Direct, unlike the button signals: the slot runs inside every text change, including
    // setText() and clear() called from code. Clearing a line therefore triggers its search slot
    // before the call returns.
    connect(m_searchLine[Blend], &QLineEdit::textChanged, this, &BlendMarkTagPopWidget::searchTextChanged_Blend);
    connect(m_searchLine[Classify], &QLineEdit::textChanged, this,
            &BlendMarkTagPopWidget::searchTextChanged_Classify);
    connect(m_searchLine[Basic], &QLineEdit::textChanged, this, &BlendMarkTagPopWidget::searchTextChanged_Basic);
    // Emitting UpdateScrollBar merely posts the slot call. Layout requests posted earlier are
    // handled first, and the scroll bar's range depends on them.
    connect(this, &BlendMarkTagPopWidget::UpdateScrollBar, this, &BlendMarkTagPopWidget::UpdateScrollAreaToBottom,
            Qt::QueuedConnection);
    connect(m_confirmBtn, &QPushButton::clicked, this, &BlendMarkTagPopWidget::slotsConfirmBtnClicked,
            Qt::QueuedConnection);
    // The signal's argument goes straight into setEnabled(), but later: code that emits it and
    // then reads isEnabled() still sees the old state. Several emissions are applied in order, so
    // the last one decides.
    connect(this, &BlendMarkTagPopWidget::setconfirmBtnEnabled, m_confirmBtn, &QWidget::setEnabled,
            Qt::QueuedConnection);
    connect(m_closeBtn, &QPushButton::clicked, this, &BlendMarkTagPopWidget::closeDialog, Qt::QueuedConnection);
    connect(m_cancelBtn, &QPushButton::clicked, this, &BlendMarkTagPopWidget::closeDialog, Qt::QueuedConnection);
    // Each closed label reaches both slots, onPathLabelClosed() first, because queued calls to one
    // receiver keep the order of connection. The second slot sees whatever the first has changed.
    connect(m_multiLabelWidget, &Lumafold::CMultipleLabelWidget::labelClosed, this,
            &BlendMarkTagPopWidget::onPathLabelClosed, Qt::QueuedConnection);
    connect(m_multiLabelWidget, &Lumafold::CMultipleLabelWidget::labelClosed, this,
            &BlendMarkTagPopWidget::onBlendLabelClosed, Qt::QueuedConnection);
}

// The level is used as the array index without a check, so it must be one of the three column
// values. The result can be used only after setupUi().
Lumafold::CSearchLine *BlendMarkTagPopWidget::searchLine(Level level) const
{
    return m_searchLine[level];
}

// Same index rule as searchLine(). The layout returned is the chip list alone, so its item count
// does not include the stretch below it.
QVBoxLayout *BlendMarkTagPopWidget::chipLayout(Level level) const
{
    return m_chipLayout[level];
}
