/*
 * Holds the process-wide settings record behind one mutex and gives the rest of the program copies
 * and single values of it. Loading replaces the record and remembers the file path, which saving
 * then needs. LockedSettingValues keeps the mutex for as long as it lives, and the mutex is not
 * recursive, so no function here may be called while the same thread holds such an object. Kinds
 * of entity are kept twice, in the record's table and in a mirror with QString keys;
 * UpdateEntityValues and SetEntityValuesTable bring the two together.
 */
#include "SettingsStore.h"

#include "CommonHelper.h"
#include "HotKeyTable.h"
#include "RunEnvironment.h"
#include "SettingInfoXml.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdlib>

// Lies outside the locked state; being atomic, it can be read and set without the settings lock.
std::atomic<int> RenderHintValue{1};

namespace {

const unsigned int kUnknownEntityColor = 0x0A1EDE;
// Qt's global colours handed to new kinds: light gray (6) to dark yellow (18).
const int kFirstEntityColor = Qt::lightGray;
const int kLastEntityColor = Qt::darkYellow;

struct SettingsState
{
    // Guards all the members below, the path included.
    std::mutex mutex;
    clsAllSettingValues values;
    // Answers the minimum size lookups. Entries are only added or replaced here, so a kind dropped
    // from the table can still have one.
    QMap<QString, clsEntityValues> entityMirror;
    // Empty until the first load, and as long as it is empty a save is refused.
    QString settingsPath;
};

SettingsState &settingsState()
{
    // Saved once more when the application object goes away, so it must
    // outlive every other static.
    static SettingsState *state = new SettingsState;
    return *state;
}

// The leading decimal number of a text as the C library reads it, held to
// the int range.
int leadingNumber(const std::string &text)
{
    // Reading stops at the first character that is not part of the number: "86abc" gives 86, and a
    // text without a leading number gives 0. The wider type lets a value beyond the int range be
    // held to its limit.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

// Waits for the mutex and keeps it until the object is destroyed, so it should live only as long
// as the access needs.
LockedSettingValues::LockedSettingValues()
    : m_lock(settingsState().mutex)
    , m_values(&settingsState().values)
{
}

// Returns true even when the file could not be read, since the defaults then take its place. The
// entity mirror is not filled here; that is left to UpdateEntityValues.
bool LoadSettingValues()
{
    const QString path = QDir::toNativeSeparators(
        CommonHelper::JoinPath(RunEnvironment::ProgramFolder(), QStringLiteral("Config/SettingValues.opt")));
    // A failed read may leave a record half filled: read into a fresh one and
    // take it only whole.
    clsAllSettingValues read;
    if (!ReadSettingInfoFromXML(QFile::encodeName(path).constData(), &read))
        read = clsAllSettingValues();
    // No timer holds a longer interval, and neither the dialog nor a save
    // writes one: the file was damaged.
    if (read.stCalibOpt.SaveTime > kMaxSaveTimeMinutes)
        read.stCalibOpt.SaveTime = clsCalibOptionValues().SaveTime;
    // The lock is taken only after the file has been read, so other threads do not wait for the
    // disk.
    SettingsState &state = settingsState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.settingsPath = path;
    state.values = read;
    return true;
}

bool SaveSettingValues()
{
    SettingsState &state = settingsState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.settingsPath.isEmpty())
        return false;
    // The program folder may not have its Config folder yet; the settings
    // would be lost without it.
    QDir().mkpath(QFileInfo(state.settingsPath).path());
    // Written under the lock, so no other thread can change the record halfway through the file.
    return WriteSettingInfoToXML(QFile::encodeName(state.settingsPath).constData(), &state.values);
}

bool GetAllSettingValues(clsAllSettingValues *pValues)
{
    if (!pValues)
        return false;
    // The copy is made under the lock, so the caller gets a consistent record and can use it
    // afterwards without locking.
    LockedSettingValues settings;
    *pValues = *settings;
    return true;
}

bool SetHotKeyValues(const clsHotKeyValues *pHotKeys)
{
    if (!pHotKeys)
        return false;
    LockedSettingValues settings;
    settings->stHotKey = *pHotKeys;
    return true;
}

// Puts the default keys into the record and hands them back. With a null pointer the record stays
// as it was.
bool ResetHotKeyValues(clsHotKeyValues *pHotKeys)
{
    if (!pHotKeys)
        return false;
    LockedSettingValues settings;
    settings->stHotKey = clsHotKeyValues();
    *pHotKeys = settings->stHotKey;
    return true;
}

bool ClearHotKeyValues(clsHotKeyValues *pHotKeys)
{
    if (!pHotKeys)
        return false;
    LockedSettingValues settings;
    // Going through the table reaches all the actions, also those without a capture field. An
    // empty text reads as key code 0, no key.
    for (int index = 0; index < kHotKeyCount; ++index)
        HotKeyText(settings->stHotKey, index).clear();
    *pHotKeys = settings->stHotKey;
    return true;
}

int GetMatchPointHotKey()
{
    LockedSettingValues settings;
    // Reads the text more loosely than HotKeyCodeOf, which gives 0 for a number followed by other
    // characters.
    return leadingNumber(settings->stHotKey.SubmitUseless);
}

bool IsTargetInherited()
{
    LockedSettingValues settings;
    return settings->stCalibOpt.TargetInherited != 0;
}

bool IsPropertyInherited()
{
    LockedSettingValues settings;
    return settings->stCalibOpt.PropertyInherited != 0;
}

bool IsSaveEmptyFrame()
{
    LockedSettingValues settings;
    return settings->stCalibOpt.SaveEmptyFrame != 0;
}

int GetSearchRadius()
{
    LockedSettingValues settings;
    return settings->stCalibOpt.SearchRadius;
}

int GetSaveTime()
{
    LockedSettingValues settings;
    return settings->stCalibOpt.SaveTime;
}

int GetSaveTimeMs()
{
    LockedSettingValues settings;
    // Unlike GetSaveTime, this limits the stored minutes first: 5 gives 300000, while 0 or a
    // negative value counts as one minute, so a timer never gets an interval of zero.
    return std::clamp(settings->stCalibOpt.SaveTime, 1, kMaxSaveTimeMinutes) * 60000;
}

int GetFrameStepLength()
{
    LockedSettingValues settings;
    return settings->stAllGlbConfig.stBasicConfig.FrameStepLength;
}

int GetShapePointNum(int index)
{
    LockedSettingValues settings;
    const std::map<int, int> &counts = settings->stCalibOpt.MapPointNum;
    // Searched with find because operator[] would add an entry for an unknown index; -1 tells the
    // caller that no count is stored.
    const auto found = counts.find(index);
    return found == counts.end() ? -1 : found->second;
}

void SetShapePointNum(int value, int index)
{
    LockedSettingValues settings;
    settings->stCalibOpt.MapPointNum[index] = value;
}

bool GetGlobalConfigValues(clsAllGlobalConfig *pConfig)
{
    if (!pConfig)
        return false;
    LockedSettingValues settings;
    *pConfig = settings->stAllGlbConfig;
    return true;
}

bool SetGlobalConfigValues(const clsAllGlobalConfig *pConfig)
{
    if (!pConfig)
        return false;
    LockedSettingValues settings;
    // Takes over the whole block, the entity table in stOtherConfig included.
    settings->stAllGlbConfig = *pConfig;
    return true;
}

// Brings the entity table in line with the given kinds, a map from key to name. The map is passed
// by value because known kinds are struck from it until only the new ones remain. With a and b
// stored and b and c given, a is erased, b keeps its stored values and c is added with defaults.
void UpdateEntityValues(QMap<QString, QString> kinds)
{
    SettingsState &state = settingsState();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::map<std::string, clsEntityValues> &table = state.values.stAllGlbConfig.stOtherConfig.mapEntityValues;
    if (kinds.isEmpty())
        table.clear();
    // The loop runs over a copy, since erasing from the table would invalidate the iterator
    // standing on the erased entry.
    const std::map<std::string, clsEntityValues> stored = table;
    for (const auto &entry : stored) {
        const QString key = CommonHelper::FromLocal8Bit(entry.first);
        if (!kinds.contains(key)) {
            table.erase(entry.first);
            continue;
        }
        state.entityMirror.insert(key, entry.second);
        kinds.remove(key);
    }
    int colorNumber = kFirstEntityColor;
    for (auto kind = kinds.constBegin(); kind != kinds.constEnd(); ++kind) {
        clsEntityValues values;
        values.Name = kind.value().toStdString();
        // The first new kind gets colour 6, the second 7; the numbering starts again with every
        // call.
        values.Color = QColor(static_cast<Qt::GlobalColor>(colorNumber)).rgb();
        values.MinWidth = 10;
        values.MinHeight = 10;
        table[kind.key().toStdString()] = values;
        state.entityMirror.insert(kind.key(), values);
        // Stops at the last colour, so the thirteenth new kind and those after it all get 18.
        colorNumber = std::min(colorNumber + 1, kLastEntityColor);
    }
}

// Puts the given rows into the mirror first and then refreshes the table from the mirror. A row
// whose kind is not in the table reaches the mirror only, as no table entry is added here.
bool SetEntityValuesTable(const QMap<QString, clsEntityValues> &table)
{
    SettingsState &state = settingsState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A kind that the given rows lack (one added after the dialog was built)
    // keeps its mirror entry, so its minimum size stays that of the table.
    for (auto row = table.constBegin(); row != table.constEnd(); ++row)
        state.entityMirror.insert(row.key(), row.value());
    for (auto &entry : state.values.stAllGlbConfig.stOtherConfig.mapEntityValues) {
        const auto row = state.entityMirror.constFind(QString::fromStdString(entry.first));
        if (row == state.entityMirror.constEnd())
            continue;
        entry.second.Name = row->Name;
        entry.second.Color = row->Color;
        entry.second.MinWidth = row->MinWidth;
        entry.second.MinHeight = row->MinHeight;
    }
    return true;
}

QMap<QString, clsEntityValues> GetEntityValuesMirror()
{
    SettingsState &state = settingsState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.entityMirror;
}

QSize GetEntityMinSize(const QString &key)
{
    SettingsState &state = settingsState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.entityMirror.constFind(key);
    // A kind without a mirror entry gets the general minimum size from the basic configuration.
    if (found != state.entityMirror.constEnd())
        return QSize(found->MinWidth, found->MinHeight);
    const clsBasicConfig &basic = state.values.stAllGlbConfig.stBasicConfig;
    return QSize(basic.MinObjWidth, basic.MinObjHeight);
}

unsigned int GetEntityColor(const std::string &key)
{
    // The colour comes from the record's table, not from the mirror that the size lookup uses.
    LockedSettingValues settings;
    const std::map<std::string, clsEntityValues> &table = settings->stAllGlbConfig.stOtherConfig.mapEntityValues;
    const auto found = table.find(key);
    return found == table.end() ? kUnknownEntityColor : found->second.Color;
}
