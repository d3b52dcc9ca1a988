#pragma once

#include "SettingValues.h"

#include <QMap>
#include <QSize>
#include <QString>

#include <atomic>
#include <climits>
#include <mutex>
#include <string>

// The tool's one settings record (annotation options, hot keys, extra values,
// global configuration with the entity table), the entity mirror beside it and
// the path of "Config/SettingValues.opt". The settings lock guards all three;
// it is not recursive, and none of the functions below calls another while it
// holds it.

// Holds the settings lock for its lifetime and gives the global record, for
// code that reads or writes fields directly:
//     LockedSettingValues settings;
//     const int mode = settings->stCalibOpt.IDMode;
class LockedSettingValues
{
public:
    LockedSettingValues();
    LockedSettingValues(const LockedSettingValues &) = delete;
    LockedSettingValues &operator=(const LockedSettingValues &) = delete;

    clsAllSettingValues &operator*() { return *m_values; }
    clsAllSettingValues *operator->() { return m_values; }

private:
    std::unique_lock<std::mutex> m_lock;
    clsAllSettingValues *m_values;
};

// The drawing engine's render hint for every canvas: 1 ordinary, 4 smooth.
// Read and written atomically, never under the settings lock.
extern std::atomic<int> RenderHintValue;

// Reads "Config/SettingValues.opt" below the program folder into the global
// record and remembers the path for saving; a missing, unreadable or damaged
// file leaves every part at its default. Runs once, before other threads
// exist. Always true.
bool LoadSettingValues();
// Writes the global record to the remembered path (false before
// LoadSettingValues or when the write fails; an existing file then stays).
bool SaveSettingValues();

// Copies all four parts of the global record out; false for a null pointer.
bool GetAllSettingValues(clsAllSettingValues *pValues);

// Hot keys. Reset puts the defaults, Clear 38 empty texts, into the global
// record and into *pHotKeys; Set replaces the global hot keys. False for a
// null pointer.
bool SetHotKeyValues(const clsHotKeyValues *pHotKeys);
bool ResetHotKeyValues(clsHotKeyValues *pHotKeys);
bool ClearHotKeyValues(clsHotKeyValues *pHotKeys);
// The leading decimal number of the match-point hot key, 0 without one.
int GetMatchPointHotKey();

bool IsTargetInherited();
bool IsPropertyInherited();
bool IsSaveEmptyFrame();
int GetSearchRadius();
int GetSaveTime();
// The longest automatic-save interval in minutes: a Qt timer holds its
// interval as an int of milliseconds.
constexpr int kMaxSaveTimeMinutes = INT_MAX / 60000;
// The automatic-save interval in milliseconds, for a timer: the stored
// minutes held to 1 .. kMaxSaveTimeMinutes.
int GetSaveTimeMs();
int GetFrameStepLength();

// The polygon vertex count kept for a canvas index; -1 when none is kept.
int GetShapePointNum(int index);
// Note the order: the value first, then the canvas index.
void SetShapePointNum(int value, int index);

// The whole global configuration (basic values, other options and the entity
// table), out of or into the global record; false for a null pointer.
bool GetGlobalConfigValues(clsAllGlobalConfig *pConfig);
bool SetGlobalConfigValues(const clsAllGlobalConfig *pConfig);

// Brings the entity table in line with the kinds of target (page key to the
// page's description): kinds gone are erased, kinds kept keep colour and
// sizes, new kinds get the next of Qt's colours from light gray to dark
// yellow and 10 x 10. An empty map empties the table (not the mirror).
void UpdateEntityValues(QMap<QString, QString> kinds);
// Takes the entity rows of the settings dialog into the mirror, and every
// stored kind that the rows hold takes their name, colour and sizes. Kinds the
// rows lack keep their entries in both.
bool SetEntityValuesTable(const QMap<QString, clsEntityValues> &table);
// A copy of the entity mirror.
QMap<QString, clsEntityValues> GetEntityValuesMirror();

// Minimum box size of a kind from the mirror, else the global minimum size.
QSize GetEntityMinSize(const QString &key);
// Colour (0xAARRGGBB) of a kind from the entity table, 0x0A1EDE when the
// table lacks the kind.
unsigned int GetEntityColor(const std::string &key);
