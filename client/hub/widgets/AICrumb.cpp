/*
 * Shows a path of titles and separators in one row and folds titles behind the first into an
 * ellipsis when the row is too narrow. Methods that add, remove or rename titles edit m_titleList
 * and m_separatorList, then call layoutCrumbs(), which drops the old layouts and builds the row
 * anew. Folded titles move into a pop-over when the bar is clickable, otherwise into the
 * ellipsis's tooltip. Titles report the mouse by index, so a change in mid-list needs
 * renumberFrom() before the next event.
 */
#include "hub/widgets/AICrumb.h"

#include "hub/widgets/AICrumbEllipse.h"
#include "hub/widgets/AICrumbSeparator.h"
#include "hub/widgets/AICrumbTitle.h"

#include "CPopoverDialog.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A line break and 24 spaces stand between the lines of one style sheet.
const QString kBreak = QStringLiteral("\n") + QString(24, QLatin1Char(' '));

QString barTitleStyle(int height)
{
    return QStringLiteral("AICrumbTitle{padding-left: %1px;").arg(0) + kBreak
           + QStringLiteral("padding-right: %1px;height: %2px;}AICrumbTitle:hover{background-color: transparent;}")
                 .arg(0)
                 .arg(height);
}

QString popoverRowStyle()
{
    return QStringLiteral("AICrumbTitle{padding-left: %1px;").arg(8) + kBreak
           + QStringLiteral("padding-right: %1px;min-height: %2px;max-height: %3px;}").arg(8).arg(32).arg(32) + kBreak
           + QStringLiteral("AICrumbTitle:hover{background-color: rgba(0, 0, 0, 0.08);}");
}

const QString kCurrentStyle = QStringLiteral("AICrumbTitle{color: rgba(0, 0, 0, 0.9);}");
const QString kNormalStyle = QStringLiteral("AICrumbTitle{color: rgba(0, 0, 0, 0.7);}");

// Width a separator takes in the row (its own 11 px and the spacing).
constexpr int kSeparatorRoom = 19;
// Room given back per folded title: less than the 19 px counted for its separator, so the estimate
// in layoutCrumbs() stays 8 px too wide for each folded title and folds rather too early than too
// late.
constexpr int kCollapsedSeparatorRoom = 11;
constexpr int kEllipsisRoom = 24;
// A press on the ellipsis this soon after the pop-over hid is the press that
// closed it, and must not open it again.
constexpr qint64 kReopenGuardMs = 10;
// Titles and separators the bar keeps for reuse, at most.
constexpr int kSpares = 8;
} // namespace

AICrumb::AICrumb(QWidget *parent)
    : QFrame(parent)
{
    setFixedSize(500, 24);
    createEllipsis();
}

void AICrumb::createEllipsis()
{
    m_pEllipsis = new AICrumbEllipse(this);
    m_pEllipsis->setObjectName(QStringLiteral("crumbEllipsis"));
    m_pEllipsis->installEventFilter(this);
    if (m_bClickable)
        connect(m_pEllipsis, &AICrumbEllipse::pressEllipse, this, &AICrumb::on_pressEllipse);
    m_pEllipsis->hide();
}

void AICrumb::createPopover()
{
    m_pPopover = new Lumafold::CPopoverDialog(m_pEllipsis, 1);
    m_pPopover->setObjectName(QStringLiteral("crumbPopover"));
    if (!m_bClickable)
        m_pPopover->setWindowFlags(Qt::FramelessWindowHint | Qt::ToolTip | Qt::NoDropShadowWindowHint);
    // The filter notes when the pop-over hides and passes its mouse releases on to the ellipsis;
    // see eventFilter().
    m_pPopover->installEventFilter(this);
    m_pPopover->setPopoverDirection(m_bClickable ? 0 : 7);
    m_pPopover->setContentMargin(0);
    m_pPopover->hide();
}

