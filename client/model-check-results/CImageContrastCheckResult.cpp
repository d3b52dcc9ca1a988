/*
 * Runs the scene tabs of one image-comparison check: it puts a scene page into each tab, bounds
 * their number and keeps the captions in step with the positions. setModelVersion drops the old
 * tabs and builds the first scene; for further tabs the tab widget's addedItem signal has
 * SlotAddTab fill the new container. Pages take their number and version from the shared members
 * m_nextSceneNumber and m_modelVersion, and their start signal is passed on as this widget's own.
 */
#include "CImageContrastCheckResult.h"
#include "ui_CImageContrastCheckResult.h"

#include "model-check-results/CImageContrastSelectPicture.h"

#include "hub/CDataCenter.h"

#include "CFancyTabWidget.h"

#include <QHBoxLayout>

CImageContrastCheckResult::CImageContrastCheckResult(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CImageContrastCheckResult)
{
    m_ui->setupUi(this);
    initSceneNames();
}

CImageContrastCheckResult::~CImageContrastCheckResult() = default;

void CImageContrastCheckResult::initSceneNames()
{
    m_numerals = QStringList{tr("一"), tr("二"), tr("三"), tr("四"), tr("五"), tr("六")};
    // The scene tabs close with the suite's own close mark.
    m_ui->tabBar->setStyleSheet(
        QStringLiteral("QTabBar::close-button{image:url(:/GuiPublic/Common/common_close.svg);}"
                       "QTabBar::close-button:hover{image:url(:/GuiPublic/Common/common_close_hover.svg);}"));
    connect(m_ui->tabBar, &Lumafold::CFancyTabWidget::addedItem, this, &CImageContrastCheckResult::SlotAddTab);
    connect(m_ui->tabBar, &Lumafold::CFancyTabWidget::tabCloseRequested, this,
            &CImageContrastCheckResult::SlotCloseTab);
}

Lumafold::CFancyTabWidget *CImageContrastCheckResult::tabWidget() const
{
    return m_ui->tabBar;
}

CImageContrastSelectPicture *CImageContrastCheckResult::scenePage(int index) const
{
    QWidget *container = m_ui->tabBar->widget(index);
    return container ? container->findChild<CImageContrastSelectPicture *>() : nullptr;
}

void CImageContrastCheckResult::createScenePage(QWidget *container)
{
    auto *scene = new CImageContrastSelectPicture;
    scene->setSceneNumber(m_nextSceneNumber++);
    scene->setModelVersion(m_modelVersion);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scene);
    connect(scene, &CImageContrastSelectPicture::signalStartModelCheck, this,
            &CImageContrastCheckResult::signalStartModelCheck);
}

void CImageContrastCheckResult::setModelVersion(_ModelVerInfo_ version)
{
    // Stored before createScenePage runs below, because that method hands the member on to the new
    // page.
    m_modelVersion = version;
    for (int i = m_ui->tabBar->count(); i > 0; --i)
        m_ui->tabBar->removeTab(0);
    m_nextSceneNumber = 1;
    // The version reaches the core once, here; a scene's later submissions
    // only replace that scene's own pairs.
    std::vector<_ContrastCheckPicture_> noPairs;
    CDataCenter::instance()->setContrastCheckList(noPairs, m_modelVersion);
    auto *container = new QWidget(this);
    createScenePage(container);
    m_ui->tabBar->addTab(container, tr("场景一"));
    m_ui->tabBar->setTabsClosable(false);
}

void CImageContrastCheckResult::SlotAddTab(int index, QWidget *widget)
{
    Q_UNUSED(index);
    Lumafold::CFancyTabWidget *tabs = m_ui->tabBar;
    // The new tab is already counted here, so a fifth scene passes and a sixth, at count 6, is
    // taken out again before a page is built or a scene number is used up for it.
    if (tabs->count() > kMaxScenes) {
        tabs->removeTab(tabs->count() - 1);
        tabs->setTabsClosable(true);
        return;
    }
    if (!widget)
        return;
    createScenePage(widget);
    renumberSceneTabs(-1);
    if (tabs->count() > 1)
        tabs->setTabsClosable(true);
}

void CImageContrastCheckResult::SlotCloseTab(int index)
{
    // The closing tab is still counted, so a count of 2 means that one scene will remain, and that
    // one must not be closable.
    if (m_ui->tabBar->count() <= 2)
        m_ui->tabBar->setTabsClosable(false);
    renumberSceneTabs(index);
}

// A closedIndex of -1 means that no tab is closing and captions follow positions directly. With
// three tabs and closedIndex 1, the tab at position 2 takes the numeral at 1 and reads "场景二".
void CImageContrastCheckResult::renumberSceneTabs(int closedIndex)
{
    Lumafold::CFancyTabWidget *tabs = m_ui->tabBar;
    for (int position = 0; position < tabs->count() && position < m_numerals.size(); ++position) {
        if (position == closedIndex)
            continue;
        // Tabs after the closed one move one place to the left.
        const int shown = closedIndex >= 0 && position > closedIndex ? position - 1 : position;
        tabs->setTabText(position, tr("场景") + m_numerals.at(shown));
    }
}
