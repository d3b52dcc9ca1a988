#pragma once

#include <QList>
#include <QWidget>

class AICrumb;
class CCreateModelWidget;
class CIssueModelDetail;
class CModelTableView;
class CSingleModelViewWidget;
class CWithoutModelTips;
class EmptyTrainModelWidget;
class QFrame;
class QStackedWidget;

namespace Lumafold {
class CIconPushButton;
}

// The model area of the workspace: a title bar (return button and
// breadcrumb) over a stack of the model pages. It decides which page is
// shown, keeps the crumb titles and a page history that the return button
// walks back, and refreshes the page it returns to; the pages do their own
// platform work.
class CModelManger : public QWidget
{
    Q_OBJECT

public:
    // Indexes of the page stack.
    enum Page { FormPage = 0, ListPage = 1, VersionsPage = 2, NoModelPage = 3, DetailPage = 4, NoVersionPage = 5 };

    explicit CModelManger(QWidget *parent = nullptr);
    // The area made in parts: the title bar and the empty page stack now,
    // one page per buildNextPart(), so that the workspace can spread the
    // making over turns of the event loop while the area is still hidden.
    enum InParts { BuiltInParts };
    CModelManger(QWidget *parent, InParts);
    ~CModelManger() override;

    // Makes the next page, then the connections; true once the area is whole.
    bool buildNextPart();
    bool isWhole() const { return m_partsMade > kPageCount; }

    // What the workspace and tests look at.
    QList<int> pageHistory() const { return m_pageHistory; }
    QStackedWidget *pageStack() const { return m_stack; }
    AICrumb *crumb() const { return m_crumb; }
    QFrame *titleBar() const { return m_titleFrame; }
    Lumafold::CIconPushButton *returnButton() const { return m_returnButton; }
    CCreateModelWidget *createForm() const { return m_createForm; }
    CModelTableView *modelList() const { return m_modelList; }
    CSingleModelViewWidget *versionsPage() const { return m_versionsPage; }
    CIssueModelDetail *detailPage() const { return m_detailPage; }
    EmptyTrainModelWidget *noVersionPage() const { return m_noVersionPage; }

signals:
    void switchToTrainModelWidget();
    // The user goes on from a new model to create its data set (step 2).
    void switchToCreateDataSet();

public slots:
    void slotSelectedTypeChanged();
    void slotsCreateModelBtnClicked();

private slots:
    void slotsCrumbNodeClicked(int Index);
    void slotSkipToSingleModelViewWidget(int ModelType, int ModelIndex, QString ModelName);
    void slotSkipToModelMangerViewWidget(int ModelType, int ModelIndex);
    void slotsCancelBtnClicked();
    void slotsChangeToDetailWidget(int iModelID, int iModelVerID);
    void slotsCancelPublishModel();
    void slotsSwitchToEmptyTrainModelWidget(QString Modelname);
    void slotsswitchToTrainModelWidget();
    void slotCrumbReturnBtnClicked();
    void slotsModelCreateBtnClicked();
    void slotsModelModfyBtnClicked();

private:
    static constexpr int kPageCount = 6;

    void buildFrame();
    void makePage(int page);
    void initPage();
    bool pushPage(int page);
    void setTitleBarVisible(bool visible);
    void trimCrumb(int titles);

    int m_partsMade = 0;
    QList<int> m_pageHistory;
    QFrame *m_titleFrame = nullptr;
    Lumafold::CIconPushButton *m_returnButton = nullptr;
    AICrumb *m_crumb = nullptr;
    QStackedWidget *m_stack = nullptr;
    CCreateModelWidget *m_createForm = nullptr;
    CModelTableView *m_modelList = nullptr;
    CSingleModelViewWidget *m_versionsPage = nullptr;
    CWithoutModelTips *m_noModelPage = nullptr;
    CIssueModelDetail *m_detailPage = nullptr;
    EmptyTrainModelWidget *m_noVersionPage = nullptr;
};