// Links a title with the bar in both directions, or cuts both. A spare title is connected again
// when it is reused, so a link left behind would make its slot run twice per event.
void AICrumb::connectTitle(AICrumbTitle *title, bool on)
{
    if (on) {
        connect(title, &AICrumbTitle::pressTitleIndex, this, &AICrumb::on_PressNode);
        connect(title, &AICrumbTitle::releaseTitleIndex, this, &AICrumb::on_ReleaseNode);
        connect(title, &AICrumbTitle::enterTitleIndex, this, &AICrumb::on_EnterNode);
        connect(title, &AICrumbTitle::leaveTitleIndex, this, &AICrumb::on_LeaveNode);
        connect(this, &AICrumb::sig_drawUnderline, title, &AICrumbTitle::on_drawUnderline);
    } else {
        disconnect(title, nullptr, this, nullptr);
        disconnect(this, &AICrumb::sig_drawUnderline, title, &AICrumbTitle::on_drawUnderline);
    }
}

// Puts a new or spare title into the list at index. The titles behind it keep their old numbers
// until the caller runs renumberFrom(), and the title's width and visibility are settled by
// layoutCrumbs().
AICrumbTitle *AICrumb::createTitle(int index, const QString &text)
{
    AICrumbTitle *title = m_spareTitles.isEmpty() ? new AICrumbTitle(this) : m_spareTitles.takeLast();
    title->setIndex(index);
    connectTitle(title, true);
    m_titleList.insert(index, title);
    title->setFullText(text);
    title->setText(text);
    return title;
}

// The caller takes the title out of m_titleList itself. The links are cut first, so a title on its
// way out no longer reports an index that now belongs to another one.
void AICrumb::discardTitle(AICrumbTitle *title)
{
    connectTitle(title, false);
    // A title that is not in its own handler, and in the bar rather than
    // the pop-over, waits hidden in the bar for the next one.
    if (!title->isHandlingInput() && title->parentWidget() == this && m_spareTitles.size() < kSpares) {
        title->hide();
        title->resetForReuse();
        m_spareTitles.append(title);
        return;
    }
    // Owners remove titles from their sig_nodeSelected slot, while the
    // pressed title is still inside its own mouse handler: it leaves the bar
    // now (a bar deleted meanwhile does not take it along) and is deleted
    // once that handler has returned. It waits in the bar's window: taking it
    // out of the window would make Qt walk the window's whole focus chain, a
    // millisecond or more in a window of many widgets.
    title->hide();
    QWidget *keeper = window();
    // When the bar is itself the window, the title is left without a parent until its deferred
    // deletion.
    title->setParent(keeper != this ? keeper : nullptr);
    title->deleteLater();
}

void AICrumb::addSeparatorIfNeeded()
{
    // Called once after each added title, this keeps one separator fewer than titles: the first
    // title adds none, each later one adds one. Separator i stands between titles i and i + 1.
    if (m_titleList.size() > 1)
        m_separatorList.append(takeSeparator());
}

AICrumbSeparator *AICrumb::takeSeparator()
{
    return m_spareSeparators.isEmpty() ? new AICrumbSeparator(this) : m_spareSeparators.takeLast();
}

void AICrumb::discardSeparator(AICrumbSeparator *separator)
{
    if (m_spareSeparators.size() >= kSpares) {
        delete separator;
        return;
    }
    separator->hide();
    m_spareSeparators.append(separator);
}

void AICrumb::renumberFrom(int position)
{
    for (int i = position; i < m_titleList.size(); ++i)
        m_titleList.at(i)->setIndex(i);
}

// Appends to the titles already there and does not replace them; for a fresh path clearCrumbs()
// has to come first.
void AICrumb::setCrumbList(const QStringList &titles)
{
    for (const QString &text : titles) {
        createTitle(m_titleList.size(), text);
        addSeparatorIfNeeded();
    }
    layoutCrumbs(-1);
}

void AICrumb::appendCrumbs(const QStringList &titles)
{
    setCrumbList(titles);
}

void AICrumb::addCrumb(const QString &title)
{
    setCrumbList(QStringList{title});
}

// An index at or past the end appends and a negative one inserts in front: with three titles, 5
// gives position 3 and -2 gives position 0.
void AICrumb::insertCrumb(int index, const QString &title)
{
    if (index >= m_titleList.size()) {
        addCrumb(title);
        return;
    }
    index = std::max(index, 0);
    createTitle(index, title);
    renumberFrom(index);
    addSeparatorIfNeeded();
    layoutCrumbs(-1);
}

