#pragma once

#include "CalibInfo.h"
#include "FrameTargetMap.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

class TargetModel;

// One snapshot of an undoable change: a target model, the targets of several
// frames, a tag page or the ID changes of a renumbering. Valid when it holds
// what it was made from; the history refuses invalid snapshots.
class HistoryData
{
public:
    // Empty; valid when valid is true (a change whose other side is nothing).
    explicit HistoryData(bool valid = false);
    // Takes over the model; valid when there is one.
    explicit HistoryData(TargetModel *model);
    // Takes over the frame targets; valid when there are any.
    explicit HistoryData(FrameTargetMap &&frameTargets);
    // A copy of page in the slot of pageKind (1 main tag page, 2 frame tag
    // page); valid for those two kinds.
    HistoryData(int pageKind, const Brannock::clsPropertyPage &page);
    // Takes over the ID changes; valid when there are any.
    explicit HistoryData(TargetIDChangeMap &&idChanges);
    ~HistoryData();

    HistoryData(const HistoryData &) = delete;
    HistoryData &operator=(const HistoryData &) = delete;

    // A deep copy of source; its models are cloned from the pool.
    void CopyFrom(const HistoryData &source);

    bool valid = false;
    int pageKind = -1;
    Brannock::clsPropertyPage mainTagPage;
    Brannock::clsPropertyPage frameTagPage;
    QMap<QString, Brannock::clsRule> frameRules;
    FrameTargetMap frameTargets;
    TargetIDChangeMap idChanges;
    // Owned; they go back to the target model pool with the snapshot.
    QList<TargetModel *> targetModels;

private:
    void releaseModels();
};

// One described change: which window and media file it belongs to, what
// kind of change it was and its two snapshots (kinds below).
//   0 target added       first: empty            second: the new model
//   1 target deleted     first: the model        second: frame targets taken
//                                                from later frames, or empty
//   2-7, 11 shape changed first: model before    second: model after
//   8 main tag page      first/second: page (kind 1) before/after
//   9 frame tag page     first/second: page (kind 2) before/after
//   10 several frames    first/second: frame targets before/after
//   12 ID change         first: the ID changes   second: empty
// Kinds above 12 (23: not described yet) are stepped over.
class HistoryInfo : public QObject
{
public:
    HistoryInfo() = default;
    ~HistoryInfo() override;

    void SetInfo(int kind, int mode, const QString &text, int windowIndex);
    // Takes over both snapshots. Only when both are present and valid do they
    // replace the entry's; otherwise both are freed and false is returned.
    bool SetSnapshots(HistoryData *first, HistoryData *second);
    // A deep copy of source (texts, kind and both snapshots).
    void CopyFrom(const HistoryInfo &source);

    QString GetText() const { return m_text; }
    int GetWindowIndex() const { return m_windowIndex; }
    int GetMode() const { return m_mode; }
    int GetKind() const { return m_kind; }
    HistoryData *GetFirst() const { return m_first; }
    HistoryData *GetSecond() const { return m_second; }

private:
    QString m_text;
    int m_windowIndex = -1;
    int m_mode = 1;
    int m_kind = 23;
    HistoryData *m_first = nullptr;
    HistoryData *m_second = nullptr;
};

// The changes of one canvas window, oldest first, at most MaxEntries. The
// position counts the entries in effect: those before it can be undone,
// those from it on redone.
class HistoryList
{
public:
    static constexpr int MaxEntries = 30;

    ~HistoryList();

    // A new change: drops the undone tail, appends, and drops the oldest
    // entry beyond MaxEntries. Dropped entries go back to the free pool.
    void Push(HistoryInfo *entry);
    // Copy the entry to undo (redo) into out and move the position.
    bool Undo(HistoryInfo *out);
    bool Redo(HistoryInfo *out);
    // Every entry back to the free pool; position 0.
    void Release();

    int Position() const { return m_position; }
    const QList<HistoryInfo *> &Entries() const { return m_entries; }

private:
    int m_position = 0;
    QList<HistoryInfo *> m_entries;
};

// The tool's undo and redo memory: one HistoryList per canvas window and a
// free pool of entries that are recycled instead of deleted. Lock order: the
// list lock before the pool lock, and before the target model pool's lock.
class History : public QObject
{
public:
    // Window indices above this have no undo or redo.
    static constexpr int MaxWindowIndex = 16;

    static History *GetInstance();

    // An entry from the free pool as it was left, or a new one.
    HistoryInfo *AcquireInfo();
    // Takes the entry into the free pool; false for none.
    bool RecycleInfo(HistoryInfo *entry);
    // Pushes the entry onto its window's list; false for none.
    bool AddInfo(HistoryInfo *entry);
    // Copies the entry to undo (redo) of the window into out.
    bool Undo(int windowIndex, HistoryInfo *out);
    bool Redo(int windowIndex, HistoryInfo *out);
    // Empties the history of every window.
    void Clear();

    // For checks: the position and size of a window's list (-1 without one)
    // and the entries in the free pool.
    int Position(int windowIndex) const;
    int EntryCount(int windowIndex) const;
    int FreeCount() const;

private:
    History() = default;
    ~History() override;

    mutable QMutex m_listLock;
    mutable QMutex m_poolLock;
    QMap<int, HistoryList *> m_lists;
    QList<HistoryInfo *> m_free;
};
