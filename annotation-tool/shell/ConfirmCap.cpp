/*
 * Offers three screenshot modes in a combo box and, on confirmation, writes the chosen mode's
 * number through the caller's pointer; cancelling leaves that number untouched.
 */
#include "ConfirmCap.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The pointer itself is kept, so the integer must live as long as the dialog can be confirmed.
// Null is allowed; then no mode is stored.
ConfirmCap::ConfirmCap(int *pMode, QWidget *parent)
    : QDialog(parent)
    , m_pMode(pMode)
{
    setObjectName(QStringLiteral("ConfirmCap"));
    setWindowTitle(QStringLiteral("ConfirmCap"));
    resize(241, 119);
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("截图模式选择"), this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("截图模式："), group));
    m_pCapComboBox = new QComboBox(group);
    m_pCapComboBox->setObjectName(QStringLiteral("m_pCapComboBox"));
    // The row order must match the table in On_OK(): row 0 stores 2, row 1 stores 1, row 2 stores
    // 0.
    m_pCapComboBox->addItems({QStringLiteral("按类别截图"), QStringLiteral("按目标ID截图"), QStringLiteral("统一截图")});
    m_pCapComboBox->setCurrentIndex(0);
    row->addWidget(m_pCapComboBox, 1);
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("m_pOKBtn"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("m_pCancelBtn"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, SIGNAL(clicked()), this, SLOT(On_OK()));
    connect(cancel, SIGNAL(clicked()), this, SLOT(On_Cancel()));
}

void ConfirmCap::On_OK()
{
    // Combo rows in order: by class, by target ID, all together.
    static const int modes[] = {2, 1, 0};
    // currentIndex() is -1 when nothing is selected; the range check keeps that out of the table.
    const int row = m_pCapComboBox->currentIndex();
    if (m_pMode && row >= 0 && row < 3)
        *m_pMode = modes[row];
    accept();
}

void ConfirmCap::On_Cancel()
{
    reject();
}
