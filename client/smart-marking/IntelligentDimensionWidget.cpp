/*
 * Hosts pre-annotation on the first tab and active learning on the second, with one start button
 * for both. showAlreadySet reads a data set, puts the page for the current application type on the
 * first tab and hands the record on. The pages announce readiness changes, and startBlocker asks
 * the page in front for its reason not to start, which drives both the button and the click. A
 * click then lets the pre-annotation page start itself, or starts active learning from here, and a
 * successful start is announced with the data set and the kind of marking.
 */
#include "smart-marking/IntelligentDimensionWidget.h"

#include "smart-marking/SmartMarkResources.h"
#include "auto-marking/MarkTagTree.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "smart-marking/ActiveLearnGuidanceWidget.h"
#include "smart-marking/BlendPreAnnotationWidget.h"
#include "smart-marking/PreAnnotationWidget.h"

#include "CFancyTabWidget.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "Tarnet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

IntelligentDimensionWidget::IntelligentDimensionWidget(QWidget *parent)
    : QWidget(parent)
{
    initSmartMarkResources();
    buildForm();
    initTabs();
}

// The pages are also children of Qt parents; deleting them here first takes them out of their
// parents, so they are not deleted twice. The mixed page is left to its parent. The tip is held by
// a QPointer, which is null once the dialog is gone, so the delete then does nothing.
IntelligentDimensionWidget::~IntelligentDimensionWidget()
{
    delete m_errorTip.data();
    delete m_preAnnotation;
    delete m_activeLearn;
}

void IntelligentDimensionWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("IntelligentDimensionWidget"));
    resize(859, 492);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_tabs = new Lumafold::CFancyTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("MarkTypeSelectBar"));
    column->addWidget(m_tabs, 1);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("BottomFrame"));
    bottom->setFixedHeight(49);
    bottom->setStyleSheet(QStringLiteral("QFrame#BottomFrame{border:none; border-top: 1px solid rgba(0,0,0,0.12);}"));
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setSpacing(8);
    // This spacer and its twin after the buttons share the spare width equally, which keeps the
    // two buttons centred.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_beginButton = new Lumafold::CPrimaryButton(QString::fromUtf8("开始标注"), bottom);
    m_beginButton->setObjectName(QStringLiteral("BeginTrainBtn"));
    m_beginButton->setFixedSize(96, 32);
    m_cancelButton = new Lumafold::CPushButton(QString::fromUtf8("取消"), bottom);
    m_cancelButton->setObjectName(QStringLiteral("CancelBtn"));
    m_cancelButton->setFixedSize(96, 32);
    buttons->addWidget(m_beginButton);
    buttons->addWidget(m_cancelButton);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(bottom);
}

void IntelligentDimensionWidget::initTabs()
{
    m_tabs->setButtonMode(2);
    m_tabs->setStyleMode(2);
    m_tabs->setTabHeight(48);
    m_tabs->addButton()->hide();
    // Qt style sheets write the "::" of a namespace as "--", so this selector matches
    // Lumafold::CFancyTabWidget.
    m_tabs->setStyleSheet(QStringLiteral("Lumafold--CFancyTabWidget QTabBar{font-size:14px; font-weight:400;}"));
    if (!m_preAnnotation) {
        m_preAnnotation = new PreAnnotationWidget(this);
        m_tabs->addTab(m_preAnnotation, QString::fromUtf8("预标注"));
    }
    if (!m_activeLearn) {
        m_activeLearn = new ActiveLearnGuidanceWidget(this);
        m_tabs->addTab(m_activeLearn, QString::fromUtf8("主动学习"));
    }
    // The mixed page gets no tab of its own. It waits hidden as a child of this widget until
    // putFirstTabPage swaps it in under the first tab.
    if (!m_blendPreAnnotation) {
        m_blendPreAnnotation = new BlendPreAnnotationWidget(this);
        m_blendPreAnnotation->hide();
    }
    connect(m_beginButton, &QPushButton::clicked, this, &IntelligentDimensionWidget::slotBeginBtnClicked);
    // "开始标注" follows the readiness rows of the tab in front.
    connect(m_preAnnotation, &PreAnnotationWidget::readinessChanged, this,
            &IntelligentDimensionWidget::updateBeginButton);
    connect(m_blendPreAnnotation, &BlendPreAnnotationWidget::readinessChanged, this,
            &IntelligentDimensionWidget::updateBeginButton);
    connect(m_activeLearn, &ActiveLearnGuidanceWidget::readinessChanged, this,
            &IntelligentDimensionWidget::updateBeginButton);
    // Connected only after all three pages exist, because updateBeginButton goes through
    // startBlocker, which uses the pages without a null check.
    connect(m_tabs, &Lumafold::CFancyTabWidget::currentChanged, this, &IntelligentDimensionWidget::updateBeginButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &IntelligentDimensionWidget::slotCancelBtnClicked);
}

// Exchanges the page under the first tab while the tab and its title stay. Removing index 0 moves
// active learning from 1 to 0, and inserting the new page at 0 moves it back to 1, so stack
// positions match the tabs again. A null page, or the page already in place, changes nothing.
void IntelligentDimensionWidget::putFirstTabPage(QWidget *page)
{
    QStackedWidget *stack = m_tabs->stackedWidget();
    QWidget *first = stack->widget(0);
    if (!page || first == page)
        return;
    stack->removeWidget(first);
    // removeWidget neither deletes the page nor takes it from its parent, so it is given back to
    // this widget and kept hidden for a later swap.
    first->setParent(this);
    first->hide();
    page->setParent(stack);
    stack->insertWidget(0, page);
    // Removing and inserting can leave another page current, so the page belonging to the selected
    // tab is set explicitly: active learning stays in front if its tab is open.
    stack->setCurrentWidget(m_tabs->currentIndex() != 0 ? static_cast<QWidget *>(m_activeLearn) : page);
    // The selected tab has not changed, so the button cannot rely on currentChanged to follow the
    // new page.
    updateBeginButton();
}

