#pragma once

#include "PropertyPageTypes.h"
#include "PropertyRecords.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPair>
#include <QScopedPointer>
#include <QString>

class FlowLayout;
class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QTabWidget;
class QVBoxLayout;

namespace Ui {
class PropertyPage;
}

// The dialog on which the user sets the properties of a target and of the
// current picture or frame. Its contents are built at run time from the page
// map: the pages "General" and "Frame" as group boxes that are always shown,
// every other page (a kind of target) as a tab chosen by a radio button. Each
// tag of a page is a row of a label and one control of the tag's kind. Every
// change is reported as a whole target carrying the current pages.
//
// Widgets carry their description as dynamic properties ("name", "desc",
// "value", "ctrl_type", "display_ctrl", "subtype"), which are read back
// instead of a second copy.
class BasePropertyPageDlg : public QDialog
{
    Q_OBJECT

public:
    BasePropertyPageDlg();
    ~BasePropertyPageDlg() override;

    // Loads the description and builds the pages on the first call; the
    // result is that of the build, and later calls answer it again without
    // building anew.
    virtual bool Init(QString path, int algorithm);
    virtual bool LoadDescription(QString path, int algorithm) = 0;
    // Hands the kinds of target (the pages but "General" and "Frame") to the
    // settings' entity table.
    virtual void SyncEntityKinds();

    const PropertyPageMap &PageMap() const { return m_pageMap; }
    QTabWidget *TabWidget() const;

    // Snapshots of "General", "Frame" and the current tab's page.
    void CollectPages(PropertyPageDataList &pages);
    // Snapshots of "General", "Frame" and the page of that name.
    void CollectPagesFor(const QString &name, PropertyPageDataList &pages);
    PropertyPageData ToPropertyPageData(const PageEntry &entry) const;
    PropertyPageData FromPropertyPage(const PropertyPage &record) const;
    void MergeIntoEntry(const PropertyPageData &page, PageEntry &entry) const;
    void SetControlsFromEntry(const PageEntry &entry);
    // Shows snapshots in the controls and selects their page.
    void ApplyPages(const PropertyPageDataList &pages);
    void ApplyTargetPages(const Target &target);
    // Writes the current pages into a target (ID and type 0).
    void FillTargetPages(Target &target);
    // The current values of one page; a name the page table lacks leaves the
    // record with no groups and its other fields as they were.
    void FillCurrentPropertyPage(const QString &name, PropertyPage &page);

    // Reads names, descriptions and values back from the controls.
    void RefreshPageValues();
    void ReadPageValues(PageEntry &entry);

signals:
    void Sig_UpdateTargetCalibInfo(Target clsTarget,
                                   QPair<int, QPair<QString, QString> > pairInfo = QPair<int, QPair<QString, QString> >());

public slots:
    void On_UpdateTargetInfo();
    void On_UpdatePropertyUI(Target clsTarget);
    void On_SetMainTagPage(PropertyPage clsPropertyPage);
    void On_SetFrameTagPage(PropertyPage clsPropertyPage);
    void On_SetCalibType(int nIndex);
    void On_AddFontSize();
    void On_SubFontSize();

protected:
    bool BuildPages();
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    PropertyPageMap m_pageMap;
    QList<XmlElementRecord> m_pageFiles; // the chosen algorithm's page files

private:
    bool BuildPage(const QString &key, const PropertyPageInfo &page, QGroupBox *typeBox, FlowLayout *typeFlow,
                   QVBoxLayout *typeColumn, bool tabMode, int &calibIndex);
    bool BuildTagRow(const QString &key, const TagInfo &tag, int pageKind, QGroupBox *box, QVBoxLayout *boxLayout,
                     GroupEntry &group);
    void SetButtonShortcut(QAbstractButton *button, const QString &hotkey, const QString &context);
    bool Link(QObject *sender, const char *signal);
    void ApplyFont(int pointSize);

    QScopedPointer<Ui::PropertyPage> m_ui;
    bool m_initialised = false;
    bool m_built = false;
    QMap<QString, PageEntry> m_pageTable;
    QMap<QObject *, QPair<int, QPair<QString, QString> > > m_controlOrigins;
    QList<QObject *> m_pendingControls; // entered while the current page is built
    QMap<QString, QString> m_tagDisplays;
    bool m_updating = false;
    QButtonGroup *m_calibTypeGroup = nullptr;
    int m_fontPointSize = 0;
    QFont m_baseFont;
};
