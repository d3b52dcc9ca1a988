/*
 * Builds a page with one fixed-size button in its upper left corner and passes each click on as
 * the page's own signal. The page starts nothing itself: whoever is connected to startCheckModel
 * does, and also sets the button's text and enabled state through the setters.
 */
#include "model-checking-flow/CCheckAlreadyModel.h"

#include "CPrimaryButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

CCheckAlreadyModel::CCheckAlreadyModel(QWidget *parent)
    : QWidget(parent)
{
    resize(1029, 420);
    setWindowTitle(QStringLiteral("CCheckAlreadyModel"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 10, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    m_pushButton = new Lumafold::CPrimaryButton(this);
    m_pushButton->setObjectName(QStringLiteral("pushButton"));
    m_pushButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pushButton->setFixedSize(120, 32);
    m_pushButton->setText(tr("启动模型校验"));
    row->addWidget(m_pushButton);
    // This spacer and the one below take up all spare width and height, which holds the button in
    // the corner when the page grows.
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
    column->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    grid->addLayout(column, 0, 0);

    m_pushButton->showHoverCursor(true);
    // Signal to signal, without a slot between. A disabled button emits no clicked, so
    // setStartEnabled(false) also silences startCheckModel.
    connect(m_pushButton, &QPushButton::clicked, this, &CCheckAlreadyModel::startCheckModel);
}

void CCheckAlreadyModel::setStartEnabled(bool enabled)
{
    m_pushButton->setEnabled(enabled);
}

bool CCheckAlreadyModel::isStartEnabled() const
{
    return m_pushButton->isEnabled();
}

void CCheckAlreadyModel::setStartText(QString text)
{
    m_pushButton->setText(text);
}
