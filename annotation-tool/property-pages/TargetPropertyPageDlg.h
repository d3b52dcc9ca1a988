#pragma once

#include "BasePropertyPageDlg.h"

#include <QStringList>

// The property panel of the main window: a property page dialog whose pages
// come from the algorithm file "Config/AlgorithmEvent.xml" that the client's
// core writes, and the process-wide registry through which the canvases and
// models ask the one registered panel about pages, control kinds and values.
// Every registry operation holds the registry lock (not recursive) and
// answers its default while no panel is registered.
class TargetPropertyPageDlg : public BasePropertyPageDlg
{
    Q_OBJECT

public:
    TargetPropertyPageDlg();
    ~TargetPropertyPageDlg() override;

    // Loads and builds once (see BasePropertyPageDlg::Init); every call that
    // succeeds hands the kinds of target to the settings' entity table.
    bool Init(QString path, int algorithm) override;
    // Reads the algorithm file at the path, chooses the first algorithm of
    // that number with a name, and reads the page files it lists (paths
    // below "Config/" of the program folder). True when every file was read
    // and a page "General" exists; pages read before a failing file stay.
    bool LoadDescription(QString path, int algorithm) override;

    // Registers the panel, replacing an earlier one (null withdraws it).
    static void SetPropertyPageInstance(TargetPropertyPageDlg *pPage);
    // The current values of a page; false while no panel is registered.
    static bool GetPropertyPage(const QString &pageName, PropertyPage &page);
    // The configured template of a page: its groups, tags with their display
    // flags, and each tag's default value. A name that no tab shows (but
    // "General") stands for the current tab's page. False while no panel is
    // registered, when no page can be chosen, or when no page was read.
    static bool GetPageTemplate(QString pageName, PropertyPage &page);
    // Whether a tab shows the page ("General" and "Frame" have no tab).
    static bool HasPropertyPage(const QString &pageName);
    static QStringList GetPropertyPageNames();
    // The control kind of a tag; -1 when unknown or no panel is registered.
    static int GetCtrlType(const QString &pageName, const QString &groupName, const QString &tagName);
    static QString GetCurrentPageName();

    // Whether a page-file entry stays below the configuration folder: not
    // absolute and without "..".
    static bool IsSafePageEntry(const QString &entry);
};
