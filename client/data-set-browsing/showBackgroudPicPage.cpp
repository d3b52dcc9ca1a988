/*
 * Builds the background variant of the scene picture list: a row with the upload button above the
 * list that the base class supplies. It passes false to the base where the foreground page passes
 * true, and adds no slots of its own. The base's buildList fills the two layouts made here, so
 * they have to exist first, and initList follows it.
 */
#include "data-set-browsing/showBackgroudPicPage.h"

#include "data-set-browsing/BrowsingPaging.h"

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
    m_uploadBtn = BrowsingPaging::iconButton(QStringLiteral("UploadPicbtn"), tr("上传图片"), 96,
                                             ":/picture/Resources/picture/common_upload.svg", this);
    row->addWidget(m_uploadBtn);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addLayout(row);
    list->addLayout(top);
    // The stretch of 1 gives the list the spare height of the column.
    column->addLayout(list, 1);
    buildList(list, column);
    initList();
    connect(m_uploadBtn, &QPushButton::clicked, this, &showBackgroudPicPage::UploadPicBtnClicked);
}
