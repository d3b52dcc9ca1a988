/*
 * Keeps three things in step for a row of checkable buttons: a QButtonGroup that maps ids to
 * buttons, a layout that places them, and a style sheet per button that draws the shared borders.
 * A user's click comes from the button group and setChecked calls the same handler itself, so both
 * end in onButtonClicked, which emits the signal and then restyles the row. Sheets depend on which
 * buttons are visible, so hiding one can hand the closing sheet to another. Changes to a button's
 * text, height or visibility end in fitFrame, which sizes the frame from sizeHint.
 */
#include "hub/widgets/CAIRadioGroup.h"

#include <QHash>

#include "hub/ClientConstants.h"

#include "CPushButton.h"
#include "CToolTip.h"
#include "Tarnet.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QStyle>

namespace {
constexpr int kButtonMaxWidth = 200;
// The blanks must stay defined above the sheets that use them: objects at namespace scope in one
// source file are constructed in order of definition, so a sheet placed earlier would read a
// string not yet constructed.
const QString kBlank16(16, QLatin1Char(' '));
const QString kBlank20(20, QLatin1Char(' '));
}  // namespace

const QString CAIRadioGroup::kCutRightStyle = QStringLiteral("border-right-width:0px;");
// Where two buttons meet only one of them draws the line. With nothing checked, each button draws
// its left border and the last one its right border as well.
const QString CAIRadioGroup::kMiddleStyle = QStringLiteral("border-left-width:1px;border-right-width:0px;");
const QString CAIRadioGroup::kFirstStyle =
    QStringLiteral("border-left-width:1px;border-right-width:0px;") + kBlank20 +
    QStringLiteral("border-radius:2px;border-top-right-radius:0px;border-bottom-right-radius:0px;");
const QString CAIRadioGroup::kLastStyle =
    QStringLiteral("border-left-width:1px;border-right-width:1px;") + kBlank20 +
    QStringLiteral("border-radius:2px;border-top-left-radius:0px;border-bottom-left-radius:0px;");
// The checked sheets draw both side borders. The button after the checked one therefore takes a
// kAfter sheet with left width 0, or that seam would be 2px wide.
const QString CAIRadioGroup::kCheckedFirstStyle =
    QStringLiteral("border-left-width:1px;border-right-width:1px;") + kBlank16 +
    QStringLiteral("border-radius:2px;border-top-right-radius:0px;border-bottom-right-radius:0px;");
const QString CAIRadioGroup::kCheckedLastStyle =
    QStringLiteral("border-left-width:1px;border-right-width:1px;") + kBlank16 +
    QStringLiteral("border-radius:2px;border-top-left-radius:0px;border-bottom-left-radius:0px;");
const QString CAIRadioGroup::kCheckedMiddleStyle = QStringLiteral("border-left-width:1px;border-right-width:1px;");
const QString CAIRadioGroup::kAfterLastStyle =
    QStringLiteral("border-left-width:0px;border-right-width:1px;") + kBlank16 +
    QStringLiteral("border-radius:2px;border-top-left-radius:0px;border-bottom-left-radius:0px;");
const QString CAIRadioGroup::kAfterMiddleStyle = QStringLiteral("border-left-width:0px;border-right-width:0px;");

CAIRadioGroup::CAIRadioGroup(QWidget *parent)
    : QFrame(parent)
{
    m_buttonGroup = new QButtonGroup(this);
    // A connect by SIGNAL and SLOT strings is matched at run time, so renaming the slot still
    // compiles and only breaks the connection.
    connect(m_buttonGroup, SIGNAL(buttonClicked(int)), this, SLOT(onButtonClicked(int)));

    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->setSpacing(0);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_buttonLayout);
    // The expanding spacer can shrink to nothing, so it takes just the width beyond the buttons
    // and keeps them packed together at the leading side.
    outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding));
}

