/*
 * Keeps the undoable changes of each canvas window and copies one out on request. An entry comes
 * from the free pool, is filled through SetInfo and SetSnapshots, and goes to AddInfo, which
 * stores the pointer itself in the window's list. Undo and Redo hand out deep copies made under
 * the list lock, so a later Push can recycle the stored entry without touching what the caller
 * holds. Entries that leave a list return to the free pool together with their snapshots.
 */
#include "History.h"

#include "TargetModel.h"

#include <atomic>
#include <new>
#include <utility>

namespace {
std::atomic<History *> historyInstance{nullptr};
}

HistoryData::HistoryData(bool isValid)
    : valid(isValid)
{
}

HistoryData::HistoryData(TargetModel *model)
    : valid(model != nullptr)
{
    if (model)
        targetModels.append(model);
}

HistoryData::HistoryData(FrameTargetMap &&targets)
    : frameTargets(std::move(targets))
{
    valid = !frameTargets.isEmpty();
}

HistoryData::HistoryData(int kind, const Brannock::clsPropertyPage &page)
    : valid(kind == 1 || kind == 2)
    , pageKind(kind)
{
    if (kind == 1)
        mainTagPage = page;
    else if (kind == 2)
        frameTagPage = page;
}

HistoryData::HistoryData(TargetIDChangeMap &&changes)
    : idChanges(std::move(changes))
{
    valid = !idChanges.isEmpty();
}

HistoryData::~HistoryData()
{
    releaseModels();
}

void HistoryData::releaseModels()
{
    if (targetModels.isEmpty())
        return;
    TargetModelManager *pool = TargetModelManager::GetInstance();
    for (TargetModel *model : std::as_const(targetModels))
        pool->Release(model);
    targetModels.clear();
}

void HistoryData::CopyFrom(const HistoryData &source)
{
    valid = source.valid;
    pageKind = source.pageKind;
    mainTagPage = source.mainTagPage;
    frameTagPage = source.frameTagPage;
    frameRules = source.frameRules;
    frameTargets = source.frameTargets;
    idChanges = source.idChanges;
    // The models go back to the pool rather than being deleted, so the pool
    // keeps a flat count however often entries are copied out.
    releaseModels();
    // The release above comes first, so Clone can draw on the models this snapshot has just given
    // back.
    for (TargetModel *model : source.targetModels) {
        if (!model)
            continue;
        if (TargetModel *copy = model->Clone())
            targetModels.append(copy);
    }
}

HistoryInfo::~HistoryInfo()
{
    delete m_second;
    delete m_first;
}

void HistoryInfo::SetInfo(int kind, int mode, const QString &text, int windowIndex)
{
    m_kind = kind;
    m_mode = mode;
    m_text = text;
    m_windowIndex = windowIndex;
}

// A refusal leaves the entry's former snapshots in place; in a recycled entry those still belong
// to its earlier change.
bool HistoryInfo::SetSnapshots(HistoryData *first, HistoryData *second)
{
    if (first && second && first->valid && second->valid) {
        delete m_second;
        delete m_first;
        m_first = first;
        m_second = second;
        return true;
    }
    delete first;
    delete second;
    return false;
}

void HistoryInfo::CopyFrom(const HistoryInfo &source)
{
    m_text = source.m_text;
    m_windowIndex = source.m_windowIndex;
    m_mode = source.m_mode;
    m_kind = source.m_kind;
    auto copySnapshot = [](HistoryData *&mine, const HistoryData *theirs) {
        if (!theirs) {
            delete mine;
            mine = nullptr;
            return;
        }
        // An existing snapshot object is overwritten rather than replaced, so repeated Undo calls
        // into one out entry can reuse it.
        if (!mine)
            mine = new HistoryData(false);
        mine->CopyFrom(*theirs);
    };
    copySnapshot(m_first, source.m_first);
    copySnapshot(m_second, source.m_second);
}

HistoryList::~HistoryList()
{
    Release();
}

void HistoryList::Push(HistoryInfo *entry)
{
    History *history = History::GetInstance();
    // An out-of-range position is set to the end, which keeps every entry. Otherwise the undone
    // tail goes first: with 5 entries and position 3, the last two are recycled, the new one
    // becomes the fourth and the position moves to 4.
    if (m_position < 0 || m_position > m_entries.size()) {
        m_position = m_entries.size();
    } else {
        while (m_entries.size() > m_position)
            history->RecycleInfo(m_entries.takeLast());
    }
    m_entries.append(entry);
    // At the limit the position stays put: entry 31 is appended, the oldest leaves, and position
    // 30 equals the size again.
    if (m_entries.size() <= MaxEntries)
        ++m_position;
    else
        history->RecycleInfo(m_entries.takeFirst());
}