void AICrumb::insertCrumbs(int index, const QStringList &titles)
{
    if (index >= m_titleList.size()) {
        setCrumbList(titles);
        return;
    }
    int position = std::max(index, 0);
    // The position moves on with each title, so the order is kept: X and Y inserted at 1 into A, B
    // give A, X, B and then A, X, Y, B.
    for (const QString &text : titles) {
        createTitle(position, text);
        renumberFrom(position);
        addSeparatorIfNeeded();
        ++position;
    }
    layoutCrumbs(-1);
}

// Out-of-range indexes are clamped, not refused: with four titles, 9 removes the last one and -1
// the first.
void AICrumb::removeCrumb(int index)
{
    if (m_titleList.isEmpty())
        return;
    if (index < 0)
        index = 0;
    if (index >= m_titleList.size())
        index = m_titleList.size() - 1;
    discardTitle(m_titleList.takeAt(index));
    renumberFrom(index);
    if (!m_separatorList.isEmpty())
        discardSeparator(m_separatorList.takeLast());
    layoutCrumbs(-1);
}

void AICrumb::clearCrumbs()
{
    if (m_titleList.isEmpty())
        return;
    delete layout();
    if (m_pPopoverContent)
        delete m_pPopoverContent->layout();
    // Titles in the pop-over are moved to another parent here, so this has to come before the
    // content widget is deleted, which would otherwise take them along.
    for (AICrumbTitle *title : qAsConst(m_titleList))
        discardTitle(title);
    m_titleList.clear();
    for (AICrumbSeparator *separator : qAsConst(m_separatorList))
        discardSeparator(separator);
    m_separatorList.clear();
    // The content was created below the pop-over's widget, so it goes first and is deleted only
    // once. Ellipsis and pop-over are null from here on, and layoutCrumbs() creates them again
    // when titles have to be folded.
    delete m_pPopoverContent;
    m_pPopoverContent = nullptr;
    delete m_pPopover;
    m_pPopover = nullptr;
    delete m_pEllipsis;
    m_pEllipsis = nullptr;
    m_nCollapsedCount = 0;
}

QStringList AICrumb::crumbTexts() const
{
    QStringList texts;
    for (const AICrumbTitle *title : m_titleList)
        texts << title->text();
    return texts;
}

// Renames from the front and hides the titles beyond the new names: three names for five titles
// leave titles 3 and 4 in the list, hidden and with their old text. More names than titles change
// nothing.
void AICrumb::renameCrumbs(const QStringList &titles)
{
    if (titles.size() > m_titleList.size())
        return;
    for (int i = 0; i < titles.size(); ++i) {
        m_titleList.at(i)->setFullText(titles.at(i));
        m_titleList.at(i)->setText(titles.at(i));
    }
    layoutCrumbs(titles.size() - 1);
}

// Hides the titles behind index without removing them; a negative index shows all of them. The
// pop-over is closed when no folded title is left for it.
void AICrumb::showCrumbsUpTo(int index)
{
    if (index >= m_titleList.size())
        return;
    layoutCrumbs(index);
    if (m_pPopover && m_pPopover->isVisible() && m_nCollapsedCount == 0)
        m_pPopover->hide();
}

void AICrumb::setClickable(bool clickable)
{
    // Disconnecting before connecting keeps a single link when the bar is set clickable twice in a
    // row.
    if (m_bClickable && m_pEllipsis)
        disconnect(m_pEllipsis, &AICrumbEllipse::pressEllipse, this, &AICrumb::on_pressEllipse);
    m_bClickable = clickable;
    if (m_bClickable && m_pEllipsis)
        connect(m_pEllipsis, &AICrumbEllipse::pressEllipse, this, &AICrumb::on_pressEllipse);
}

void AICrumb::setEllipsisMode(bool on)
{
    setClickable(on);
    // The mode decides where folded titles go, so the row has to be rebuilt.
    layoutCrumbs(-1);
}

