/*
 * Runs a window where a navigation index picks one of five model kinds and one shared workspace
 * page shows it. The index arrives through the bar's NavgationIndexChanged signal, also emitted by
 * changeTitleBarText, and the slot of the same name sends the kind's title and description to the
 * page and the matching application type to CDataCenter. An introduction dialog is made at the
 * first index 0 and shown once per visit; m_introduceShown keeps that state until endVisit clears
 * it. The constructor builds the form before initPage, which wires and fills the widgets the form
 * made.
 */
#include "eds/AIEDSCS.h"

#include "eds/EdsResources.h"

#include "eds/CEDSIntroductionDlg.h"
#include "eds/CEDSNavigationBar.h"
#include "eds/CEDSPrimaryWidget.h"
#include "hub/CDataCenter.h"

#include "CIconPushButton.h"
#include "CLabel.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

struct MaterialKind
{
    const char *title;
    const char *description;
};

// The row number is the navigation index: index 2 gives the third row. Reordering rows changes
// which text goes with which application type.
const MaterialKind kMaterialKinds[] = {
    {"物体检测模型", "定制识别出图片中每个物体的位置和标记点名称，适用于识别图片有多个物体的场景"},
    {"混合模型", "定制识别出图片中的每个物体的位置和标记点名称，同时识别物体的类别和属性，适用于识别图片中多个物体的"
                "位置、类别和属性的场景"},
    {"混合-分类模型", "快速识别一张图片中是否含有指定物体、状态或者场景"},
    {"混合-检测模型", "定制识别出图片中的每个物体的位置和标记点名称，同时识别物体的类别和属性，适用于识别图片中多个物"
                     "体的位置、类别和属性的场景"},
    {"图像文字识别模型", "快速提取图片中的文字进行识别，适用于图片文字和标签内容的分析与识别场景"},
};
// Must equal the number of rows above: it bounds both lookups in the table and the indexes the
// navigation slot accepts.
const int kKindCount = 5;

} // namespace

AIEDSCS::AIEDSCS(QWidget *parent)
    : QWidget(parent)
{
    initEdsResources();
    buildForm();
    m_introduceShown = false;
    m_introduceDlg = nullptr;
    initPage();
}

AIEDSCS::~AIEDSCS()
{
    // The dialog is a child of this window; deleting it here takes it out of the child list, so
    // the base destructor does not delete it again. Deleting null, when no dialog was made, does
    // nothing.
    delete m_introduceDlg;
    // The stack does not own a page it holds beyond its own life: the
    // workspace goes first, while the stack still exists.
    delete m_primaryWidget;
}

QString AIEDSCS::kindTitle(int index)
{
    return index >= 0 && index < kKindCount ? QString::fromUtf8(kMaterialKinds[index].title) : QString();
}

QString AIEDSCS::kindDescription(int index)
{
    return index >= 0 && index < kKindCount ? QString::fromUtf8(kMaterialKinds[index].description) : QString();
}

