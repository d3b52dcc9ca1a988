/*
 * Builds a fixed-height row of a check box and a "重复" mark, and passes everything on to those two
 * widgets. The row holds no check state or text of its own: the box is the only source for both.
 * Its owner listens to the two signals the box's own signals are forwarded to.
 */
#include "smart-marking/CAnnotationTagView.h"

#include "CCheckBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

CAnnotationTagView::CAnnotationTagView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CAnnotationTagView"));
    setFixedHeight(24);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    m_checkBox = new Lumafold::CCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("TagNameCheckBox"));
    m_checkBox->setFixedHeight(24);
    m_checkBox->setExpand(true, 200);
    m_checkBox->setLayoutExpand(true);
    m_checkBox->setTristate(false);
    m_repeatLabel = new QLabel(QString::fromUtf8("重复"), this);
    m_repeatLabel->setObjectName(QStringLiteral("repeatlabel"));
    m_repeatLabel->setFixedSize(30, 24);
    m_repeatLabel->setAlignment(Qt::AlignCenter);
    m_repeatLabel->setStyleSheet(QStringLiteral(
        "QLabel#repeatlabel{font-size: 12px; color: rgba(0,0,0,0.40); background: rgba(0,0,0,0.04); border-radius: 1px;}"));
    row->addWidget(m_checkBox);
    row->addWidget(m_repeatLabel);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // stateChanged reports every change, also one made by setCheckState, while clicked comes only
    // from the user. An owner that sets the state itself can listen to the click and not hear its
    // own change.
    connect(m_checkBox, &QCheckBox::stateChanged, this, &CAnnotationTagView::stateChanged);
    connect(m_checkBox, &QCheckBox::clicked, this, qOverload<bool>(&CAnnotationTagView::signalCheckBoxclicked));
}

void CAnnotationTagView::setText(const QString &text)
{
    if (!text.isEmpty())
        m_checkBox->setText(text);
}

QString CAnnotationTagView::text() const
{
    return m_checkBox->text();
}

void CAnnotationTagView::setRepeatVisible(bool visible)
{
    m_repeatLabel->setVisible(visible);
}

// isHidden answers what setRepeatVisible last asked for, even while the row's window is not shown.
bool CAnnotationTagView::isRepeatVisible() const
{
    return !m_repeatLabel->isHidden();
}

Qt::CheckState CAnnotationTagView::checkState() const
{
    return m_checkBox->checkState();
}

void CAnnotationTagView::setCheckState(int state)
{
    m_checkBox->setCheckState(static_cast<Qt::CheckState>(state));
}