QString IntelligentDimensionWidget::startBlocker() const
{
    if (m_tabs->currentIndex() != 0)
        return m_activeLearn->startBlocker();
    QWidget *page = m_tabs->stackedWidget() ? m_tabs->stackedWidget()->currentWidget() : nullptr;
    if (page == m_blendPreAnnotation)
        return m_blendPreAnnotation->startBlocker();
    if (page == m_preAnnotation)
        return m_preAnnotation->startBlocker();
    // An empty answer means "may start", but with neither page in front slotBeginBtnClicked starts
    // nothing.
    return QString();
}

void IntelligentDimensionWidget::updateBeginButton()
{
    const QString blocker = startBlocker();
    m_beginButton->setEnabled(blocker.isEmpty());
    m_beginButton->setToolTip(blocker);
}

void IntelligentDimensionWidget::showAlreadySet(int setID)
{
    const ApplicationType type = CDataCenter::instance()->getApplicationType();
    QStackedWidget *stack = m_tabs->stackedWidget();
    if (!stack)
        return;
    _DataSetVerInfo_ record;
    if (!CDataCenter::instance()->getDataSetByID(setID, record)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getDataSetByID failed, DatasetID = %d", setID);
        // The previous data set must not be started by mistake.
        m_dataSet = _DataSetVerInfo_();
        m_dataSetId = -1;
        m_dataSetName.clear();
        return;
    }
    m_dataSet = record;
    m_dataSetId = setID;
    m_dataSetName = QString::fromStdString(record.dataName);
    // Active learning gets the record for every application type. The first tab is loaded only for
    // detection and mixed data sets; for another type it keeps the page it has.
    m_activeLearn->setDataSetInfo(record);
    if (type == APPLICATION_DETECTION) {
        // The swap comes before the load, because PreAnnotationWidget emits readinessChanged from
        // within setDataSetInfo and startBlocker judges only the page in front.
        if (stack->widget(0) == m_blendPreAnnotation)
            putFirstTabPage(m_preAnnotation);
        m_preAnnotation->setDataSetInfo(record);
    } else if (type == APPLICATION_BLEND) {
        if (stack->widget(0) == m_preAnnotation)
            putFirstTabPage(m_blendPreAnnotation);
        m_blendPreAnnotation->setDataSetInfo(record);
    }
}

void IntelligentDimensionWidget::slotBeginBtnClicked()
{
    // The rows shown in red are the conditions of the start: it is refused
    // with the first of them.
    const QString blocker = startBlocker();
    if (!blocker.isEmpty()) {
        showErrorTip(blocker.toStdString(), QString::fromUtf8("无法开始标注"));
        return;
    }
    QStackedWidget *stack = m_tabs->stackedWidget();
    if (m_tabs->currentIndex() == 0) {
        if (m_preAnnotation && stack->currentWidget() == m_preAnnotation) {
            // The page makes the start request itself and returns true only if it succeeded, so a
            // refused start never leads to the result view.
            if (m_preAnnotation->slotBeginAnnotation())
                emit skipToMarkResultShowWidget(m_dataSetName, m_dataSetId, SMART_MARK_PRE_ANNOTATION);
        } else if (m_blendPreAnnotation && stack->currentWidget() == m_blendPreAnnotation) {
            if (m_blendPreAnnotation->slotBeginAnnotation())
                emit skipToMarkResultShowWidget(m_dataSetName, m_dataSetId, SMART_MARK_PRE_ANNOTATION);
        }
        return;
    }
    // Active learning of a mixed data set runs as its own kind, and the
    // progress view follows exactly the kind that was started.
    const SmartMarkType kind = CDataCenter::instance()->getApplicationType() == APPLICATION_BLEND
        ? SMART_MARK_BLEND_ACTIVE_LEARN
        : SMART_MARK_ACTIVE_LEARN;
    // Active learning passes no choice of tags or version: the tag record stays as constructed,
    // and -1 goes where PreAnnotationWidget passes a version's ID.
    _DataSetTagInfo_ tags;
    std::string error;
    // The call works on a copy, so m_dataSet is still as loaded for another try.
    _DataSetVerInfo_ record = m_dataSet;
    if (CDataCenter::instance()->StartSmartMark(kind, -1, record, tags, error)) {
        emit skipToMarkResultShowWidget(m_dataSetName, m_dataSetId, kind);
        return;
    }
    showErrorTip(error, QString::fromUtf8("错误"));
}

void IntelligentDimensionWidget::slotCancelBtnClicked()
{
    emit signalsCancelBtnClicked();
}

void IntelligentDimensionWidget::showErrorTip(const std::string &strError, const QString &strTitle)
{
    // The earlier tip goes first, so that this page has at most one at a time.
    delete m_errorTip.data();
    m_errorTip = qobject_cast<Lumafold::CModalTipDialog *>(
        marktags::showFailureTip(this, strTitle, marktags::failureText(strError)));
}

// Out of line: the header only declares the class these point to, and the
// pointer's conversion needs the whole class.
Lumafold::CModalTipDialog *IntelligentDimensionWidget::errorTip() const
{
    return m_errorTip;
}
