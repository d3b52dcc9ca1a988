#include "data-set-browsing/showBackgroudPicPage.h"

#include "CIconTextPushButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

showBackgroudPicPage::showBackgroudPicPage(QWidget *parent)
    : ScenePicListPage(false, parent)
{
    setObjectName(QStringLiteral("showBackgroudPicPage"));
    setWindowTitle(QStringLiteral("showBackgroudPicPage"));
    resize(837, 485);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 24, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    grid->addLayout(column, 0, 0);
    auto *list = new QVBoxLayout;
    list->setSpacing(12);
    auto *top = new QVBoxLayout;
    top->setSpacing(16);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_uploadBtn = new Lumafold::CIconTextPushButton(tr("上传图片"), this);
    m_uploadBtn->setObjectName(QStringLiteral("UploadPicbtn"));
    m_uploadBtn->setFixedSize(96, 32);
    m_uploadBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/common_upload.svg")));
    m_uploadBtn->setIconSize(QSize(24, 24));
    m_uploadBtn->showHoverCursor(true);
    row->addWidget(m_uploadBtn);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addLayout(row);
    list->addLayout(top);
    column->addLayout(list, 1);
    buildList(list, column);
    initList();
    connect(m_uploadBtn, &QPushButton::clicked, this, &showBackgroudPicPage::UploadPicBtnClicked);
}