void AIEDSCS::buildForm()
{
    resize(1382, 583);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AIEDSCSClass"));
    setWindowTitle(QStringLiteral("AIEDSCS"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    grid->addLayout(column, 0, 0);

    auto *titleFrame = new QFrame(this);
    titleFrame->setObjectName(QStringLiteral("Titleframe"));
    titleFrame->setFixedHeight(76);
    titleFrame->setMinimumWidth(1280);
    titleFrame->setFrameShape(QFrame::StyledPanel);
    titleFrame->setFrameShadow(QFrame::Raised);
    // The selector goes by object name, so the border line applies to this frame and not to its
    // children; the name set above must match it.
    titleFrame->setStyleSheet(QStringLiteral("#Titleframe\n{\n border:none;\n border-bottom:1px solid #e0e0e0;\n}"));
    auto *titleRow = new QHBoxLayout(titleFrame);
    titleRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addItem(new QSpacerItem(19, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *returnColumn = new QVBoxLayout;
    returnColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    returnColumn->setSpacing(0);
    returnColumn->addItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_returnButton = new Lumafold::CIconPushButton(QStringLiteral("PushButton"), titleFrame);
    m_returnButton->setObjectName(QStringLiteral("returnbtn"));
    m_returnButton->setFixedSize(32, 32);
    returnColumn->addWidget(m_returnButton);
    returnColumn->addItem(new QSpacerItem(20, 19, QSizePolicy::Minimum, QSizePolicy::Fixed));
    titleRow->addLayout(returnColumn);
    titleRow->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *labelColumn = new QVBoxLayout;
    labelColumn->setObjectName(QStringLiteral("verticalLayout_4"));
    labelColumn->setSpacing(0);
    labelColumn->addItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *labelBox = new QVBoxLayout;
    labelBox->setObjectName(QStringLiteral("verticalLayout_3"));
    labelBox->setSpacing(3);
    m_titleLabel = new Lumafold::CLabel(QStringLiteral("TextLabel"), titleFrame);
    m_titleLabel->setObjectName(QStringLiteral("noticeInfo_qlb"));
    m_titleLabel->setFixedHeight(18);
    m_titleLabel->setMinimumWidth(26);
    labelBox->addWidget(m_titleLabel);
    labelColumn->addLayout(labelBox);
    labelColumn->addItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Fixed));
    titleRow->addLayout(labelColumn, 1);
    auto *empty = new QVBoxLayout;
    empty->setObjectName(QStringLiteral("verticalLayout_5"));
    titleRow->addLayout(empty);
    column->addWidget(titleFrame);

    auto *body = new QHBoxLayout;
    body->setObjectName(QStringLiteral("horizontalLayout"));
    body->setSpacing(0);
    m_nav = new CEDSNavigationBar(this);
    m_nav->setObjectName(QStringLiteral("Navwidget"));
    m_nav->setFixedWidth(207);
    m_nav->setSizePolicy(m_nav->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    m_nav->setStyleSheet(QString());
    body->addWidget(m_nav);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("m_stackedMainWidget"));
    m_stack->setStyleSheet(QString());
    body->addWidget(m_stack);
    column->addLayout(body);
}

void AIEDSCS::initPage()
{
    m_returnButton->setText(QString());
    m_returnButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    m_returnButton->setIconSize(QSize(32, 32));
    // The title is at least as high as its line: 16 px text in a 24 px line.
    m_titleLabel->setStyleSheet(QStringLiteral(
        "font-family:Microsoft YaHei UI;font-size:16px;color:rgba(0, 0, 0, 0.90);line-height:24px;"));
    m_titleLabel->setText(tr("企业数据服务"));
    // Read after the style and text are set, since both change the size hint. A hint of 21 gives a
    // height of 21; a hint of 15 stays at 18.
    m_titleLabel->setFixedHeight(std::max(18, m_titleLabel->sizeHint().height()));

    connect(m_nav, &CEDSNavigationBar::NavgationIndexChanged, this, &AIEDSCS::NavgationIndexChanged);
    connect(m_returnButton, &QPushButton::clicked, this, &AIEDSCS::returnToMainPage);

    // Made without a parent; addWidget puts it under the stack. It must exist before the connect
    // below.
    m_primaryWidget = new CEDSPrimaryWidget(nullptr);
    m_stack->addWidget(m_primaryWidget);
    connect(this, &AIEDSCS::switchToEDSSingleUI, m_primaryWidget, &CEDSPrimaryWidget::slotSelectedTypeChanged);
}

// Index 0 to 4 selects a kind; anything else leaves the page and the bar as they are and passes -1
// on as application type. preIndex plays no part.
void AIEDSCS::NavgationIndexChanged(int preIndex, int Index)
{
    Q_UNUSED(preIndex);
    int applicationType = -1;
    if (Index == 0) {
        // Going to index 1 and back to 0 in one visit does not bring the dialog up again, since
        // the flag stays set until endVisit.
        if (!m_introduceShown) {
            if (!m_introduceDlg)
                m_introduceDlg = new CEDSIntroductionDlg(this);
            m_introduceDlg->show();
            m_introduceDlg->raise();
            QSize screen(0, 0);
            if (QScreen *primary = QGuiApplication::primaryScreen())
                screen = primary->availableGeometry().size();
            m_introduceDlg->move((screen.width() - m_introduceDlg->width()) / 2,
                                 (screen.height() - m_introduceDlg->height()) / 2);
            m_introduceShown = true;
        }
    } else if (Index >= 1 && Index < kKindCount && m_introduceDlg) {
        m_introduceDlg->hide();
    }
    if (Index >= 0 && Index < kKindCount) {
        m_stack->setCurrentWidget(m_primaryWidget);
        emit switchToEDSSingleUI(kindTitle(Index), kindDescription(Index));
        m_nav->setIndexClicked(Index);
        // Application types run from 1 where indexes run from 0: index 4 gives 5.
        applicationType = Index + 1;
    }
    CDataCenter::instance()->setApplicationType(static_cast<ApplicationType>(applicationType));
}

void AIEDSCS::changeTitleBarText(int Index)
{
    // Emits the bar's own signal, so a change asked for from outside runs the same slot as one
    // made in the bar.
    emit m_nav->NavgationIndexChanged(m_nav->getIndexSelected(), Index);
}

void AIEDSCS::returnToMainPage()
{
    // The visit is closed before the signals go out, so their receivers find the dialog hidden
    // already.
    endVisit();
    emit signalSwitchToMainPage();
    emit signalFromEDSToHome();
}

void AIEDSCS::endVisit()
{
    m_introduceShown = false;
    if (m_introduceDlg)
        m_introduceDlg->hide();
}

void AIEDSCS::closeEDSIntroduceDia()
{
    // Leaves m_introduceShown as it is, so unlike after endVisit the dialog stays away for the
    // rest of the visit.
    if (m_introduceDlg)
        m_introduceDlg->hide();
}

void AIEDSCS::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass draws no style sheet background by itself; this draws it through the
    // style.
    QStyleOption option;
    option.initFrom(this);
    option.rect = rect();
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.end();
    QWidget::paintEvent(event);
}
