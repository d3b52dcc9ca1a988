#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

class CAIPagingCtrl;
namespace Lumafold {
class CGoPagingCtrl;
}

// The paging bar under a table that shows one page of a list kept in memory:
// either bar the data set pages use, behind the two things the list needs.
class PagedListBar
{
public:
    PagedListBar() = default;
    explicit PagedListBar(CAIPagingCtrl *bar) : m_aiBar(bar) {}
    explicit PagedListBar(Lumafold::CGoPagingCtrl *bar) : m_goBar(bar) {}

    int pageSize() const;
    // A new list of count entries: the bar shows the count with the page
    // sizes 10, 20, 30, 40 and stands on page 0. Neither change is reported,
    // so the list draws its first page once, itself.
    void restart(int count);
    // Back to page 0 without reporting it.
    void toFirstPage();

private:
    CAIPagingCtrl *m_aiBar = nullptr;
    Lumafold::CGoPagingCtrl *m_goBar = nullptr;
};

// Calls fill(entry) for the entries start to end - 1 of rows, as far as rows goes.
template <typename Entry, typename Fill>
void fillPage(int start, int end, const std::vector<Entry> &rows, Fill fill)
{
    const int size = static_cast<int>(rows.size());
    if (start > size)
        return;
    end = std::min(end, size);
    for (int i = start; i < end; ++i)
        fill(rows[static_cast<size_t>(i)]);
}

// A list shown a page at a time: the whole list as loaded, the entries a
// search keeps, and the page arithmetic between them and the bar. Every new
// list, search and end of a search starts again on page 0 of the bar, so
// that bar and table always show the same page. While no search is active
// the shown list is the whole list itself, not a copy of it: a list of some
// thousand entries arrives on the GUI thread.
template <typename Entry>
class PagedList
{
public:
    // Draws the entries start to end - 1 of rows (end already cut to the
    // list); rows is the shown list. Called with (0, 0, empty) for an empty
    // list, so that the table still gets its header.
    using ShowRows = std::function<void(int start, int end, const std::vector<Entry> &rows)>;

    // Without a bar until one is assigned: pages are then empty.
    PagedList() = default;
    template <typename Bar>
    PagedList(Bar *bar, ShowRows showRows) : m_bar(bar), m_showRows(std::move(showRows))
    {
    }
    // Pages drawn by a member function of the page that owns the list.
    template <typename Bar, typename Owner>
    PagedList(Bar *bar, Owner *owner, void (Owner::*show)(int, int, const std::vector<Entry> &))
        : PagedList(bar, [owner, show](int start, int end, const std::vector<Entry> &rows) {
              (owner->*show)(start, end, rows);
          })
    {
    }

    // A load or reload: every entry is shown, from the first page.
    void setEntries(std::vector<Entry> entries)
    {
        m_all = std::move(entries);
        showAll();
    }
    // A new whole list for the searches to come, while the pages go on
    // showing the entries shown now (until a search, its end or a new list).
    void replaceEntries(std::vector<Entry> entries)
    {
        if (m_shownIsAll) {
            m_shown = std::move(m_all);
            m_shownIsAll = false;
        }
        m_all = std::move(entries);
    }
    // A search: only the kept entries are shown, from the first page.
    void showOnly(std::vector<Entry> kept)
    {
        m_shown = std::move(kept);
        m_shownIsAll = false;
        restart();
    }
    // The end of a search: every entry again, from the first page.
    void showAll()
    {
        m_shown.clear();
        m_shownIsAll = true;
        restart();
    }
    // Forgets both lists; the bar and the table stay as they are.
    void clear()
    {
        m_all.clear();
        m_shown.clear();
        m_shownIsAll = true;
    }

    // The whole list, and the entries the current search keeps (the whole
    // list itself while no search is active: a change to an entry must then
    // be made once, see eachList). Changes made here show on the next page
    // drawn.
    std::vector<Entry> &entries() { return m_all; }
    const std::vector<Entry> &entries() const { return m_all; }
    std::vector<Entry> &shownEntries() { return m_shownIsAll ? m_all : m_shown; }
    const std::vector<Entry> &shownEntries() const { return m_shownIsAll ? m_all : m_shown; }
    // Calls visit(list) for the whole list and, when it is another one, the
    // shown list: a change to an entry reaches every page once.
    template <typename Visit>
    void eachList(Visit visit)
    {
        visit(m_all);
        if (!m_shownIsAll)
            visit(m_shown);
    }

    // The bar's page size changed: the first page again.
    void pageSizeChanged()
    {
        if (shownEntries().empty())
            return;
        m_bar.toFirstPage();
        show(0);
    }
    // The bar moved to page (0-based): that page, unless it would start
    // past the end of the shown list.
    void pageChanged(int page)
    {
        if (shownEntries().empty())
            return;
        const int start = page * m_bar.pageSize();
        if (start > static_cast<int>(shownEntries().size()))
            return;
        show(start);
    }

private:
    void restart()
    {
        m_bar.restart(static_cast<int>(shownEntries().size()));
        show(0);
    }
    void show(int start)
    {
        if (!m_showRows)
            return;
        const std::vector<Entry> &shown = shownEntries();
        const int end = std::min(start + m_bar.pageSize(), static_cast<int>(shown.size()));
        m_showRows(start, std::max(end, start), shown);
    }

    PagedListBar m_bar;
    ShowRows m_showRows;
    std::vector<Entry> m_all;
    // Empty while m_shownIsAll.
    std::vector<Entry> m_shown;
    bool m_shownIsAll = true;
};
