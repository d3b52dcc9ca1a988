#include "TalveroCS.h"

#include "hub/AIHelpDlg.h"
#include "CNavigationBar.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/CSlicedSteps.h"
#include "model-checking-flow/CCheckModel.h"
#include "models/CModelExportAndPublish.h"
#include "models/CModelManger.h"
#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "models/CModelTableView.h"
#include "training/CTrainModelMainPage.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "CLinkButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// Work per turn of the event loop while an area is made in steps: short
// enough that input and painting go on, also on a busy machine. A piece is
// started only while half of it is left, as one piece may take a few ms.
constexpr qint64 kSliceMs = 8;

// Where an area stands while it is made or readied in steps.
enum AreaStage { MakePages, MakeCells, Polish, Adopt };

struct KindText
{
    const char *name;
    const char *description;
};

// Each kind says what it does, as its card on the home window says it (less
// the kind's name); the classification wording belongs to single labels.
const KindText kKindTexts[] = {
    {"图像分类模型·单标签", "快速识别一张图片中是否含有指定物体、状态或者场景，每个标签类型下仅需40张图片即可训练模型。"},
    {"物体检测模型", "定制识别出图片中每个物体的位置和标记点名称。适用于识别图片有多个物体的场景。"},
    {"混合模型", "定制识别出图片中每个物体的位置、物体类别和属性。适用于识别图片中多个物体类别和属性的复杂场景。"},
    {"图像分类模型·多标签", "快速识别一张图片中是否含有指定物体、状态或者场景。应用于图像具有多个属性的场景。"},
    {"混合-检测模型", "定制识别出图片中每个物体的位置和标记点名称。适用于识别图片有多个物体的场景。"},
    {"图像文字识别模型", "快速提取图片中的文字进行识别，适用于图片文字和标签内容的分析与识别场景。"},
    {"视频分类模型", "快速识别一段视频中是否包含指定的物体、状态或者场景。"},
    {"视频行为分析模型", "快速识别和定位一段视频中某一行为或者状态发生的时间点和空间位置。"},
    {"图像比对模型", "定制识别同一场景的前景图像和背景图像的差异区域。"},
};

} // namespace

TalveroCS::TalveroCS(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    m_returnBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    m_returnBtn->setIconSize(QSize(32, 32));
    m_returnBtn->showHoverCursor(true);
    for (Lumafold::CLinkButton *link : {m_helpLink, m_questionLink}) {
        link->setMode(1);
        link->showHoverCursor(true);
    }

    m_signalStation = AISignalStation::instance();
    connect(m_navBar, &CNavigationBar::NavgationIndexChanged, this, &TalveroCS::switchArea);
    connect(m_returnBtn, &QPushButton::clicked, this, &TalveroCS::returnToMainPage);
    connect(m_signalStation, &AISignalStation::signalNavigationProcess, this,
            [this](int preIndex, int Index) {
                m_navBar->setIndexSelected(Index);
                switchArea(preIndex, Index);
            },
            Qt::DirectConnection);
    connect(m_signalStation, &AISignalStation::signalMainWidgetReturnaiProcess, this, &TalveroCS::returnToMainPage);

    // The area pages are built when their area is first shown (see
    // ensureArea), so that logging in does not wait for pages the user may
    // never open. A page shown later is built whole before it shows.

    connect(m_helpLink, &QPushButton::clicked, this, &TalveroCS::slotOpenHelpUI);
    connect(m_questionLink, &QPushButton::clicked, this, &TalveroCS::slotOpenNormalQuestionUI);

    connect(m_signalStation, &AISignalStation::showFullConstrastMarkWidget, this,
            &TalveroCS::slotsFullConstrastMarkWidget, Qt::QueuedConnection);
    // The data set workspace opens the data set itself (its own queued
    // connection); one that is not built yet is built now and handed the
    // request the same way, since it was not there to receive it.
    connect(m_signalStation, &AISignalStation::showParticularset, this,
            [this](int setID, QString setName) {
                if (m_primaryWidget)
                    return;
                ensureArea(AREA_DATA_SET);
                QMetaObject::invokeMethod(m_primaryWidget, "onshowParticularset", Qt::QueuedConnection,
                                          Q_ARG(int, setID), Q_ARG(QString, setName));
            },
            Qt::DirectConnection);
    connect(m_signalStation, &AISignalStation::showParticularset, this, &TalveroCS::slotsSkipToDataSetWidget,
            Qt::QueuedConnection);

    m_animation = new QPropertyAnimation(m_stack, "geometry", this);
    connect(m_animation, &QPropertyAnimation::finished, this, [this]() {
        if (!m_isFull && m_animation->state() == QAbstractAnimation::Stopped) {
            m_navBar->show();
            m_titleFrame->show();
        }
    });
    connect(this, &TalveroCS::signalReturnBtnClicked, this, &TalveroCS::slotsReturnBtnClicked,
            Qt::QueuedConnection);

    // A piece of an area's making starts only while half the turn is left.
    m_buildSteps = new CSlicedSteps(int(kSliceMs / 2), [this]() { return areaStep(); }, this);
}

