/*
 * Builds a filter bar from titled rows of exclusive choice buttons, a row of chosen tags and a
 * foldable tag panel; its state is no more than what these widgets show. The constructor creates
 * everything but the calendar, which showCalendarPopup makes on first use. Both time rows share
 * that one calendar: a click on a row's last button is noted in m_curCustomBtn, and a changed date
 * range ends up as that button's text. The toggle in the tag row shows or hides the panel and
 * changes the height of the whole widget with it.
 */
#include "tags/CGroupFilterMainWidget.h"
#include "tags/AICloseTagScrollFrame.h"
#include "tags/BlendGroupFilterFrame.h"

#include "CBeginEndCalendarTimePopup.h"
#include "CIconPushButton.h"
#include "CPushButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>


namespace {

const int kPopupGap = 12;

// Qt style sheets write the scope operator in a class name as two dashes, and #tagbutton matches
// the object name set in makeChoiceButton. The :checked rule weighs as much as the :hover rule, so
// it must stay last: that keeps a checked button blue while the mouse is over it.
const char kChoiceStyle[] =
    "Lumafold--CPushButton#tagbutton, Lumafold--CPushButton#tagbutton:hover, Lumafold--CPushButton#tagbutton:pressed"
    "{background-color: #FFFFFF; border-radius: 4px; border: none; color: rgba(40,46,66,0.80); padding-left: 6px; "
    "padding-right: 6px;}"
    "Lumafold--CPushButton#tagbutton:checked{background-color: #3569F4; border-radius: 4px; color: #FFFFFF;}";

} // namespace

