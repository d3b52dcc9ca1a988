/*
 * Builds a centred column of picture, title and hint, whose two texts can be changed afterwards.
 * The constructor puts each label in a row from centredRow, stacks the rows and places the stack
 * in the middle cell of a grid with stretching spacers around it. setEmptyState replaces both
 * texts and setTipText just the hint, so a special hint has to be set after the state.
 */
#include "data-set-browsing/EmptyReLoadPictureWidget.h"

#include "data-set-browsing/BrowsingResources.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The row has no parent yet; the addLayout call on the result gives it one. Equal expanding
// spacers on both sides keep the fixed-size label in the middle.
QHBoxLayout *centredRow(QLabel *label)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(label);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

} // namespace

EmptyReLoadPictureWidget::EmptyReLoadPictureWidget(QWidget *parent)
    : QWidget(parent)
{
    initBrowsingResources();
    setObjectName(QStringLiteral("EmptyReLoadPictureWidget"));
    resize(787, 473);
    setWindowTitle(tr("EmptyReLoadPictureWidget"));
    // A QWidget subclass paints a style sheet background only with this attribute. The selector
    // below keeps the white off the labels and must match the object name.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#EmptyReLoadPictureWidget\n{\n\tbackground-color: rgb(255, 255, 255);\n}"));

    auto *picture = new QLabel(this);
    picture->setFixedSize(286, 239);
    picture->setStyleSheet(QStringLiteral("border-image: url(:/picture/Resources/picture/NoModelPic.png);"));

    m_title = new QLabel(tr("暂无图片"), this);
    m_title->setFixedSize(316, 24);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;\nfont-size: 16px;\ncolor: rgba(0,0,0,0.90);"));

    m_tip = new QLabel(tr("请先创建标签，标注图片后再上传标注文件"), this);
    m_tip->setFixedSize(316, 20);
    m_tip->setAlignment(Qt::AlignCenter);
    m_tip->setStyleSheet(QStringLiteral(
        "font-family: Microsoft YaHei UI;\nfont-size: 14px;\ncolor: rgba(0,0,0,0.40);\ntext-align: center;\nline-height: 20px;"));

    auto *content = new QVBoxLayout;
    content->setSpacing(8);
    content->addLayout(centredRow(picture));
    content->addLayout(centredRow(m_title));
    content->addLayout(centredRow(m_tip));

    auto *grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->addItem(new QSpacerItem(20, 119, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(170, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addLayout(content, 1, 1);
    grid->addItem(new QSpacerItem(169, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 119, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
}

void EmptyReLoadPictureWidget::setEmptyState(int kind)
{
    // 6 and 7 get the video title, everything else the picture title. 0 and 6 ask for an upload
    // under the current label; an unknown kind shows the general picture hint.
    switch (kind) {
    case 6:
        m_title->setText(tr("暂无视频"));
        m_tip->setText(tr("请在当前标签下上传视频"));
        break;
    case 7:
        m_title->setText(tr("暂无视频"));
        m_tip->setText(tr("请先上传视频"));
        break;
    case 0:
        m_title->setText(tr("暂无图片"));
        m_tip->setText(tr("请在当前标签下上传图片"));
        break;
    default:
        m_title->setText(tr("暂无图片"));
        m_tip->setText(tr("请先上传图片"));
        break;
    }
}

void EmptyReLoadPictureWidget::setTipText(const QString &text)
{
    m_tip->setText(text);
}

QString EmptyReLoadPictureWidget::titleText() const
{
    return m_title->text();
}

QString EmptyReLoadPictureWidget::tipText() const
{
    return m_tip->text();
}
