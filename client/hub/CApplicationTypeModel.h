#pragma once

#include "ModelDefine.h"

#include <QObject>
#include <QString>

class QStandardItemModel;

// The deployment targets ("application types") one model kind offers, read
// from the installed "TrainApplyTypeConfig.xml" into a three-level item tree:
// groups of targets (top level, checkable), targets (children) and, for device
// targets, the framework versions they run (grandchildren, checkable). Item
// texts are the entries' "Describe"; the attributes ride on the item data
// roles below as untrimmed text, absent attributes as empty text.
//
// Each screen owns its own instance and reads again whenever it needs the
// current kind's targets. The tree belongs to this object: getModel() always
// returns the same pointer, which a screen may keep. GUI thread only.
class CApplicationTypeModel : public QObject
{
    Q_OBJECT

public:
    // The file every screen reads, relative to the working folder (the
    // program folder).
    static constexpr const char *kConfigFile = "TrainApplyTypeConfig.xml";

    enum Role {
        PlatformValueRole = Qt::UserRole + 1001,  // 1257: "PlatformValue" (deploy-target code)
        VersionValueRole = Qt::UserRole + 1002,   // 1258: "VersionValue"
        MarkTypeRole = Qt::UserRole + 1003,       // 1259: "MarkType"
        ChildTypeRole = Qt::UserRole + 1004,      // 1260: "chlidType", only with "parType"
        ParentTypeRole = Qt::UserRole + 1005      // 1261: "parType", only with "chlidType"
    };

    explicit CApplicationTypeModel(QObject *parent = nullptr);
    ~CApplicationTypeModel() override;

    // Replaces the tree by the section of `fileName` for the application
    // type (0..8). False, with one log line, when the type has no section
    // name (the tree is left as it was), or when the file cannot be opened
    // or is not well-formed XML (the tree is then empty). A file without the
    // section gives true and an empty tree.
    bool ReadXML(const QString &fileName, int applicationType);
    QStandardItemModel *getModel() const { return m_model; }

    // The section name of an application type; empty outside 0..8.
    static QString modelTypeSection(int applicationType);

    // The text of the top-level entry that has a child entry named
    // `targetName` (the last such entry when several do); empty when none
    // does.
    QString groupOfTarget(const QString &targetName) const;

    // An attribute text as a number, base 10; empty or non-numeric text
    // gives 0.
    static int codeOf(const QString &text);
    // One chosen target as the core takes it: the target's "PlatformValue",
    // and the chosen version's "VersionValue", else the target's own.
    static _ApplyTypeValue_ applyTypeValue(const QString &platformValue, const QString &versionValue);

private:
    QStandardItemModel *m_model = nullptr;
};