bool HistoryList::Undo(HistoryInfo *out)
{
    if (!out || m_position <= 0 || m_position > m_entries.size())
        return false;
    // Position 3 undoes index 2 and moves to 2, where Redo finds the same entry. Which of its two
    // snapshots to apply is left to the caller.
    out->CopyFrom(*m_entries.at(m_position - 1));
    --m_position;
    return true;
}

bool HistoryList::Redo(HistoryInfo *out)
{
    if (!out || m_position < 0 || m_position >= m_entries.size())
        return false;
    out->CopyFrom(*m_entries.at(m_position));
    ++m_position;
    return true;
}

void HistoryList::Release()
{
    History *history = History::GetInstance();
    for (HistoryInfo *entry : std::as_const(m_entries))
        history->RecycleInfo(entry);
    m_entries.clear();
    m_position = 0;
}

History *History::GetInstance()
{
    History *instance = historyInstance.load();
    if (instance)
        return instance;
    History *made = new History;
    History *expected = nullptr;
    if (!historyInstance.compare_exchange_strong(expected, made)) {
        delete made; // another thread published first
        return expected;
    }
    return made;
}

History::~History()
{
    // Clear must run before the pool lock is taken: it recycles entries, and RecycleInfo locks the
    // same non-recursive mutex.
    Clear();
    QMutexLocker lock(&m_poolLock);
    qDeleteAll(m_free);
    m_free.clear();
}

HistoryInfo *History::AcquireInfo()
{
    QMutexLocker lock(&m_poolLock);
    if (m_free.isEmpty())
        return new (std::nothrow) HistoryInfo;
    return m_free.takeFirst();
}

// The entry keeps its snapshots while it is idle. It must be recycled once only: the list is not
// checked for duplicates, and AcquireInfo would hand the same entry out twice.
bool History::RecycleInfo(HistoryInfo *entry)
{
    if (!entry)
        return false;
    QMutexLocker lock(&m_poolLock);
    m_free.append(entry);
    return true;
}

bool History::AddInfo(HistoryInfo *entry)
{
    if (!entry)
        return false;
    QMutexLocker lock(&m_listLock);
    // The window index is the map key, so SetInfo has to come before AddInfo. Operator [] adds a
    // null slot for a new window; if no list can be made, the slot is removed again because Clear
    // calls Release on each stored list. The entry then still belongs to the caller.
    HistoryList *&list = m_lists[entry->GetWindowIndex()];
    if (!list) {
        list = new (std::nothrow) HistoryList;
        if (!list) {
            m_lists.remove(entry->GetWindowIndex());
            return false;
        }
    }
    list->Push(entry);
    return true;
}

bool History::Undo(int windowIndex, HistoryInfo *out)
{
    if (windowIndex > MaxWindowIndex)
        return false;
    QMutexLocker lock(&m_listLock);
    HistoryList *list = m_lists.value(windowIndex, nullptr);
    return list && list->Undo(out);
}

bool History::Redo(int windowIndex, HistoryInfo *out)
{
    if (windowIndex > MaxWindowIndex)
        return false;
    QMutexLocker lock(&m_listLock);
    HistoryList *list = m_lists.value(windowIndex, nullptr);
    return list && list->Redo(out);
}

void History::Clear()
{
    QMutexLocker lock(&m_listLock);
    for (HistoryList *list : std::as_const(m_lists)) {
        list->Release();
        delete list;
    }
    m_lists.clear();
}

int History::Position(int windowIndex) const
{
    QMutexLocker lock(&m_listLock);
    const HistoryList *list = m_lists.value(windowIndex, nullptr);
    return list ? list->Position() : -1;
}

int History::EntryCount(int windowIndex) const
{
    QMutexLocker lock(&m_listLock);
    const HistoryList *list = m_lists.value(windowIndex, nullptr);
    return list ? list->Entries().size() : -1;
}

int History::FreeCount() const
{
    QMutexLocker lock(&m_poolLock);
    return m_free.size();
}