// simplified() turns each run of blanks into one, so kLastStyle with 20 blanks and
// kCheckedLastStyle with 16 compare equal and the button is left alone. kFirstStyle and
// kCheckedFirstStyle still differ, in the right border width.
void CAIRadioGroup::restyle(QAbstractButton *button, const QString &styleSheet)
{
    // Setting a sheet polishes the button again, the same sheet too. The
    // group's sheets for a last button differ only in the blanks between
    // their rules (when it is checked and when not), which draw the same.
    if (button->styleSheet().simplified() == styleSheet.simplified())
        return;
    button->setStyleSheet(styleSheet);
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void CAIRadioGroup::addButton(const QString &text)
{
    auto *button = new Lumafold::CPushButton(text, this);
    button->setFixedHeight(m_buttonHeight);
    button->setMaximumWidth(kButtonMaxWidth);
    button->setLayoutExpand(true);
    button->setExpand(true, 0, 192);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->installEventFilter(this);
    // A new widget counts as hidden until it is shown. Without this call visibleButtons, and so
    // the fitFrame below, would leave the button out, even while the frame itself is not on screen
    // yet.
    button->show();

    const int count = m_buttonGroup->buttons().size();
    if (count > 0) {
        // The button that was last gives up its right border because the new one joins it there.
        // The sheets by role are set at the next onButtonClicked.
        if (QAbstractButton *previous = m_buttonGroup->button(count - 1))
            previous->setStyleSheet(kCutRightStyle);
    }
    m_buttonGroup->addButton(button, count);
    m_buttonLayout->addWidget(button);
    fitFrame();
}

void CAIRadioGroup::setButtonHeight(int height)
{
    for (QAbstractButton *button : m_buttonGroup->buttons()) {
        // Buttons that carry an icon keep the height they have.
        if (button->icon().isNull())
            button->setFixedHeight(height);
    }
    fitFrame();
}

// The button is destroyed at once, so pointers to it taken from buttonGroup() end here. The other
// buttons keep their ids; nothing is renumbered.
void CAIRadioGroup::removeButton(int id)
{
    if (!m_buttonGroup || !m_buttonLayout)
        return;
    QAbstractButton *button = m_buttonGroup->button(id);
    if (!button)
        return;
    m_buttonLayout->removeWidget(button);
    button->setParent(nullptr);
    m_buttonGroup->removeButton(button);
    delete button;
    fitFrame();
}

void CAIRadioGroup::setChecked(int id)
{
    QAbstractButton *button = m_buttonGroup->button(id);
    if (!button)
        return;
    button->setChecked(true);
    // QButtonGroup reports clicks by the user, not a setChecked from code, so the handler is
    // called by hand to emit the signal and restyle the row.
    onButtonClicked(id);
}

int CAIRadioGroup::checkedId() const
{
    return m_buttonGroup ? m_buttonGroup->checkedId() : -1;
}

// Disables each button whose text matches exactly, case included. A checked button stays checked.
void CAIRadioGroup::disableButtonByText(const QString &text)
{
    for (QAbstractButton *button : m_buttonGroup->buttons()) {
        if (button->text() == text)
            button->setEnabled(false);
    }
    fitFrame();
}

// Walks the ids from 0 up and keeps the last one not hidden. The result is 0 when there is no
// visible button, so callers still have to check the pointer they look up with it.
int CAIRadioGroup::lastVisibleId() const
{
    const int count = m_buttonGroup->buttons().size();
    int last = 0;
    for (int id = 0; id < count; ++id) {
        QAbstractButton *button = m_buttonGroup->button(id);
        if (button && !button->isHidden())
            last = id;
    }
    return last;
}

void CAIRadioGroup::setButtonHidden(int id, bool hidden)
{
    // The last visible button takes the closing sheet and one that stops
    // being last the middle one; a page sets the same visibility each time
    // it opens, which changes no sheet.
    QAbstractButton *lastBefore = m_buttonGroup->button(lastVisibleId());
    if (QAbstractButton *button = m_buttonGroup->button(id)) {
        if (button->isHidden() != hidden)
            button->setHidden(hidden);
    }
    QAbstractButton *lastAfter = m_buttonGroup->button(lastVisibleId());
    // With three visible buttons, hiding id 2 gives button 2 the middle sheet and button 1 the
    // closing one; showing it again swaps them back.
    if (lastBefore && lastBefore != lastAfter)
        restyle(lastBefore, kMiddleStyle);
    if (lastAfter)
        restyle(lastAfter, kCheckedLastStyle);
    fitFrame();
}

// Returns the first enabled button in the group's order, hidden ones included, or -1 when none is
// enabled.
int CAIRadioGroup::firstEnabledId()
{
    if (!m_buttonGroup)
        return -1;
    int result = -1;
    for (QAbstractButton *button : m_buttonGroup->buttons()) {
        if (button->isEnabled()) {
            result = m_buttonGroup->id(button);
            break;
        }
    }
    fitFrame();
    return result;
}

void CAIRadioGroup::setButtonText(int id, const QString &text)
{
    auto *button = qobject_cast<Lumafold::CPushButton *>(m_buttonGroup->button(id));
    if (!button)
        return;
    button->setText(text);
    button->update();
    // A new text can change the button's width, and the frame's with it.
    fitFrame();
}

QList<QAbstractButton *> CAIRadioGroup::visibleButtons() const
{
    QList<QAbstractButton *> visible;
    for (QAbstractButton *button : m_buttonGroup->buttons()) {
        // isHidden() is false for a button that merely waits for its window to be shown, where
        // isVisible() would not count it. Sizes and sheets thus come out right before the first
        // show.
        if (!button->isHidden())
            visible.append(button);
    }
    return visible;
}

void CAIRadioGroup::onButtonClicked(int index)
{
    // Slots connected directly run before the restyling, so a button they hide or show is already
    // accounted for in visibleButtons() below. They must not delete this frame, whose members are
    // still used afterwards.
    emit buttonClicked(index);

    // Each button's sheet is worked out first and set once (restyle skips an
    // unchanged one).
    QHash<QAbstractButton *, QString> sheets;
    // QHash has no fixed iteration order, so the order of first mention is kept here. A later
    // want() for the same button replaces its sheet.
    QList<QAbstractButton *> order;
    auto want = [&](QAbstractButton *button, const QString &sheet) {
        if (!sheets.contains(button))
            order.append(button);
        sheets[button] = sheet;
    };
    const QList<QAbstractButton *> visible = visibleButtons();
    const int n = visible.size();
    for (int i = 0; i < n; ++i) {
        if (i == 0)
            want(visible[i], kFirstStyle);
        else if (i == n - 1)
            want(visible[i], kLastStyle);
        else
            want(visible[i], kMiddleStyle);
    }

    // Example with three visible buttons and id 1 clicked: the loop gives first, middle, last;
    // then button 1 takes kCheckedMiddleStyle and button 2 kAfterLastStyle. With id -1, nothing
    // checked, the sheets from the loop stand.
    if (QAbstractButton *checked = m_buttonGroup->button(index)) {
        const int all = m_buttonGroup->buttons().size();
        if (index == 0)
            want(checked, kCheckedFirstStyle);
        else if (all == index + 1)
            want(checked, kCheckedLastStyle);
        else
            want(checked, kCheckedMiddleStyle);

        // The position counts visible buttons only, so the neighbour is the one seen next to the
        // checked button. A hidden checked button gives -1 and no neighbour is changed.
        const int position = visible.indexOf(checked);
        if (position >= 0 && position < n - 1)
            want(visible[position + 1], position + 1 == n - 1 ? kAfterLastStyle : kAfterMiddleStyle);
    }
    for (QAbstractButton *button : order)
        restyle(button, sheets.value(button));
    fitFrame();
}

// Adds up the widths and takes the greatest height. Hints of 80x20 and 260x20, with height fixed
// at 32 and width capped at 200, give 280x32; no visible button gives 0x0.
QSize CAIRadioGroup::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (QAbstractButton *button : visibleButtons()) {
        // The size the layout gives the button, whether or not it is on screen yet.
        const QSize size = button->sizeHint().expandedTo(button->minimumSize()).boundedTo(button->maximumSize());
        width += size.width();
        height = qMax(height, size.height());
    }
    return QSize(width, height);
}