// Measures with the title's current font, so the style sheet must have been applied and polished
// before, as layoutCrumbs() does. The full text is kept in the title, and only the displayed text
// is shortened.
void AICrumb::fitTitle(AICrumbTitle *title)
{
    const QFontMetrics metrics(title->font());
    const QString full = title->fullText();
    const int width = metrics.horizontalAdvance(full);
    if (width > kMaxTitleWidth) {
        title->setFixedWidth(kMaxTitleWidth);
        title->setText(metrics.elidedText(full, Qt::ElideRight, kMaxTitleWidth));
        title->setToolTip(full);
    } else {
        title->setText(full);
        title->setFixedWidth(width);
    }
}

// Rebuilds the whole row. Titles up to lastShown are shown, and -1 shows all of them.
void AICrumb::layoutCrumbs(int lastShown)
{
    if (m_titleList.isEmpty())
        return;
    // A widget takes no second layout while it has one, so the old ones go first. Deleting a
    // layout leaves its widgets alive.
    delete layout();
    if (m_pPopoverContent)
        delete m_pPopoverContent->layout();

    // Every title starts again as a plain title of the bar, whatever the last pass did with it.
    // Those in the pop-over return to the bar, and since setParent() hides a widget, show() has to
    // follow it.
    for (int i = 0; i < m_titleList.size(); ++i) {
        AICrumbTitle *title = m_titleList.at(i);
        if (title->parentWidget() != this)
            title->setParent(this);
        title->show();
        if (i < m_separatorList.size())
            m_separatorList.at(i)->show();
        title->setTitleStyleSheet(barTitleStyle(height()), false);
        title->ensurePolished();
        fitTitle(title);
    }
    if (lastShown >= 0) {
        // The separator in front of a hidden title is hidden with it: with four titles and
        // lastShown 1, titles 2 and 3 and separators 1 and 2 disappear, while separator 0 stays.
        for (int i = lastShown + 1; i < m_titleList.size(); ++i) {
            m_titleList.at(i)->hide();
            if (i - 1 < m_separatorList.size())
                m_separatorList.at(i - 1)->hide();
        }
    }

    m_nCollapsedCount = 0;
    int contentWidth = 0;
    // isHidden() tells only whether a widget was hidden explicitly, so the sum is also right while
    // the bar itself is not on screen yet.
    for (const AICrumbTitle *title : qAsConst(m_titleList)) {
        if (!title->isHidden())
            contentWidth += title->sizeHint().width();
    }
    for (const AICrumbSeparator *separator : qAsConst(m_separatorList)) {
        if (!separator->isHidden())
            contentWidth += kSeparatorRoom;
    }

    if (contentWidth <= width()) {
        addFittingLayout();
        return;
    }

    int remaining = contentWidth;
    // Folds from title 1 onwards; title 0 stays in any case. For a bar of 500 px and five titles
    // of 120 px the content is 600 + 4 * 19 = 676. With 24 for the ellipsis that is too wide, so
    // one title is folded and 545 remains, then another and 414 remains; 414 + 24 fits, and titles
    // 1 and 2 are folded.
    while (remaining + kEllipsisRoom > width() && m_nCollapsedCount + 1 < m_titleList.size()) {
        remaining -= m_titleList.at(m_nCollapsedCount + 1)->sizeHint().width() + kCollapsedSeparatorRoom;
        ++m_nCollapsedCount;
    }
    if (!m_pEllipsis)
        createEllipsis();
    if (!m_pPopover)
        createPopover();
    if (m_bClickable && !m_pPopoverContent) {
        m_pPopoverContent = new QWidget(m_pPopover->GetSetUpUiWidget());
        m_pPopoverContent->setObjectName(QStringLiteral("crumbPopoverContent"));
    }
    buildCollapsedLayout(m_bClickable);
    m_pEllipsis->show();
}

void AICrumb::addFittingLayout()
{
    if (m_pEllipsis)
        m_pEllipsis->hide();
    auto *row = new QHBoxLayout(this);
    row->setSpacing(4);
    row->setContentsMargins(0, 0, 0, 0);
    // Hidden titles and separators are added too; a box layout gives them no room.
    for (int i = 0; i < m_titleList.size(); ++i) {
        row->addWidget(m_titleList.at(i));
        if (i < m_separatorList.size())
            row->addWidget(m_separatorList.at(i));
    }
    row->addStretch();
}

