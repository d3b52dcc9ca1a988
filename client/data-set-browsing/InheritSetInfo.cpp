/*
 * Builds a fixed-size card from four labels and fills it from an InheritVerInfo. initUi runs once
 * in the constructor and leaves the texts empty; setVersionInfo can then be called repeatedly,
 * since it rewrites the three texts and the state colours. stateText and dateText return what the
 * labels show, not the raw record.
 */
#include "InheritSetInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

InheritSetInfo::InheritSetInfo(QWidget *parent)
    : QFrame(parent)
{
    initUi();
}

void InheritSetInfo::initUi()
{
    // The width has to equal InheritChildSetInfo::kNodeWidth, from which the branches between
    // cards are placed.
    setFixedSize(162, 73);
    setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
    m_nameLabel = new QLabel(this);
    m_nameLabel->setFixedSize(36, 24);
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_nameLabel->setStyleSheet(QStringLiteral("color: rgba(40,46,66,0.80);"));
    m_stateLabel = new QLabel(this);
    m_stateLabel->setFixedSize(60, 24);
    m_stateLabel->setAlignment(Qt::AlignCenter);
    m_dateLabel = new QLabel(this);
    m_dateLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_dateLabel->setStyleSheet(QStringLiteral("color: rgba(52,59,85,0.60);"));
    m_divider = new QLabel(this);
    m_divider->setFixedSize(146, 1);
    m_divider->setStyleSheet(QStringLiteral("background-color: #D8DBE6;"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    // The widths add up to the card: 8 + 36 + 4 + 60 + 54 = 162.
    top->setContentsMargins(8, 8, 54, 8);
    top->setSpacing(4);
    top->addWidget(m_nameLabel);
    top->addWidget(m_stateLabel);
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(8, 0, 8, 0);
    middle->setSpacing(0);
    middle->addWidget(m_divider);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 6, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(m_dateLabel);
    column->addLayout(top);
    column->addLayout(middle);
    column->addLayout(bottom);
}

void InheritSetInfo::setVersionInfo(InheritVerInfo info)
{
    m_nameLabel->setText(QString::fromStdString(info.verName));
    // Both branches set colours as well as text, so a reused card keeps nothing of its previous
    // state.
    if (info.isPublished) {
        m_stateLabel->setStyleSheet(QStringLiteral("color: #5FC45C;background-color: #e7f6e7;"));
        m_stateLabel->setText(QString::fromUtf8("已发布"));
    } else {
        m_stateLabel->setStyleSheet(QStringLiteral("color: #F56A4B;background-color: #fef0e4;"));
        m_stateLabel->setText(QString::fromUtf8("未发布"));
    }
    // 2021/04/12 becomes 2021/04/12创建; an empty time leaves the suffix alone.
    m_dateLabel->setText(QString::fromStdString(info.verCreateTime) + QString::fromUtf8("创建"));
}

QString InheritSetInfo::stateText() const
{
    return m_stateLabel->text();
}

QString InheritSetInfo::dateText() const
{
    return m_dateLabel->text();
}