void CAIRadioGroup::fitFrame()
{
    // A layout that holds the frame asks again; one that does not is not
    // there to ask, so the frame takes the size itself.
    updateGeometry();
    const QSize wanted = sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize());
    if (size() != wanted)
        resize(wanted);
}

bool CAIRadioGroup::event(QEvent *event)
{
    // Goes through the click handler, so a change of layout direction also emits buttonClicked
    // with the checked id, or -1 when none is checked.
    if (event && event->type() == QEvent::LayoutDirectionChange && m_buttonGroup)
        onButtonClicked(m_buttonGroup->checkedId());
    return QFrame::event(event);
}

bool CAIRadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (!event) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] The event pointer is nullptr!", "CAIRadioGroup::eventFilter",
                  __LINE__);
        return QFrame::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ToolTip) {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // Only a disabled button of this group shows the tip. The event is not consumed and still
        // reaches the button.
        if (button && m_buttonGroup->buttons().contains(button) && !button->isEnabled()) {
            const QRect rect = button->rect();
            const QPoint topCentre = button->mapToGlobal(QPoint(rect.center().x(), rect.top()));
            const QRect globalRect(button->mapToGlobal(rect.topLeft()), button->mapToGlobal(rect.bottomRight()));
            Lumafold::CToolTip::showText(topCentre, m_disabledTip, button, globalRect);
        }
    }
    return QFrame::eventFilter(watched, event);
}
