#pragma once

#include <QWidget>

class CIssueModelDetail;
class CModelExport;
class CModelPublish;
class QStackedWidget;

namespace Lumafold {
class CFancyTabWidget;
}

// The export and publish area of the workspace: the tabs "导出模型" and
// "发布模型" on one page, the publication's detail on the other. Leaving the
// detail always lands on the export tab with its list read again.
class CModelExportAndPublish : public QWidget
{
    Q_OBJECT

public:
    enum Page { TabsPage = 0, DetailPage = 1 };

    explicit CModelExportAndPublish(QWidget *parent = nullptr);
    ~CModelExportAndPublish() override;

    // Shows the tab where that version is used (publish for a cloud service
    // version, export for any other), reads its list again and preselects
    // that model and version.
    void selectModelVersion(int modelID, int verID);

    QStackedWidget *pageStack() const { return m_stack; }
    Lumafold::CFancyTabWidget *tabs() const { return m_tabs; }
    CModelExport *exportPage() const { return m_exportPage; }
    CModelPublish *publishPage() const { return m_publishPage; }
    CIssueModelDetail *detailPage() const { return m_detailPage; }

public slots:
    void slotSelectedTypeChanged();
    void TabChanged(int Index);
    void slotsChangeToIssueDetailWidget(int iModelID, int iModelVerID);
    void slotsChangeToModelExportWidget();

private:
    void initTabs();

    QStackedWidget *m_stack = nullptr;
    Lumafold::CFancyTabWidget *m_tabs = nullptr;
    CIssueModelDetail *m_detailPage = nullptr;
    CModelExport *m_exportPage = nullptr;
    CModelPublish *m_publishPage = nullptr;
};