TalveroCS::~TalveroCS()
{
    m_animation->stop();
}

void TalveroCS::buildForm()
{
    setObjectName(QStringLiteral("TalveroCS"));
    resize(1280, 536);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    m_titleFrame = new QFrame(this);
    m_titleFrame->setObjectName(QStringLiteral("Titleframe"));
    m_titleFrame->setFrameShape(QFrame::StyledPanel);
    m_titleFrame->setFrameShadow(QFrame::Raised);
    m_titleFrame->setMinimumSize(1280, 0);
    m_titleFrame->setMaximumHeight(76);
    m_titleFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_titleFrame->setStyleSheet(QStringLiteral("#Titleframe\n{\n border:none;\n border-bottom:1px solid #e0e0e0;\n}"));
    auto *row = new QHBoxLayout(m_titleFrame);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacerItem(new QSpacerItem(19, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    auto *returnColumn = new QVBoxLayout;
    returnColumn->setSpacing(0);
    returnColumn->addSpacerItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_returnBtn = new Lumafold::CIconPushButton(m_titleFrame);
    m_returnBtn->setObjectName(QStringLiteral("returnbtn"));
    m_returnBtn->setFixedSize(32, 32);
    returnColumn->addWidget(m_returnBtn);
    returnColumn->addSpacerItem(new QSpacerItem(20, 19, QSizePolicy::Minimum, QSizePolicy::Fixed));
    row->addLayout(returnColumn);
    row->addSpacerItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    auto *labelColumn = new QVBoxLayout;
    labelColumn->setSpacing(3);
    labelColumn->addSpacerItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_typeName = new Lumafold::CLabel(QStringLiteral("TextLabel"), m_titleFrame);
    m_typeName->setObjectName(QStringLiteral("label_Typename"));
    m_typeName->setMaximumHeight(26);
    m_typeName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_typeName->setStyleSheet(QStringLiteral(
        "font-family:Microsoft YaHei UI;font-size:16px;color:rgba(0,0,0,0.90);line-height:24px;"));
    m_typeInfo = new Lumafold::CLabel(QStringLiteral("TextLabel"), m_titleFrame);
    m_typeInfo->setObjectName(QStringLiteral("label_typeInfo"));
    m_typeInfo->setFixedHeight(18);
    m_typeInfo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_typeInfo->setStyleSheet(QStringLiteral(
        "font-family:Microsoft YaHei UI;font-size:12px;color:rgba(0,0,0,0.40);line-height:18px;"));
    labelColumn->addWidget(m_typeName);
    labelColumn->addWidget(m_typeInfo);
    labelColumn->addSpacerItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Fixed));
    row->addLayout(labelColumn, 1);
    row->addSpacerItem(new QSpacerItem(76, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));

    auto *linkColumn = new QVBoxLayout;
    linkColumn->setSpacing(0);
    linkColumn->addSpacerItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *links = new QHBoxLayout;
    links->setSpacing(24);
    m_helpLink = new Lumafold::CLinkButton(m_titleFrame);
    m_helpLink->setObjectName(QStringLiteral("helpLinkButton"));
    m_helpLink->setText(QString::fromUtf8("帮助文档"));
    m_questionLink = new Lumafold::CLinkButton(m_titleFrame);
    m_questionLink->setObjectName(QStringLiteral("NormalQuestionLinkButton"));
    m_questionLink->setText(QString::fromUtf8("常见问题"));
    // At least 58 wide, wider where the font needs it: a narrower button
    // centres the text and cuts its first character.
    for (Lumafold::CLinkButton *link : {m_helpLink, m_questionLink}) {
        link->setFixedHeight(22);
        link->setExpand(true, 58, 160);
        links->addWidget(link);
    }
    linkColumn->addLayout(links);
    linkColumn->addSpacerItem(new QSpacerItem(20, 25, QSizePolicy::Minimum, QSizePolicy::Fixed));
    row->addLayout(linkColumn);
    row->addSpacerItem(new QSpacerItem(24, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    grid->addWidget(m_titleFrame, 0, 0, 1, 2);

    m_navBar = new CNavigationBar(this);
    m_navBar->setObjectName(QStringLiteral("Navwidget"));
    m_navBar->setFixedWidth(207);
    m_navBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(m_navBar, 1, 0);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("m_stackedMainWidget"));
    grid->addWidget(m_stack, 1, 1);
}

bool TalveroCS::kindTexts(int applicationType, QString *name, QString *description)
{
    if (applicationType < 0 || applicationType >= static_cast<int>(sizeof(kKindTexts) / sizeof(kKindTexts[0])))
        return false;
    *name = QString::fromUtf8(kKindTexts[applicationType].name);
    *description = QString::fromUtf8(kKindTexts[applicationType].description);
    return true;
}

int TalveroCS::helpTopicOf(int applicationType)
{
    static const int topics[] = {0, 1, 2, 6, 2, 5, 7, 8, 9};
    if (applicationType < 0 || applicationType >= static_cast<int>(sizeof(topics) / sizeof(topics[0])))
        return 0;
    return topics[applicationType];
}

QWidget *TalveroCS::areaPage(int area)
{
    return ensureArea(area);
}

CModelManger *TalveroCS::modelManagerPage()
{
    ensureArea(AREA_MODEL_MANAGER);
    return m_modelManger;
}

CPrimaryWidget *TalveroCS::dataSetPage()
{
    // A page being readied to show is made whole now, and handed out as it
    // is: it shows on its own.
    if (!m_primaryWidget)
        ensureArea(AREA_DATA_SET);
    else
        m_primaryWidget->finishParts();
    return m_primaryWidget;
}

CTrainModelMainPage *TalveroCS::trainingPage()
{
    ensureArea(AREA_TRAINING);
    return m_trainPage;
}

CCheckModel *TalveroCS::checkPage()
{
    ensureArea(AREA_CHECK);
    return m_checkModel;
}

CModelExportAndPublish *TalveroCS::publishPage()
{
    ensureArea(AREA_PUBLISH);
    return m_exportPublish;
}

bool TalveroCS::isAreaBuilt(int area) const
{
    return builtPage(area) != nullptr || (area == AREA_MODEL_MANAGER && m_modelInParts);
}

QStackedWidget *TalveroCS::areaStack()
{
    finishPendingAreas();
    return m_stack;
}

// Each area's page with the connections the workspace makes to it. A page is
// made inside the stack, so that its widgets take their style once, as they
// are made.
QWidget *TalveroCS::ensureArea(int area)
{
    // A page asked for while an area is being made or readied in steps: that
    // one is finished first, so that the stack holds the areas in the order
    // they were asked for and every page handed out is shown as it would be.
    finishPendingAreas();
    if (QWidget *page = builtPage(area))
        return page;
    switch (area) {
    case AREA_MODEL_MANAGER:
        adoptModelArea(new CModelManger(m_stack));
        break;
    case AREA_PUBLISH:
        m_exportPublish = new CModelExportAndPublish(m_stack);
        m_stack->addWidget(m_exportPublish);
        connect(this, &TalveroCS::switchToModelPublishWidget, m_exportPublish,
                &CModelExportAndPublish::slotSelectedTypeChanged);
        break;
    case AREA_CHECK:
        m_checkModel = new CCheckModel(m_stack);
        m_stack->addWidget(m_checkModel);
        connect(this, &TalveroCS::switchToCheckModelWidget, m_checkModel, &CCheckModel::slotSelectedTypeChanged);
        connect(m_checkModel, &CCheckModel::skipToModelCreateWidget, this,
                &TalveroCS::slotsCheckModelSKipToModelCreateWidget);
        break;
    case AREA_DATA_SET:
        m_primaryWidget = new CPrimaryWidget(m_stack);
        m_stack->addWidget(m_primaryWidget);
        connectDataSetArea();
        break;
    case AREA_TRAINING:
        m_trainPage = new CTrainModelMainPage(m_stack);
        m_stack->addWidget(m_trainPage);
        connect(this, &TalveroCS::switchToTrainModelWidget, m_trainPage, &CTrainModelMainPage::slotSelectedTypeChanged);
        connect(m_trainPage, &CTrainModelMainPage::skipToCreateSetTipsView, this,
                &TalveroCS::slotsskipToCreateSetTipsView);
        connect(m_trainPage, &CTrainModelMainPage::SwitchToModelCreateWidget, this,
                &TalveroCS::slotsSKipToModelCreateWidget);
        break;
    default:
        return nullptr;
    }
    return builtPage(area);
}

QWidget *TalveroCS::builtPage(int area) const
{
    switch (area) {
    case AREA_MODEL_MANAGER:
        return m_modelManger;
    case AREA_DATA_SET:
        return m_primaryWidget;
    case AREA_TRAINING:
        return m_trainPage;
    case AREA_CHECK:
        return m_checkModel;
    case AREA_PUBLISH:
        return m_exportPublish;
    default:
        return nullptr;
    }
}

void TalveroCS::adoptModelArea(CModelManger *page)
{
    m_modelManger = page;
    connect(this, &TalveroCS::selectedTypeChanged, m_modelManger, &CModelManger::slotSelectedTypeChanged);
    connect(this, &TalveroCS::switchToModelMangerWidget, m_modelManger, &CModelManger::slotSelectedTypeChanged);
    connect(m_modelManger, &CModelManger::switchToTrainModelWidget, this, &TalveroCS::slotsSkipToTrainModelView);
    connect(m_modelManger, &CModelManger::switchToCreateDataSet, this, &TalveroCS::slotsModelSkipToCreateDataSet);
    // The kind chosen while the area was being made, with the kind of now:
    // its list is drawn before the area shows.
    if (m_modelTypePending) {
        m_modelTypePending = false;
        m_modelManger->slotSelectedTypeChanged();
    }
    // The first page of an empty stack shows at once; behind another area
    // the page waits hidden until its area is chosen.
    m_stack->addWidget(m_modelManger);
}

void TalveroCS::startModelArea()
{
    if (m_modelManger || m_modelInParts)
        return;
    // Made in the stack's own widget, hidden and outside the stack's list, so
    // that it takes its style once and shows nothing until it is whole.
    m_modelInParts = new CModelManger(m_stack, CModelManger::BuiltInParts);
    m_modelInParts->hide();
    m_modelStep = MakePages;
    m_buildSteps->start();
}

// The widgets of a hidden page, styled one a piece by polishNext, children
// before their parents: styling a widget whose children are styled already
// touches no one else. Widgets of the page's own windows (its pop-ups) are
// styled when they first show, as before.
void TalveroCS::queuePolish(QWidget *page)
{
    m_toPolish.clear();
    for (QWidget *widget : page->findChildren<QWidget *>())
        if (!widget->isWindow() && widget->window() == page->window())
            m_toPolish.append(widget);
}

// Styles the next widget queued; true once the page itself is styled.
bool TalveroCS::polishNext(QWidget *page)
{
    while (!m_toPolish.isEmpty()) {
        const QPointer<QWidget> widget = m_toPolish.takeLast();
        if (widget) {
            widget->ensurePolished();
            return false;
        }
    }
    page->ensurePolished();
    return true;
}

// One piece of the model area's making; true once the area is adopted.
bool TalveroCS::modelAreaStep()
{
    CModelManger *page = m_modelInParts;
    if (!page)
        return true;
    switch (m_modelStep) {
    case MakePages:
        if (page->buildNextPart())
            m_modelStep = MakeCells;
        return false;
    case MakeCells:
        if (!page->modelList()->prepareSpareCell(CAIPagingCtrl::defaultPageSizes().first())) {
            queuePolish(page);
            m_modelStep = Polish;
        }
        return false;
    case Polish:
        if (polishNext(page))
            m_modelStep = Adopt;
        return false;
    default:
        m_modelInParts = nullptr;
        adoptModelArea(page);
        return true;
    }
}

bool TalveroCS::areaStep()
{
    int *stage = m_modelInParts ? &m_modelStep : m_dataSetOpening ? &m_dataSetStep : nullptr;
    if (!stage)
        return false;
    const int before = *stage;
    if (m_modelInParts)
        modelAreaStep();
    else
        dataSetAreaStep();
    // Showing the area is a long step: it starts a turn of its own rather
    // than follow the quick styling steps in theirs.
    if (before != Adopt && *stage == Adopt) {
        m_buildSteps->start();
        return false;
    }
    return m_modelInParts || m_dataSetOpening;
}

void TalveroCS::finishModelArea()
{
    if (!m_modelInParts)
        return;
    m_buildSteps->stop();
    while (!modelAreaStep()) {
    }
}

void TalveroCS::finishPendingAreas()
{
    finishModelArea();
    finishDataSetArea();
}

void TalveroCS::connectDataSetArea()
{
    connect(this, &TalveroCS::switchToSetMangerWidget, m_primaryWidget, &CPrimaryWidget::slotSelectedTypeChanged);
}

void TalveroCS::startDataSetArea()
{
    finishModelArea();
    // Made in the stack's own widget, hidden and outside the stack's list,
    // as the model area is.
    m_primaryWidget = new CPrimaryWidget(m_stack, CPrimaryWidget::BuiltInParts);
    m_primaryWidget->hide();
    connectDataSetArea();
    m_dataSetOpening = m_primaryWidget;
    m_dataSetStep = MakePages;
    m_buildSteps->start();
}

// One piece of readying the data set area; true once it shows.
bool TalveroCS::dataSetAreaStep()
{
    CPrimaryWidget *page = m_dataSetOpening;
    if (!page)
        return true;
    switch (m_dataSetStep) {
    case MakePages:
        if (page->buildNextPart())
            m_dataSetStep = MakeCells;
        return false;
    case MakeCells:
        if (!page->dataSetList()->prepareSpareRow(CAIPagingCtrl::defaultPageSizes().first())) {
            queuePolish(page);
            m_dataSetStep = Polish;
        }
        return false;
    case Polish:
        if (polishNext(page))
            m_dataSetStep = Adopt;
        return false;
    default:
        // Shown and filled as every switch to the area does.
        m_dataSetOpening = nullptr;
        m_stack->addWidget(page);
        m_stack->setCurrentWidget(page);
        emit switchToSetMangerWidget();
        return true;
    }
}

void TalveroCS::finishDataSetArea()
{
    if (!m_dataSetOpening)
        return;
    while (!dataSetAreaStep()) {
    }
}

void TalveroCS::changeTitleBarText()
{
    QString name;
    QString description;
    if (kindTexts(CDataCenter::instance()->getApplicationType(), &name, &description)) {
        m_typeName->setText(name);
        m_typeInfo->setText(description);
    }
    // The workspace shows the model management page from here on. Made for
    // the first time, the area is made over the next turns of the event loop
    // and shows once whole, with the list of the kind then chosen.
    startModelArea();
    emit selectedTypeChanged();
    if (m_modelInParts)
        m_modelTypePending = true;
    // The return button leaves the model area shown; a logout leaves the
    // workspace without it, on the area the user was in. The new kind opens
    // on the model area all the same, with the navigation and the title, and
    // the area left ends its work as on a switch.
    endFullWindow();
    const int shown = m_navBar->getIndexSelected();
    if (shown != AREA_MODEL_MANAGER && m_modelManger) {
        m_stack->setCurrentWidget(m_modelManger);
        leaveArea(shown);
        CDataCenter::instance()->setDataSetNature(0);
    }
    m_navBar->setIndexClicked(AREA_MODEL_MANAGER);
}

void TalveroCS::switchArea(int preIndex, int Index)
{
    if (preIndex == Index)
        return;
    CDataCenter *center = CDataCenter::instance();
    if (center->isNavigationConfirm()) {
        m_navBar->setIndexClicked(preIndex);
        emit m_signalStation->signalNavigationResponse(preIndex, Index);
        return;
    }
    if (Index == AREA_DATA_SET && !m_primaryWidget) {
        startDataSetArea();
    } else if (QWidget *page = ensureArea(Index)) {
        switch (Index) {
        case AREA_MODEL_MANAGER:
            m_stack->setCurrentWidget(page);
            emit switchToModelMangerWidget();
            break;
        case AREA_DATA_SET:
            m_stack->setCurrentWidget(page);
            emit switchToSetMangerWidget();
            break;
        case AREA_TRAINING:
            m_stack->setCurrentWidget(page);
            emit switchToTrainModelWidget();
            break;
        case AREA_CHECK:
            m_stack->setCurrentWidget(page);
            m_checkModel->resetToSelectPage();
            emit switchToCheckModelWidget();
            break;
        case AREA_PUBLISH:
            m_stack->setCurrentWidget(page);
            emit switchToModelPublishWidget();
            break;
        default:
            break;
        }
    }
    leaveArea(preIndex);
}

void TalveroCS::leaveArea(int area)
{
    if (area == AREA_CHECK) {
        if (m_checkModel)
            m_checkModel->stopCheck();
    } else if (area == AREA_DATA_SET) {
        CDataCenter::instance()->stopDownloadPic();
        endFullWindow();
    }
}

void TalveroCS::jump(int highlight, int preIndex, int Index)
{
    m_navBar->setIndexClicked(highlight);
    switchArea(preIndex, Index);
}

void TalveroCS::createDataSetFrom(int fromArea)
{
    jump(AREA_DATA_SET, fromArea, AREA_DATA_SET);
    if (ensureArea(AREA_DATA_SET))
        m_primaryWidget->slotsCreateDataSetBtnClicked();
}

void TalveroCS::slotsskipToCreateSetTipsView()
{
    createDataSetFrom(AREA_TRAINING);
}

void TalveroCS::slotsModelSkipToCreateDataSet()
{
    createDataSetFrom(AREA_MODEL_MANAGER);
}

void TalveroCS::slotsSkipToTrainModelView()
{
    jump(AREA_TRAINING, AREA_MODEL_MANAGER, AREA_TRAINING);
    if (ensureArea(AREA_TRAINING))
        m_trainPage->slotsSkipToCreateModelMainPage();
}

void TalveroCS::slotsSKipToModelCreateWidget()
{
    jump(AREA_MODEL_MANAGER, AREA_TRAINING, AREA_MODEL_MANAGER);
    if (ensureArea(AREA_MODEL_MANAGER))
        m_modelManger->slotsCreateModelBtnClicked();
}

void TalveroCS::slotsCheckModelSKipToModelCreateWidget()
{
    jump(AREA_MODEL_MANAGER, AREA_CHECK, AREA_MODEL_MANAGER);
    if (ensureArea(AREA_MODEL_MANAGER))
        m_modelManger->slotsCreateModelBtnClicked();
}

// The training records leave the area actually shown, so that its running
// check or picture download stops with it.
void TalveroCS::SlotsSwitchToParticularTrainResultVerify(int modelID, int verID, QString, QString, QString)
{
    const int shown = m_navBar->getIndexSelected();
    jump(AREA_CHECK, shown, AREA_CHECK);
    if (ensureArea(AREA_CHECK)) {
        m_checkModel->resetToSelectPage();
        m_checkModel->selectModelVersion(modelID, verID);
    }
}

void TalveroCS::SlotsSwitchToParticularTrainResultExport(int modelID, int verID, QString, QString, QString)
{
    const int shown = m_navBar->getIndexSelected();
    jump(AREA_PUBLISH, shown, AREA_PUBLISH);
    if (ensureArea(AREA_PUBLISH))
        m_exportPublish->selectModelVersion(modelID, verID);
}

void TalveroCS::slotOpenHelpUI()
{
    AIHelpDlg::instance()->showHelpUI(helpTopicOf(CDataCenter::instance()->getApplicationType()));
}

void TalveroCS::slotOpenNormalQuestionUI()
{
    AIHelpDlg::instance()->showHelpUI(4);
}

void TalveroCS::returnToMainPage()
{
    CDataCenter *center = CDataCenter::instance();
    if (center->isReturnConfirm()) {
        emit m_signalStation->signalMainWidgetReturnResopnse();
        return;
    }
    center->stopDownloadPic();
    emit signalReturnBtnClicked();
    emit signalSwitchToMainPage();
}

void TalveroCS::slotsReturnBtnClicked()
{
    if (m_navBar->getIndexSelected() == AREA_CHECK)
        switchArea(AREA_CHECK, AREA_MODEL_MANAGER);
    else
        switchArea(AREA_DATA_SET, AREA_MODEL_MANAGER);
    m_navBar->setIndexClicked(AREA_MODEL_MANAGER);
    CDataCenter::instance()->setDataSetNature(0);
}

void TalveroCS::slotsSkipToDataSetWidget()
{
    // Another data set's page takes the place of the comparison page.
    endFullWindow();
    m_navBar->setIndexClicked(AREA_DATA_SET);
    if (ensureArea(AREA_DATA_SET))
        m_stack->setCurrentWidget(m_primaryWidget);
}

void TalveroCS::slotsFullConstrastMarkWidget(bool IsFull)
{
    // The end of the mode that a way out of the page made at once comes back
    // from the page afterwards: the parts are in their places already, and
    // another step back would pull the stack off the window's edge.
    if (!IsFull && !m_isFull && m_animation->state() != QAbstractAnimation::Running)
        return;
    const QRect r = m_stack->geometry();
    const int h = m_titleFrame->height();
    const int w = m_navBar->width();
    m_isFull = IsFull;
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    if (m_animation->state() == QAbstractAnimation::Running)
        m_animation->stop();
    m_animation->setStartValue(r);
    if (IsFull) {
        m_navBar->hide();
        m_titleFrame->hide();
        m_animation->setEndValue(QRect(QPoint(r.x() - w, r.y() - h), r.bottomRight()));
    } else {
        m_animation->setEndValue(QRect(QPoint(r.x() + w, r.y() + h), r.bottomRight()));
    }
    m_animation->setDuration(100);
    m_animation->start(QAbstractAnimation::KeepWhenStopped);
}

void TalveroCS::endFullWindow()
{
    if (m_primaryWidget)
        m_primaryWidget->leaveContrastFullScreen();
    if (!m_isFull && m_animation->state() != QAbstractAnimation::Running)
        return;
    m_animation->stop();
    m_isFull = false;
    m_navBar->show();
    m_titleFrame->show();
    // Where the form's grid puts them, as on any turn that lays it out.
    placeParts();
    if (layout())
        layout()->activate();
}

void TalveroCS::endSession()
{
    endFullWindow();
    const int shown = m_navBar->getIndexSelected();
    if (shown != AREA_MODEL_MANAGER) {
        if (m_modelManger)
            m_stack->setCurrentWidget(m_modelManger);
        leaveArea(shown);
    }
    m_navBar->setIndexClicked(AREA_MODEL_MANAGER);
    CDataCenter::instance()->setDataSetNature(0);
}

void TalveroCS::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

void TalveroCS::placeParts()
{
    const QRect own = geometry();
    m_titleFrame->setGeometry(own.x(), own.y(), width(), 74);
    const QRect title = m_titleFrame->geometry();
    m_navBar->setGeometry(QRect(title.bottomLeft(), QSize(207, height() - m_titleFrame->height())));
    const QRect bar = m_navBar->geometry();
    m_stack->setGeometry(QRect(bar.topRight(), QSize(width() - bar.width(), bar.height())));
}

void TalveroCS::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