// Titles 1 to m_nCollapsedCount leave the row and the others stay. With five titles and two
// folded, the row holds title 0, separator 0, the ellipsis, separator 2, title 3, separator 3 and
// title 4, while separator 1 is hidden. The ellipsis must exist already.
void AICrumb::buildCollapsedLayout(bool intoPopover)
{
    if (intoPopover && !m_pPopoverContent)
        return;
    auto *row = new QHBoxLayout(this);
    row->setSpacing(4);
    row->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *column = nullptr;
    if (intoPopover) {
        column = new QVBoxLayout(m_pPopoverContent);
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
    }

    // The bar reads: first title, separator, ellipsis, separator, the rest.
    const int collapsed = m_nCollapsedCount;
    const int last = m_titleList.size() - 1;
    int rowWidth = 0;
    QStringList hiddenTexts;
    for (int i = 0; i < m_titleList.size(); ++i) {
        AICrumbTitle *title = m_titleList.at(i);
        if (i == 1)
            row->addWidget(m_pEllipsis);
        if (i == 0 || i > collapsed) {
            row->addWidget(title);
            if (i != last && i < m_separatorList.size())
                row->addWidget(m_separatorList.at(i));
            continue;
        }
        if (intoPopover) {
            title->setParent(m_pPopoverContent);
            title->setTitleStyleSheet(popoverRowStyle(), false);
            title->ensurePolished();
            // Undoes fitTitle(): a pop-over row shows the full text, and the fixed width from the
            // bar must not limit it.
            title->setText(title->fullText());
            title->setMinimumWidth(0);
            title->setMaximumWidth(QWIDGETSIZE_MAX);
            title->show();
            column->addWidget(title);
            rowWidth = std::max(rowWidth, title->sizeHint().width());
        } else {
            title->hide();
            hiddenTexts << title->fullText();
        }
        if (i < m_separatorList.size()) {
            if (i == collapsed)
                row->addWidget(m_separatorList.at(i));
            else
                m_separatorList.at(i)->hide();
        }
    }
    row->addStretch();

    if (!intoPopover) {
        m_pEllipsis->setToolTip(hiddenTexts.join(QLatin1Char('>')));
        return;
    }
    m_pPopover->SetContentWnd(m_pPopoverContent);
    // All rows get the width of the widest one, so that they react to the mouse over the whole
    // breadth of the pop-over. This has to wait until every row has been measured.
    rowWidth = std::max(rowWidth, kMinPopoverWidth);
    for (int i = 1; i <= collapsed; ++i)
        m_titleList.at(i)->setFixedWidth(rowWidth);
    m_pPopover->setFixedSize(rowWidth, kPopoverRowHeight * collapsed);
}

// Folded titles in the pop-over are not hidden in this sense and count as shown; those listed in
// the tooltip do not.
int AICrumb::lastShownIndex() const
{
    for (int i = m_titleList.size() - 1; i >= 0; --i) {
        if (!m_titleList.at(i)->isHidden())
            return i;
    }
    return -1;
}

// Whether a title in the bar takes underline and press style. With five titles and two folded
// these are 0 and 3: 1 and 2 are folded, and 4 is the last. A single title reacts, being the
// first.
bool AICrumb::isReacting(int index) const
{
    return index == 0 || (index > m_nCollapsedCount && index != m_titleList.size() - 1);
}

bool AICrumb::isMouseOver(QWidget *widget) const
{
    return widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
}

// A folded title skips the styling but still closes the pop-over and is selected. The last title
// of the list is the current place and emits no selection.
void AICrumb::on_PressNode(int nIndex)
{
    if (!m_bClickable || m_titleList.isEmpty())
        return;
    const int lastShown = lastShownIndex();
    if (isReacting(nIndex)) {
        if (nIndex != lastShown) {
            m_titleList.at(nIndex)->setTitleStyleSheet(kCurrentStyle, true);
            emit sig_drawUnderline(true, nIndex, true);
        } else {
            emit sig_drawUnderline(false, nIndex, false);
        }
    }
    if (m_pPopover)
        m_pPopover->hide();
    // Last: an owner may delete the bar from its selection slot.
    if (nIndex >= 0 && nIndex != m_titleList.size() - 1)
        emit sig_nodeSelected(nIndex);
}