CGroupFilterMainWidget::CGroupFilterMainWidget(QWidget *parent)
    : QFrame(parent)
{
    // The style sheet below selects by this name; under another name the transparent background
    // would not apply.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CGroupFilterMainWidget"));
    resize(836, 322);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("#CGroupFilterMainWidget\n{\nbackground-color: transparent;\n}"));
    setWindowTitle(tr("CGroupFilterMainWidget"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_contentFrame = new QFrame(this);
    m_contentFrame->setObjectName(QStringLiteral("contentFrame"));
    m_contentFrame->setStyleSheet(QStringLiteral("#contentFrame\n{\nbackground-color: #F3F5FC;\nborder-radius:8px;\n}"));
    m_contentFrame->setFrameShape(QFrame::StyledPanel);
    m_contentFrame->setFrameShadow(QFrame::Raised);
    grid->addWidget(m_contentFrame, 0, 0, 1, 1);

    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    column->setContentsMargins(0, 16, 16, 0);
    m_uploadTimeFrame = makeChoiceRow(tr("上传时间:"), {tr("近一日"), tr("近一周"), tr("近一月")}, true);
    m_markTimeFrame = makeChoiceRow(tr("标注时间:"), {tr("近一日"), tr("近一周"), tr("近一月")}, true);
    m_targetFrame = makeChoiceRow(tr("有/无目标:"), {tr("有目标标注"), tr("无目标标注")}, false);
    // makeTagRow also sets m_closeTagFrame, so it has to run before that frame is handed to the
    // panel below.
    m_selectedTagFrame = makeTagRow();
    for (QFrame *row : {m_uploadTimeFrame, m_markTimeFrame, m_targetFrame, m_selectedTagFrame})
        column->addWidget(row);

    m_blendFilterFrame = new BlendGroupFilterFrame(this);
    column->addWidget(m_blendFilterFrame);
    // These 240 pixels are the amount beShowBlendTagFrame adds and takes away. Hidden from the
    // start, the panel takes no room in the column, which agrees with the toggle starting
    // unchecked.
    m_blendFilterFrame->setFixedHeight(240);
    m_blendFilterFrame->hide();
    if (m_closeTagFrame)
        m_blendFilterFrame->setCloseTagFrame(m_closeTagFrame);
    column->addStretch(0);
    // The rows and the panel were created as children of this widget; setLayout makes them
    // children of m_contentFrame, which then owns them.
    m_contentFrame->setLayout(column);
    m_contentFrame->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
}

// A fixed width with right alignment lets the titles of the rows end at the same x position,
// whatever their length.
QLabel *CGroupFilterMainWidget::makeTitleLabel(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedSize(76, 20);
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setStyleSheet(QStringLiteral(
        "#titleLabel{font-family: Microsoft YaHei UI;font-size: 14px;color: rgba(41,47,66,0.60);}"));
    return label;
}

Lumafold::CPushButton *CGroupFilterMainWidget::makeChoiceButton(const QString &text)
{
    auto *button = new Lumafold::CPushButton(this);
    button->setExpand(true, 26, 192);
    button->setLayoutExpand(true);
    button->SetTextPadding(8);
    button->setText(text);
    button->showHoverCursor(true);
    // Set before the style sheet, because kChoiceStyle selects by this name and Qt does not
    // restyle a widget when its name changes later.
    button->setObjectName(QStringLiteral("tagbutton"));
    button->setCheckable(true);
    button->setStyleSheet(QLatin1String(kChoiceStyle));
    style()->polish(button);
    return button;
}

// Each row has its own exclusive group: checking a button unchecks its neighbours and leaves the
// other rows alone. No button is checked at first, but once one is, clicking it again does not
// clear it. With withCustom one more button follows the choices, so three choices give four
// buttons.
QFrame *CGroupFilterMainWidget::makeChoiceRow(const QString &title, const QStringList &choices, bool withCustom)
{
    auto *row = new QFrame(this);
    QLabel *label = makeTitleLabel(title);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    QStringList texts = choices;
    if (withCustom)
        texts << tr("自定义");
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (const QString &text : texts) {
        Lumafold::CPushButton *button = makeChoiceButton(text);
        group->addButton(button);
        buttons->addWidget(button);
        // The comparison runs while the row is built, so it does no harm that this button's text
        // later turns into a date range. A choice with the same text as the added one would open
        // the calendar too.
        if (withCustom && text == texts.last()) {
            // clicked also comes from a button that is already checked, so the calendar can be
            // opened again. It then starts with today at both ends, not with the range picked
            // before.
            connect(button, &QPushButton::clicked, this, [this, button] {
                m_curCustomBtn = button;
                const QDate today = QDate::currentDate();
                showCalendarPopup(button, today, today);
            });
        }
    }
    buttons->addStretch(0);
    auto *outer = new QHBoxLayout;
    outer->setSpacing(24);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(label);
    outer->addLayout(buttons);
    buttons->addStretch(1);
    row->setLayout(outer);
    row->setFixedHeight(24);
    return row;
}

QFrame *CGroupFilterMainWidget::makeTagRow()
{
    auto *row = new QFrame(this);
    QLabel *label = makeTitleLabel(tr("已选标签:"));
    m_closeTagFrame = new AICloseTagScrollFrame(this);
    m_closeTagFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    m_closeTagFrame->setFixedHeight(24);
    m_closeTagFrame->setMaxHeight(80);

    m_expandTagBtn = new Lumafold::CIconPushButton(this);
    m_expandTagBtn->setText(tr("展开标签"));
    m_expandTagBtn->setFixedSize(90, 24);
    m_expandTagBtn->setExpand(false, 96, 192);
    m_expandTagBtn->setCheckable(true);
    m_expandTagBtn->SetNormalIcon(QStringLiteral(":/GuiPublic/Common/common_angle_down_sm.svg"));
    // The checked icon is the up arrow; its file has the ".svg" ending like
    // every other picture of the library (the bare name finds no file).
    m_expandTagBtn->SetCheckedNormalIcon(QStringLiteral(":/GuiPublic/Common/common_angle_up_sm.svg"));
    m_expandTagBtn->setLayoutDirection(Qt::RightToLeft);
    // clicked carries the new check state. setChecked called from code does not emit it, so that
    // would change neither the text nor the panel.
    connect(m_expandTagBtn, &QPushButton::clicked, this, [this](bool checked) {
        m_expandTagBtn->setText(checked ? tr("收起标签") : tr("展开标签"));
        beShowBlendTagFrame(checked);
    });

    // The expanding spacers under the title and under the toggle keep both at the top when the tag
    // area is taller than they are.
    auto *left = new QVBoxLayout;
    left->addWidget(label);
    left->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));
    auto *right = new QVBoxLayout;
    right->addWidget(m_expandTagBtn);
    right->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));
    auto *layout = new QHBoxLayout;
    layout->setSpacing(24);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addWidget(m_closeTagFrame);
    layout->addLayout(right);
    row->setLayout(layout);
    return row;
}

