#pragma once

#include "CalibInfo.h"
#include "FrameTargetMap.h"
#include "MRKEditSDK.h"
#include "TargetInfo.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <atomic>

class CalibInfoManager;
class HistoryData;
class HistoryInfo;
class TargetModel;

// The targets of the frame one canvas window shows, as target models: which
// drawing-engine shape belongs to which target, the window's selection (kept
// by target ID across frames), its display filter and its ID counter. Fills
// itself from a stored frame, writes the frame back, and carries out the
// target edits of the window, each described in the undo history.
//
// Not locked: the window must not let two calls on one control overlap.
class TargetModelControl : public QObject
{
public:
    // store: the annotation store the edits reach into; the tool's own when
    // none is given.
    explicit TargetModelControl(CalibInfoManager *store = nullptr);
    ~TargetModelControl() override;

    // ---- Frame and display ---------------------------------------------------
    // Builds the models of a frame; false for none or while models are held.
    bool LoadFrameInfo(const Brannock::clsFrameInfo *frame);
    // Every model back to the pool; the selected IDs stay for the next frame.
    bool ClearModels();
    // Writes the targets into the frame's mapTargets; an entry already there
    // is kept and the clash logged.
    bool ConvetToFrameInfo(Brannock::clsFrameInfo *frame);
    // The shapes to draw: all (show all) or the selected ones, by ID.
    QList<MRK_SHAPE_INFO *> &GetShapeInfoList();
    // The frame's target table; null for a picture size below 1.
    TargetListInfoPtr BuildTargetListInfo(int width, int height);

    void RefreshSelection();
    bool UpdateSelection(const QList<MRK_SHAPE_INFO *> &shapes);
    bool UpdateShapes(const QList<MRK_SHAPE_INFO *> &shapes);
    bool SelectOnly(int targetID);
    void SelectNext();
    QList<TargetModel *> &GetSelectedTargets(QList<TargetModel *> &models) const;
    Brannock::clsTarget *GetFirstSelectedTarget();
    int GetSelectedTargetID() const;
    bool HasSingleSelection() const;
    int GetTargetIDByShapeID(int shapeID) const;
    MRK_SHAPE_INFO *GetTargetShapeInfo(int targetID);
    // False with the incomplete targets' IDs, comma separated, in text.
    bool AreAllTargetsComplete(QString &text) const;

    bool SetSelectMode(int mode);
    bool SetShowAll(bool showAll);
    void ShowAllTargets() { m_showAll = true; }
    bool IsShowAll() const { return m_showAll; }
    bool LockUnselected(bool lock);
    bool IsUnselectedLocked() const { return m_unselectedLocked; }
    void RestoreSelection();
    int GetMaxID() const { return m_idCounter.load(); }
    void SetMaxID(int id);
    int GetModelCount() const { return m_models.size(); }

    // ---- Edits ----------------------------------------------------------------
    // A drawn shape becomes a new target. A model the new ID displaces from
    // the frame is handed back through displaced (the caller's from then on).
    TargetInfoPtr AddNewTarget(MRK_SHAPE_INFO &shape, const Brannock::clsPropertyPage *page, int width,
                               int height, HistoryInfo *entry, TargetModel *&displaced);
    // A changed shape updates its target; labelChanged is set when the label
    // was rebuilt (the box reached its class's minimum size).
    TargetInfoPtr UpdateTarget(MRK_SHAPE_INFO &shape, int width, int height, HistoryInfo *entry,
                               bool &labelChanged);
    // A deleted shape's model, now the caller's; none for a shape not held.
    TargetModel *TakeModelByShape(const MRK_SHAPE_INFO &shape);
    bool RemoveTarget(int targetID);
    // Stores the model (handed over) as the only selected one; a model it
    // displaces goes back to the pool.
    bool AddSelectedModel(TargetModel *model);
    // Copies the page and shape of model into the stored model of its ID.
    bool RestoreModel(const TargetModel *model);
    bool SetTargetPropertyPage(int targetID, const Brannock::clsPropertyPage *page);
    // Gives the selected targets the class and tags of page, here and, as the
    // settings say, in other frames of the file; one history entry each.
    bool ApplyPropertyPage(const QString &mediaPath, int channelID, const QString &frameText, int width,
                           int height, const Brannock::clsPropertyPage *page,
                           const QPair<QString, QString> *tagReference, QList<TargetInfoPtr> &changed);
    // Writes the selected targets into all later frames of the file.
    bool InheritTargetNew(const QString &mediaPath, int channelID, const QString &frameText);
    bool CopyTargetModel(QList<TargetModel *> &clipboard) const;
    bool PasteTargetModel(const QList<TargetModel *> *clipboard);
    QString CheckIDInLaterFrames(const QString &mediaPath, int channelID, const QString &frameText);
    QString CheckGivenIDInLaterFrames(const QString &mediaPath, int channelID, const QString &frameText,
                                      int targetID);

    // A shape's bounding box in normalised coordinates (empty without
    // vertices), and its sizes in pixels of a picture of width x height.
    static QSizeF ShapeBox(const MRK_SHAPE_INFO &shape);
    static QSize ShapePixelSize(const MRK_SHAPE_INFO &shape, int width, int height);

private:
    void selectExactly(int targetID);
    QString laterFramesHint(const QString &mediaPath, int channelID, const QString &frameText, int targetID);
    void addHistory(HistoryInfo *entry, HistoryData *first, HistoryData *second);

    CalibInfoManager *m_store;
    int m_selectMode = 0;
    std::atomic<int> m_idCounter{0};
    bool m_showAll = true;
    bool m_unselectedLocked = false;
    QSet<int> m_selectedIDs;
    QSet<int> m_savedIDs;
    QSet<QString> m_selectedPageNames;
    QMap<int, int> m_shapeMap;
    QMap<int, TargetModel *> m_models;
    QMap<int, TargetModel *> m_selectedModels;
    QList<MRK_SHAPE_INFO *> m_shapeList;
};
