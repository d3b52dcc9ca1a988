#pragma once

#include "ModelDefine.h"

#include <vector>

class QComboBox;
class QString;
class QVariant;

namespace Lumafold {
class CSearchComboBox;
}

// The model and version boxes of the export, publish and authorization
// pages. A model entry carries the model's id and a version entry the
// version's id, so that two models or versions of one name stay apart and
// a page acts only on the entry the user chose, never on a record of an
// earlier choice.
class ModelChoice
{
public:
    // Item data roles: the model id on a model entry; the version text (as
    // the pages have always kept it) and the version id on a version entry.
    static constexpr int ModelIdRole = Qt::UserRole;
    static constexpr int VersionTextRole = Qt::UserRole;
    static constexpr int VersionIdRole = Qt::UserRole + 1;
    // The entry's text without the state in brackets.
    static constexpr int BaseTextRole = Qt::UserRole + 2;

    // The cloud service and the high-precision cloud service.
    static bool isCloudTarget(int platform) { return platform == 1 || platform == 6; }

    // Initialising, training or finished: neither stopped nor failed.
    static bool isLive(const _ModelVerInfo_ &version)
    {
        return version.trainState == TRAIN_STATE_INIT || version.trainState == TRAIN_STATE_TRAINING
               || version.trainState == TRAIN_STATE_FINISHED;
    }

    // One entry per model, the name as its text; no entry chosen afterwards.
    static void fillModels(QComboBox *box, const std::vector<_ModelInfo_> &models);
    // As above for a searchable box, whose empty text then says why there is
    // nothing to choose (`emptyReason`) or asks the user to choose.
    static void fillModels(Lumafold::CSearchComboBox *box, const std::vector<_ModelInfo_> &models,
                           const QString &emptyReason);
    // The entry the box's text names: the current entry when its text is the
    // box's text, else the first entry with exactly that text; -1 when the
    // text names none (an empty text included).
    static int chosenEntry(const QComboBox *box);
    // The model of the chosen entry in `models`; null when none is chosen.
    static const _ModelInfo_ *chosenModel(const QComboBox *box, const std::vector<_ModelInfo_> &models);

    static void addVersion(QComboBox *box, const _ModelVerInfo_ &version, const QString &applicationType);
    // As addVersion, for marking or checking: an unusable version's entry is
    // marked as below.
    static void addVersionForUse(QComboBox *box, const _ModelVerInfo_ &version, const QString &applicationType);
    // An entry of that text for the version, made as addVersionForUse makes
    // its entries, with `data` as its item data (none without).
    static void addVersionEntry(QComboBox *box, const QString &text, const _ModelVerInfo_ &version);
    static void addVersionEntry(QComboBox *box, const QString &text, const _ModelVerInfo_ &version,
                                const QVariant &data);
    // Brings the entries made as above up to the states of the model's
    // versions: the state in brackets, whether it can be chosen and its tip.
    // Nothing else changes: the list, the current entry and what the page
    // made of it stay, and the box reports no change. True when an entry
    // changed.
    static bool renewVersionEntries(QComboBox *box, const _ModelInfo_ &model);
    // Only a finished training can mark or check pictures. The others keep
    // their entry, greyed out and not choosable, its text ending with the
    // state in brackets ("（训练中）") and its tip saying why.
    static bool isUsable(const _ModelVerInfo_ &version) { return version.trainState == TRAIN_STATE_FINISHED; }
    static QString usableEntryText(const QString &text, const _ModelVerInfo_ &version);
    static void markUnusableEntry(QComboBox *box, int entry, const _ModelVerInfo_ &version);
    // Makes the first choosable entry current (the newest usable version, as
    // the boxes list the newest first); the first entry when none can be
    // chosen, so that its text tells why.
    static void chooseFirstUsable(QComboBox *box);
    // The version of the chosen version entry among the model's versions;
    // null when no entry is chosen or the model no longer has it.
    static const _ModelVerInfo_ *chosenVersion(const QComboBox *box, const _ModelInfo_ &model);
};