void CGroupFilterMainWidget::setTagInfo(_DataSetTagInfo_ info)
{
    if (m_blendFilterFrame)
        m_blendFilterFrame->showParticularTagInfo(info);
}

void CGroupFilterMainWidget::showCalendarPopup(QWidget *anchor, const QDate &begin, const QDate &end)
{
    if (!anchor || !begin.isValid() || !end.isValid())
        return;
    // Built once and reused, so the date signal is connected once; a connection per call would run
    // the handler several times for one change. The lambda reads m_curCustomBtn when the signal
    // arrives, so the range goes to the button clicked last, in whichever row it is.
    if (!m_calendarPopup) {
        m_calendarPopup = new Lumafold::CBeginEndCalendarTimePopup(false, this);
        m_calendarPopup->setFocusProxy(this);
        m_calendarPopup->setWindowModality(Qt::NonModal);
        m_calendarPopup->setMouseTracking(true);
        connect(m_calendarPopup, &Lumafold::CBeginEndCalendarWidget::SignalDateChanged, this,
                [this](const QDate &from, const QDate &to) {
                    if (from.isValid() && to.isValid())
                        changeBtnTimeText(QVariant::fromValue(m_curCustomBtn), from, to);
                });
    }
    m_calendarPopup->SetDate(begin, end);
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    m_calendarPopup->move(popupGeometry(anchorRect, m_calendarPopup).topLeft());
    m_calendarPopup->show();
}

QRect CGroupFilterMainWidget::popupGeometry(const QRect &anchor, QWidget *popup)
{
    // A pop-up that was never shown may not have applied its layout yet; activating it first lets
    // size() below reflect the layout's minimum.
    if (popup->layout())
        popup->layout()->activate();
    // screenAt gives null when the button's centre lies on no screen. The primary screen, then a
    // fixed area, takes its place.
    QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    return popupGeometry(anchor, popup->size(), screenRect);
}

// On a 1920x1080 screen at the origin, bottom() is 1079. A 400x300 pop-up for a button with top
// 200 and bottom 223 needs 223+12+300=535, so it opens at 235. With top 900 and bottom 923 it
// would need 1235, so it goes above, to 900-12-300=588.
QRect CGroupFilterMainWidget::popupGeometry(const QRect &anchor, const QSize &size, const QRect &screen)
{
    int top = anchor.bottom();
    if (anchor.bottom() + kPopupGap + size.height() <= screen.bottom())
        top = anchor.bottom() + kPopupGap;
    else if (anchor.top() - size.height() >= screen.top())
        top = anchor.top() - kPopupGap - size.height();
    // Screen coordinates are global, so the left limit need not be 0. Example: a button at 1700
    // with a 400 wide pop-up would reach 2100, past right() at 1919, so the pop-up starts at 1519.
    int left = std::max(anchor.left(), screen.left());
    if (left + size.width() > screen.right())
        left = screen.right() - size.width();
    return QRect(QPoint(left, top), size);
}

// A variant without a CPushButton pointer, or with a null one, gives null and is ignored. The
// dates are not checked here; the calendar's handler passes them on when both are valid.
void CGroupFilterMainWidget::changeBtnTimeText(QVariant btnPtr, QDate BgeinDate, QDate EndDate)
{
    auto *button = btnPtr.value<Lumafold::CPushButton *>();
    if (!button)
        return;
    button->setText(QStringLiteral("%1~%2").arg(BgeinDate.toString(QStringLiteral("yyyy/MM/dd")),
                                               EndDate.toString(QStringLiteral("yyyy/MM/dd"))));
}

// Works from the current height: 322 becomes 562 on opening and 322 again on closing. Each call
// moves the height, even with the same value twice, so calls must alternate as the toggle's clicks
// do.
void CGroupFilterMainWidget::beShowBlendTagFrame(bool IsShow)
{
    if (!m_blendFilterFrame)
        return;
    m_blendFilterFrame->setVisible(IsShow);
    // isHidden reads the panel's own flag, so the choice is right even while the whole widget is
    // off screen, where isVisible would be false.
    if (m_blendFilterFrame->isHidden())
        setFixedHeight(height() - m_blendFilterFrame->height());
    else
        setFixedHeight(height() + m_blendFilterFrame->height());
}

void CGroupFilterMainWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
}
