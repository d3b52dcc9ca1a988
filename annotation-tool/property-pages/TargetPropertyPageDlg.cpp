/*
 * Loads the page files of one algorithm and answers questions about the pages through one
 * registered panel. LoadDescription finds the algorithm in the main configuration, collects its
 * file entries and reads each into the page map. The lookups go through a registry shared by the
 * whole process, so SetPropertyPageInstance must have been called first; until then they answer
 * false, -1 or nothing. Each lookup holds the registry's mutex until it has finished with the
 * panel, so the destructor waits for it before withdrawing the pointer.
 */
#include "TargetPropertyPageDlg.h"

#include "RunEnvironment.h"

#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QTabWidget>
#include <QVariant>

namespace {

struct PageRegistry
{
    // The mutex is not recursive: code running under it must not call another lookup, or the
    // thread would block itself.
    QMutex mutex;
    TargetPropertyPageDlg *page = nullptr;
};

PageRegistry &pageRegistry()
{
    // Created on first use, so it exists whenever a panel or a lookup needs it.
    static PageRegistry registry;
    return registry;
}

QString tabPageName(QTabWidget *tabs, int index)
{
    QWidget *tab = tabs->widget(index);
    return tab ? tab->property("name").toString() : QString();
}

} // namespace

TargetPropertyPageDlg::TargetPropertyPageDlg() = default;

TargetPropertyPageDlg::~TargetPropertyPageDlg()
{
    // Nobody may reach a panel that is gone.
    PageRegistry &registry = pageRegistry();
    QMutexLocker lock(&registry.mutex);
    // Another panel may have been registered since; its entry must survive the end of this one.
    if (registry.page == this)
        registry.page = nullptr;
}

bool TargetPropertyPageDlg::Init(QString path, int algorithm)
{
    if (!BasePropertyPageDlg::Init(path, algorithm))
        return false;
    // Runs only after a successful build, because the kinds are taken from the loaded pages.
    SyncEntityKinds();
    return true;
}

