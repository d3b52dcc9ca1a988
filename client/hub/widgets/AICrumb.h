#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QStringList>

#include <functional>

class AICrumbEllipse;
class AICrumbSeparator;
class AICrumbTitle;

namespace Lumafold {
class CPopoverDialog;
}

// The breadcrumb bar at the top of a workspace: the navigation path as titles
// with an arrow between neighbours, the last title being the page shown.
// Pressing an earlier title reports its index; the owner goes back and
// removes the titles behind it. Titles that do not fit collapse from the
// second one on behind an ellipsis button that opens a pop-over listing them
// (or, when the bar is not clickable, names them in its tool tip).
class AICrumb : public QFrame
{
    Q_OBJECT

public:
    // Longest shown title; a wider one is elided and keeps its text as tool tip.
    static constexpr int kMaxTitleWidth = 192;
    // Narrowest row of the collapsed titles' pop-over, and a row's height.
    static constexpr int kMinPopoverWidth = 120;
    static constexpr int kPopoverRowHeight = 32;

    explicit AICrumb(QWidget *parent = nullptr);

    void setCrumbList(const QStringList &titles);
    void appendCrumbs(const QStringList &titles);
    void addCrumb(const QString &title);
    void insertCrumb(int index, const QString &title);
    void insertCrumbs(int index, const QStringList &titles);
    // A negative index removes the first title, one past the end the last.
    void removeCrumb(int index);
    void clearCrumbs();
    int count() const { return m_titleList.size(); }
    QStringList crumbTexts() const;
    void renameCrumbs(const QStringList &titles);
    void showCrumbsUpTo(int index);
    void setClickable(bool clickable);
    bool isClickable() const { return m_bClickable; }

    // Names other screens use for the same operations.
    void removeNode(int index) { removeCrumb(index); }
    void setCurrentNode(int index) { removeCrumb(index); }
    void relayout() { clearCrumbs(); }
    // Also lays the bar out again, as the screens that use it expect.
    void setEllipsisMode(bool on);

    // Where the bar reads the time when it guards the pop-over against
    // reopening; the wall clock unless replaced (tests step it by hand).
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    int collapsedCount() const { return m_nCollapsedCount; }
    AICrumbTitle *title(int index) const { return m_titleList.value(index); }
    AICrumbEllipse *ellipsis() const { return m_pEllipsis; }
    Lumafold::CPopoverDialog *popover() const { return m_pPopover; }

signals:
    void sig_nodeSelected(int nIndex);
    void sig_drawUnderline(bool bDraw, int nIndex, bool bDrawLastTitle);

protected slots:
    void on_PressNode(int nIndex);
    void on_ReleaseNode(int nIndex);
    void on_EnterNode(int nIndex);
    void on_LeaveNode(int nIndex);
    void on_enterEllipse();
    void on_leaveEllipse();
    void on_pressEllipse();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AICrumbTitle *createTitle(int index, const QString &text);
    void connectTitle(AICrumbTitle *title, bool on);
    void discardTitle(AICrumbTitle *title);
    AICrumbSeparator *takeSeparator();
    void discardSeparator(AICrumbSeparator *separator);
    void renumberFrom(int position);
    void addSeparatorIfNeeded();
    void createEllipsis();
    void createPopover();
    void fitTitle(AICrumbTitle *title);
    void layoutCrumbs(int lastShown);
    // The bar with the collapsed titles moved into the pop-over (clickable)
    // or hidden and named in the ellipsis button's tool tip.
    void buildCollapsedLayout(bool intoPopover);
    void addFittingLayout();
    bool isReacting(int index) const;
    int lastShownIndex() const;
    bool isMouseOver(QWidget *widget) const;

    bool m_bClickable = true;
    QList<AICrumbTitle *> m_titleList;
    QList<AICrumbSeparator *> m_separatorList;
    // Titles and separators taken out of the bar, hidden, for the next ones:
    // each page opened and left again would otherwise make, style and
    // delete its own.
    QList<AICrumbTitle *> m_spareTitles;
    QList<AICrumbSeparator *> m_spareSeparators;
    AICrumbEllipse *m_pEllipsis = nullptr;
    int m_nCollapsedCount = 0;
    Lumafold::CPopoverDialog *m_pPopover = nullptr;
    QWidget *m_pPopoverContent = nullptr;
    QDateTime m_lastPopoverHideTime;
    Clock m_clock = [] { return QDateTime::currentDateTime(); };
};
