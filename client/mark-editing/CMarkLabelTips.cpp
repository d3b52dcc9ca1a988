/*
 * Lays out a tag's text and its delete button as one row and passes the setters on to that button,
 * which alone holds the index, mode and ids. A click comes back as the button's signal, chained
 * straight to this widget's own signal, so an owner need only connect to the row.
 */
#include "mark-editing/CMarkLabelTips.h"

#include "mark-editing/CDeleteMarkBtn.h"
#include "mark-editing/MarkEditingResources.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpacerItem>

CMarkLabelTips::CMarkLabelTips(QWidget *parent)
    : QWidget(parent)
{
    initMarkEditingResources();
    setStyleSheet(QStringLiteral("background-color:transparent;border-radius: 2px;"));
    auto *background = new QWidget(this);
    auto *row = new QHBoxLayout(this);
    m_name = new QLabel(background);
    m_deleteButton = new CDeleteMarkBtn(background);
    background->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 0.6);border-radius: 2px;"));
    auto *inner = new QHBoxLayout(background);
    inner->setContentsMargins(7, 0, 0, 0);
    inner->setSpacing(7);
    inner->addWidget(m_name);
    inner->addWidget(m_deleteButton);
    // The chip's style sheet has no selector and so cascades to its children; without this the
    // button would paint the dark tint a second time.
    m_deleteButton->setStyleSheet(QStringLiteral("background-color:transparent;"));
    m_deleteButton->setFixedSize(24, 24);
    m_deleteButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/Delete_white.svg")));
    m_deleteButton->setIconSize(QSize(24, 24));
    connect(m_deleteButton, &CDeleteMarkBtn::deleteMarkIndex, this, &CMarkLabelTips::deleteMarkIndex);
    m_name->setStyleSheet(QStringLiteral("font-family: \"Microsoft YaHei UI\";font-size: 12px;"
                                         "color: rgb(255, 199, 48);background-color:transparent;"));
    m_name->setFixedHeight(24);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(background);
    row->addItem(new QSpacerItem(2, 24, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Item 1 is the spacer; as the only item with a stretch it takes the spare width and the chip
    // stays at the left.
    row->setStretch(1, 1);
}

void CMarkLabelTips::setIndex(int index)
{
    m_deleteButton->setIndex(index);
}

void CMarkLabelTips::setTagName(const std::string &name)
{
    m_name->setText(QString::fromStdString(name));
    m_name->adjustSize();
    // The width is fixed to the current text, so it must be worked out again for each new name.
    m_name->setFixedSize(m_name->sizeHint().width(), 24);
}

void CMarkLabelTips::setDeleteMode(int mode)
{
    m_deleteButton->setDeleteMode(mode);
}

void CMarkLabelTips::setTagIds(const std::string &tagId, const std::string &itemId)
{
    m_deleteButton->setTagIds(tagId, itemId);
}

QString CMarkLabelTips::tagName() const
{
    return m_name->text();
}

int CMarkLabelTips::index() const
{
    // Gives -1 until setIndex has been called.
    return m_deleteButton->index();
}
