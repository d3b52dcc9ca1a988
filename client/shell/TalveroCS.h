#pragma once

#include <QPointer>
#include <QWidget>

class AISignalStation;
class CCheckModel;
class CModelExportAndPublish;
class CModelManger;
class CNavigationBar;
class CPrimaryWidget;
class CSlicedSteps;
class CTrainModelMainPage;
class QFrame;
class QLabel;
class QPropertyAnimation;
class QStackedWidget;

namespace Lumafold {
class CIconPushButton;
class CLabel;
class CLinkButton;
}

// Areas of the workspace, in navigation order.
enum WorkspaceArea : int
{
    AREA_MODEL_MANAGER = 0,
    AREA_DATA_SET = 1,
    AREA_TRAINING = 2,
    AREA_CHECK = 3,
    AREA_PUBLISH = 4
};

// The workspace of the chosen model kind: a title frame with the return
// button, the kind's name and description and two help links; the
// navigation bar of five areas on the left and one page per area on the
// right. A page may hold up a switch or the return (the confirm flags of
// CDataCenter); the workspace then hands the decision to it.
class TalveroCS : public QWidget
{
    Q_OBJECT
public:
    explicit TalveroCS(QWidget *parent = nullptr);
    ~TalveroCS() override;

    void switchArea(int preIndex, int Index);

    // The name and description shown for a model kind; false for a kind
    // outside 0 to 8.
    static bool kindTexts(int applicationType, QString *name, QString *description);
    // The manual topic of a model kind.
    static int helpTopicOf(int applicationType);

    CNavigationBar *navigationBar() const { return m_navBar; }
    // The stack of area pages; a page still being made is finished first, so
    // that the stack shows what the user will see.
    QStackedWidget *areaStack();
    // The page of an area, built on first use; null only for an area
    // outside 0 to 4.
    QWidget *areaPage(int area);
    CModelManger *modelManagerPage();
    CPrimaryWidget *dataSetPage();
    CTrainModelMainPage *trainingPage();
    CCheckModel *checkPage();
    CModelExportAndPublish *publishPage();
    // Whether the area's page has been built (its area was shown or asked
    // for); the model area counts while it is being made in steps.
    bool isAreaBuilt(int area) const;
    // Whether the model area is being made in steps, not yet shown.
    bool isModelAreaPending() const { return m_modelInParts != nullptr; }
    // Whether the data set area is being readied to show, not yet shown.
    bool isDataSetAreaPending() const { return m_dataSetOpening != nullptr; }
    bool isFullWindow() const { return m_isFull; }
    // Ends the image-comparison page's full-window mode as its "退出全屏"
    // does, and puts the navigation bar, the title and the area stack back
    // in their places at once: for every way that leaves the page other
    // than that button (a logout, the enterprise data service, another
    // kind, another area). Nothing while the mode is off.
    void endFullWindow();
    // A logout: the workspace as after its return, without asking (the
    // logout asked the pages): the area shown ends its work, the model area
    // is shown and highlighted, the data set nature is the training set.
    void endSession();

signals:
    void signalSwitchToMainPage();
    void selectedTypeChanged();
    void switchToModelMangerWidget();
    void switchToSetMangerWidget();
    void switchToTrainModelWidget();
    void switchToCheckModelWidget();
    void switchToModelPublishWidget();
    void signalReturnBtnClicked();

public slots:
    void changeTitleBarText();
    void returnToMainPage();
    void slotsskipToCreateSetTipsView();
    // From a model just created on to creating its data set.
    void slotsModelSkipToCreateDataSet();
    void slotsSkipToTrainModelView();
    void slotsSKipToModelCreateWidget();
    void slotsCheckModelSKipToModelCreateWidget();
    void SlotsSwitchToParticularTrainResultVerify(int modelID, int verID, QString dataSetName, QString dataSetApp,
                                                  QString dataSetVersion);
    void SlotsSwitchToParticularTrainResultExport(int modelID, int verID, QString dataSetName, QString dataSetApp,
                                                  QString dataSetVersion);
    void slotOpenHelpUI();
    void slotOpenNormalQuestionUI();
    void slotsReturnBtnClicked();
    void slotsSkipToDataSetWidget();
    void slotsFullConstrastMarkWidget(bool IsFull);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Title frame, navigation bar and area stack in their places.
    void placeParts();
    // The leave step of a switch: the area left ends its background work.
    void leaveArea(int area);
    // Shows the data set area with its creation, leaving `fromArea`.
    void createDataSetFrom(int fromArea);
    void buildForm();
    // The page of an area, built with its connections when it is first
    // needed; null for an area outside 0 to 4.
    QWidget *ensureArea(int area);
    QWidget *builtPage(int area) const;
    // Highlight, switch, then the page call of the jump slots.
    void jump(int highlight, int preIndex, int Index);
    // The model area made over turns of the event loop: started on the first
    // opening of the workspace, one time-budgeted slice per turn; the area
    // joins the stack only whole, with its first page drawn.
    void startModelArea();
    void queuePolish(QWidget *page);
    bool polishNext(QWidget *page);
    bool modelAreaStep();
    void finishModelArea();
    void adoptModelArea(CModelManger *page);
    // The data set area opened from the navigation bar for the first time:
    // made at once, then its first rows' cells and its style over the next
    // turns, then shown and filled as a switch to it always is.
    void startDataSetArea();
    bool dataSetAreaStep();
    void finishDataSetArea();
    void connectDataSetArea();
    // One piece of the pending areas' making; true while one is pending.
    bool areaStep();
    // Both of the above finished now: the page is asked for by another route.
    void finishPendingAreas();

    QFrame *m_titleFrame = nullptr;
    Lumafold::CIconPushButton *m_returnBtn = nullptr;
    Lumafold::CLabel *m_typeName = nullptr;
    Lumafold::CLabel *m_typeInfo = nullptr;
    Lumafold::CLinkButton *m_helpLink = nullptr;
    Lumafold::CLinkButton *m_questionLink = nullptr;
    CNavigationBar *m_navBar = nullptr;
    QStackedWidget *m_stack = nullptr;

    CModelManger *m_modelManger = nullptr;
    CModelManger *m_modelInParts = nullptr;
    QList<QPointer<QWidget>> m_toPolish;
    int m_modelStep = 0;
    bool m_modelTypePending = false;
    CPrimaryWidget *m_dataSetOpening = nullptr;
    int m_dataSetStep = 0;
    CSlicedSteps *m_buildSteps = nullptr;
    CModelExportAndPublish *m_exportPublish = nullptr;
    CCheckModel *m_checkModel = nullptr;
    CPrimaryWidget *m_primaryWidget = nullptr;
    CTrainModelMainPage *m_trainPage = nullptr;

    AISignalStation *m_signalStation = nullptr;
    QPropertyAnimation *m_animation = nullptr;
    bool m_isFull = false;
};
