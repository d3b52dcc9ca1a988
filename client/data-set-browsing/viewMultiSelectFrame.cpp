#include "data-set-browsing/viewMultiSelectFrame.h"

#include "CCheckBox.h"
#include "CIconTextPushButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

using namespace Lumafold;

namespace {
const char kTrashNormal[] = ":/picture/Resources/picture/ico_trash_B_nor.png";
const char kTrashHover[] = ":/picture/Resources/picture/ico_trash_B_hov.png";
}

viewMultiSelectFrame::viewMultiSelectFrame(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("viewMultiSelectFrame"));
    setWindowTitle(QStringLiteral("viewMultiSelectFrame"));
    resize(307, 43);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(row, 0, 0);
    row->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_detailFrame = new QFrame(this);
    m_detailFrame->setObjectName(QStringLiteral("showDetailFrame"));
    m_detailFrame->setMaximumHeight(32);
    m_detailFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *detail = new QHBoxLayout(m_detailFrame);
    detail->setSpacing(8);
    detail->setContentsMargins(0, 2, 0, 2);
    m_selectAll = new CCheckBox(tr("全选"), m_detailFrame);
    m_selectAll->setObjectName(QStringLiteral("checkBox_4"));
    m_selectAll->setStyleSheet(QStringLiteral(
        "Lumafold--CCheckBox::indicator:unchecked:pressed, \nLumafold--CAbstractItemView::indicator:unchecked:pressed,"
        "\nLumafold--CHeaderView::indicator:unchecked:pressed\n{\n    image: url(:/GuiPublic/Checkbox/Ctrl_check_press.svg);\n}"));
    m_deleteBtn = new CIconTextPushButton(tr("删除"), m_detailFrame);
    m_deleteBtn->setObjectName(QStringLiteral("singleDleteBtn"));
    m_deleteBtn->setFixedSize(64, 28);
    m_completeBtn = new QPushButton(tr("完成"), m_detailFrame);
    m_completeBtn->setObjectName(QStringLiteral("MulticompleteBtn"));
    m_completeBtn->setFixedSize(52, 28);
    detail->addWidget(m_selectAll);
    detail->addWidget(m_deleteBtn);
    detail->addWidget(m_completeBtn);
    row->addWidget(m_detailFrame);

    m_multiDeleteBtn = new CIconTextPushButton(tr("批量删除"), this);
    m_multiDeleteBtn->setObjectName(QStringLiteral("MultiDeleteBtn"));
    m_multiDeleteBtn->setFixedSize(96, 32);
    row->addWidget(m_multiDeleteBtn);

    initUi();
}

void viewMultiSelectFrame::initUi()
{
    m_detailFrame->hide();
    m_multiDeleteBtn->show();
    m_multiDeleteBtn->setIcon(QIcon(QString::fromLatin1(kTrashNormal)));
    m_multiDeleteBtn->setIconSize(QSize(24, 24));
    m_deleteBtn->SetNormalIcon(QString::fromLatin1(kTrashNormal));
    m_deleteBtn->SetHoverIcon(QString::fromLatin1(kTrashHover));
    m_deleteBtn->SetPressedIcon(QString::fromLatin1(kTrashHover));
    m_deleteBtn->SetDisabledIcon(QString::fromLatin1(kTrashNormal));
    m_deleteBtn->setIconSize(QSize(24, 24));
    // The library pads an icon-and-text button by 8 and 12 px: at 96 and
    // 64 px wide the last character of "批量删除" and "删除" was cut.
    m_multiDeleteBtn->setStyleSheet(QStringLiteral("Lumafold--CIconTextPushButton{padding: 0 4px;}"));
    m_deleteBtn->setStyleSheet(QStringLiteral("Lumafold--CIconTextPushButton{padding: 0 2px;}"));

    connect(m_multiDeleteBtn, &QPushButton::clicked, this, &viewMultiSelectFrame::slotsMultiDeleteBtnPressed);
    connect(m_completeBtn, &QPushButton::clicked, this, &viewMultiSelectFrame::slotsDeleteFinshed);
    connect(m_deleteBtn, &QPushButton::clicked, this, &viewMultiSelectFrame::signalDeleteBtnClicked);
    connect(m_selectAll, &QCheckBox::stateChanged, this, &viewMultiSelectFrame::signalSelectAllStateChanged);
}

bool viewMultiSelectFrame::isSelecting() const
{
    return !m_detailFrame->isHidden();
}

void viewMultiSelectFrame::slotsMultiDeleteBtnPressed()
{
    if (isSelecting())
        return;
    m_detailFrame->show();
    m_multiDeleteBtn->hide();
    emit signalMultiSelectBegin();
}

void viewMultiSelectFrame::slotsDeleteFinshed()
{
    if (!isSelecting())
        return;
    m_detailFrame->hide();
    m_multiDeleteBtn->show();
    // The owner sees the unchecking before the end of the selecting state.
    m_selectAll->setCheckState(Qt::Unchecked);
    emit signalMultiSelectEnd();
}

void viewMultiSelectFrame::reset()
{
    slotsDeleteFinshed();
}

int viewMultiSelectFrame::getSelectAllState() const
{
    return static_cast<int>(m_selectAll->checkState());
}

void viewMultiSelectFrame::setSelectAllState(int state)
{
    if (state == 1)
        m_selectAll->setTristate(true);
    m_selectAll->setCheckState(static_cast<Qt::CheckState>(state));
}
