#pragma once

#include "CalibInfo.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>

// A target and a property page as they travel by value through queued
// connections between the canvases, the play window and the property page.
using Target = Brannock::clsTarget;
using PropertyPage = Brannock::clsPropertyPage;
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(PropertyPage)

// Where a change on the property page came from: (page kind: 1 "General",
// 2 "Frame", 0 a kind of target; (group box title, tag description)).
using CalibChangeOrigin = QPair<int, QPair<QString, QString>>;

// Registers "Target", "PropertyPage" and the change origin with Qt's
// meta-type system; the main window calls it once before connecting.
void RegisterPropertyPageMetaTypes();

// Snapshots of pages, as the page shows them or a record holds them.
struct SubTagData
{
    QString name;
    QString descript;
    QString value;
};

struct TagData
{
    QString name;
    QString descript;
    QList<SubTagData> values;
    QString display;
};

struct TagGroupData
{
    QString name;
    QString descript;
    QString subtype;
    QList<TagData> tags;
};

struct PropertyPageData
{
    QString name;
    QString descript;
    QList<TagGroupData> groups;
    QString display;
};

using PropertyPageDataList = QList<PropertyPageData>;

// Which controls show which part of a page; names, descriptions and values
// are read back from the controls' properties.
struct TagEntry
{
    QString name;
    QString descript;
    QString display;
    QObject *control = nullptr; // the button group for choices, else the widget
    QList<SubTagData> values;
};

class QGroupBox;

struct GroupEntry
{
    QString name;
    QString descript;
    QString subtype;
    QGroupBox *box = nullptr;
    QList<TagEntry> tags;
};

struct PageEntry
{
    QString name;
    QString descript;
    QString display;
    QList<GroupEntry> groups;
};