void AICrumb::on_ReleaseNode(int nIndex)
{
    if (!m_bClickable || m_titleList.isEmpty() || !isReacting(nIndex) || nIndex >= m_titleList.size())
        return;
    AICrumbTitle *title = m_titleList.at(nIndex);
    title->setTitleStyleSheet(kNormalStyle, false);
    const int lastShown = lastShownIndex();
    // The mouse may have been dragged off the title before the release, so the underline follows
    // the cursor's present position.
    if (isMouseOver(title))
        emit sig_drawUnderline(nIndex != lastShown, nIndex, false);
    else
        emit sig_drawUnderline(false, nIndex, nIndex == m_titleList.size() - 1);
    // The repaint lets paintEvent() give the last shown title its current style again if the
    // normal style above has just replaced it.
    update();
}

void AICrumb::on_EnterNode(int nIndex)
{
    if (!m_bClickable || m_titleList.isEmpty() || !isReacting(nIndex))
        return;
    emit sig_drawUnderline(nIndex != lastShownIndex(), nIndex, false);
    update();
}

void AICrumb::on_LeaveNode(int nIndex)
{
    if (!m_bClickable || m_titleList.isEmpty())
        return;
    // Folded titles are left out, but unlike in isReacting() the last title passes, so its
    // underline is reset as well.
    if (nIndex != 0 && nIndex <= m_nCollapsedCount)
        return;
    emit sig_drawUnderline(false, nIndex, nIndex == m_titleList.size() - 1);
    update();
}

void AICrumb::on_enterEllipse()
{
    if (!m_pPopover || !m_pEllipsis || m_pPopover->isVisible())
        return;
    const QPoint origin = m_pEllipsis->mapToGlobal(QPoint(0, 0));
    // Centres the pop-over above the ellipsis with a gap of 2 px: an ellipsis 24 px wide at x =
    // 100 and a pop-over of 120 px give x = 100 - 96 / 2 = 52.
    m_pPopover->move(origin.x() - (m_pPopover->width() - m_pEllipsis->width()) / 2,
                     origin.y() - m_pPopover->height() - 2);
    m_pPopover->show();
}

void AICrumb::on_leaveEllipse()
{
    if (m_pPopover && m_pPopover->isVisible())
        m_pPopover->hide();
}

void AICrumb::on_pressEllipse()
{
    if (!m_pPopover || !m_pEllipsis)
        return;
    // A press 4 ms after the hide is ignored; from 10 ms on it opens the pop-over again.
    if (m_lastPopoverHideTime.isValid()
        && m_lastPopoverHideTime.msecsTo(m_clock()) < kReopenGuardMs)
        return;
    m_pPopover->setTargetRect(QRect(m_pEllipsis->mapToGlobal(QPoint(0, 0)), m_pEllipsis->size()));
    m_pPopover->show();
}

// Only watches: events go on to the base class and are not swallowed. The release sent to the
// ellipsis passes through this filter a second time, but with the ellipsis as the watched object,
// so it is not forwarded again.
bool AICrumb::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pPopover && watched == m_pPopover) {
        if (event->type() == QEvent::Hide)
            m_lastPopoverHideTime = m_clock();
        else if (event->type() == QEvent::MouseButtonRelease && m_pEllipsis)
            QCoreApplication::sendEvent(m_pEllipsis, event);
    }
    return QFrame::eventFilter(watched, event);
}

void AICrumb::paintEvent(QPaintEvent *event)
{
    const int titles = m_titleList.size();
    // When all titles but the first are folded, the last one is not in the bar and no title is
    // marked as current. The isCurrentStyled() test below keeps each paint from setting the same
    // style again.
    if (titles > 1 && m_nCollapsedCount < titles - 1) {
        const int lastShown = lastShownIndex();
        if (lastShown >= 0 && !m_titleList.at(lastShown)->isCurrentStyled())
            m_titleList.at(lastShown)->setTitleStyleSheet(kCurrentStyle, true);
    }
    QFrame::paintEvent(event);
}

void AICrumb::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Width decides how many titles fit and height goes into the title style, so both need a
    // rebuild. Titles hidden by showCrumbsUpTo() are shown again by the -1.
    layoutCrumbs(-1);
}