// Both kinds of slash separate parts, and ".." is refused only as a whole part: "sub\page.xml" and
// "a..b.xml" pass, while "sub/../page.xml" does not, even though it would stay inside the folder.
bool TargetPropertyPageDlg::IsSafePageEntry(const QString &entry)
{
    if (entry.isEmpty() || QDir::isAbsolutePath(entry) || entry.startsWith(QLatin1Char('\\')))
        return false;
    const QStringList parts = QString(entry).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

bool TargetPropertyPageDlg::LoadDescription(QString path, int algorithm)
{
    m_pageFiles.clear();
    QList<XmlElementRecord> algorithms;
    {
        // The helper lives only in this block, so everything that needs its element pointers has
        // to happen before the block ends.
        XmlHelper xml;
        if (!LoadConfigurationFile(xml, path))
            return false;
        xml.FindElements(QStringLiteral("Algorithm"), algorithms);
        const XmlElementRecord *chosen = nullptr;
        for (const XmlElementRecord &element : qAsConst(algorithms)) {
            // A missing or non-numeric "Value" counts as 0, so such an element is chosen for
            // algorithm 0. The first match wins.
            if (AttributeOf(element, QStringLiteral("Value"), QStringLiteral("0")).toInt(nullptr, 10) == algorithm) {
                chosen = &element;
                break;
            }
        }
        if (!chosen || AttributeOf(*chosen, QStringLiteral("Name")).isEmpty())
            return false;
        QList<XmlElementRecord> children;
        xml.GetChildElements(*chosen, children);
        for (const XmlElementRecord &child : qAsConst(children)) {
            if (child.strName != QLatin1String("Tags"))
                continue;
            QList<XmlElementRecord> files;
            xml.GetChildElements(child, files);
            for (XmlElementRecord file : qAsConst(files)) {
                // The list outlives the helper, so its entries must not keep pointers into the
                // document.
                file.pElement = nullptr;
                m_pageFiles.append(file);
            }
        }
    }

    const QString configFolder = QDir::cleanPath(RunEnvironment::ProgramFolder() + QStringLiteral("/Config"));
    for (const XmlElementRecord &file : qAsConst(m_pageFiles)) {
        // Page files come from the core; still, none is read from outside the
        // configuration folder.
        if (!IsSafePageEntry(file.strText)) {
            qWarning().noquote() << QStringLiteral("Page file refused, it leaves the configuration folder: %1")
                                        .arg(file.strText);
            return false;
        }
        const QString filePath = QDir::cleanPath(configFolder + QLatin1Char('/') + file.strText);
        // The cleaned path is checked once more. The slash after the folder name matters: without
        // it a neighbouring folder such as "ConfigOld" would pass as well.
        if (!filePath.startsWith(configFolder + QLatin1Char('/')))
            return false;
        // Files are read in list order, and a later page replaces an earlier one of the same name.
        // A failure stops the loop, but pages already read stay in the map.
        if (!LoadPropertyPageFile(m_pageMap, QDir::toNativeSeparators(filePath)))
            return false;
    }
    return HasGeneralPage(m_pageMap);
}

void TargetPropertyPageDlg::SetPropertyPageInstance(TargetPropertyPageDlg *pPage)
{
    PageRegistry &registry = pageRegistry();
    QMutexLocker lock(&registry.mutex);
    registry.page = pPage;
}

bool TargetPropertyPageDlg::GetPropertyPage(const QString &pageName, PropertyPage &page)
{
    PageRegistry &registry = pageRegistry();
    QMutexLocker lock(&registry.mutex);
    if (!registry.page)
        return false;
    // True says only that a panel was there; a page name it does not know gives a record without
    // groups.
    registry.page->FillCurrentPropertyPage(pageName, page);
    return true;
}

bool TargetPropertyPageDlg::GetPageTemplate(QString pageName, PropertyPage &page)
{
    PageRegistry &registry = pageRegistry();
    QMutexLocker lock(&registry.mutex);
    if (!registry.page)
        return false;
    // Any name but "General" that no tab shows is replaced by the current tab's page name, so the
    // caller gets that page's defaults instead. With no current tab there is nothing to fall back
    // on.
    if (pageName != QLatin1String("General")) {
        QTabWidget *tabs = registry.page->TabWidget();
        bool shown = false;
        for (int index = 0; index < tabs->count() && !shown; ++index)
            shown = tabPageName(tabs, index) == pageName;
        if (!shown) {
            if (!tabs->currentWidget())
                return false;
            pageName = tabs->currentWidget()->property("name").toString();
        }
    }
    return FillDefaultPropertyPage(registry.page->PageMap(), pageName, page);
}

// Looks only at the tabs, so pages shown as group boxes are not found.
bool TargetPropertyPageDlg::HasPropertyPage(const QString &pageName)
{
    PageRegistry &registry = pageRegistry();
    QMutexLocker lock(&registry.mutex);
    if (!registry.page)
        return false;
    QTabWidget *tabs = registry.page->TabWidget();
    for (int index = 0; index < tabs->count(); ++index) {
        if (tabs->widget(index) && tabPageName(tabs, index) == pageName)
            return true;
    }
    return false;
}

QStringList TargetPropertyPageDlg::GetPropertyPageNames()
{
    PageRegistry &registry = pageRegistry();
    QMutexLocker lock(&registry.mutex);
    QStringList names;
    if (!registry.page)
        return names;
    QTabWidget *tabs = registry.page->TabWidget();
    // The names come in tab order, so a position in the list is also the tab's index.
    for (int index = 0; index < tabs->count(); ++index)
        names.append(tabPageName(tabs, index));
    return names;
}

// The answer -1 stands both for a missing panel and for a tag that is not found.
int TargetPropertyPageDlg::GetCtrlType(const QString &pageName, const QString &groupName, const QString &tagName)
{
    PageRegistry &registry = pageRegistry();
    QMutexLocker lock(&registry.mutex);
    if (!registry.page)
        return -1;
    return FindCtrlType(registry.page->PageMap(), pageName, groupName, tagName);
}

QString TargetPropertyPageDlg::GetCurrentPageName()
{
    PageRegistry &registry = pageRegistry();
    QMutexLocker lock(&registry.mutex);
    // Without a panel or a current tab the name is empty.
    if (!registry.page || !registry.page->TabWidget()->currentWidget())
        return QString();
    return registry.page->TabWidget()->currentWidget()->property("name").toString();
}
