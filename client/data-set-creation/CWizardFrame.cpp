/*
 * Provides the step logic and button bar that the concrete wizard frames build on. A click on next
 * or previous changes m_step and calls the matching page hook, which the subclass passes to its
 * page. Moving forward can be refused by the page, moving back cannot. On the last step the next
 * button runs pageFinish instead, and the count returns to 1 only through ClearContent.
 */
#include "CWizardFrame.h"

#include "CMarkToolHandOff.h"

#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CScrollArea.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

CWizardFrame::CWizardFrame(int lastStep, QWidget *parent)
    : QWidget(parent)
    , m_lastStep(lastStep)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_scrollArea, 1);

    m_bottomFrame = new QFrame(this);
    m_bottomFrame->setObjectName(QStringLiteral("m_ContentBottomFrame"));
    m_bottomFrame->setFixedHeight(49);
    m_bottomFrame->setStyleSheet(
        QStringLiteral("QFrame#m_ContentBottomFrame{border:none;border-top:1px solid rgba(0,0,0,0.12);}"));
    auto *bar = new QHBoxLayout(m_bottomFrame);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(8);
    bar->addStretch();
    m_saveBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("保存"), m_bottomFrame);
    m_saveBtn->setObjectName(QStringLiteral("saveBtn"));
    m_previewBtn = new Lumafold::CPushButton(QString::fromUtf8("上一步"), m_bottomFrame);
    m_previewBtn->setObjectName(QStringLiteral("previewBtn"));
    m_nextViewBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("下一步"), m_bottomFrame);
    m_nextViewBtn->setObjectName(QStringLiteral("NextViewBtn"));
    m_cancelBtn = new Lumafold::CPushButton(QString::fromUtf8("取消"), m_bottomFrame);
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    // The casts give all list elements one type, without which the braced list would not compile.
    // The list's order is also the buttons' order from left to right.
    for (Lumafold::CPushButton *button : {static_cast<Lumafold::CPushButton *>(m_saveBtn), m_previewBtn,
                                          static_cast<Lumafold::CPushButton *>(m_nextViewBtn), m_cancelBtn}) {
        button->setFixedSize(96, 32);
        button->showHoverCursor(true);
        bar->addWidget(button);
    }
    bar->addStretch();
    column->addWidget(m_bottomFrame);

    connect(m_previewBtn, &QPushButton::clicked, this, &CWizardFrame::ChangeToPreivewIndex);
    connect(m_nextViewBtn, &QPushButton::clicked, this, &CWizardFrame::ChangeToNextIndex);
    // Only the next button is left visible, which suits step 1; subclasses show save and cancel
    // when they need them.
    m_previewBtn->hide();
    m_saveBtn->hide();
    m_cancelBtn->hide();
}

void CWizardFrame::setPage(QWidget *page)
{
    m_scrollArea->setWidget(page);
}

bool CWizardFrame::withAreaToasts(CMarkToolHandOff *handOff, const std::function<bool()> &step)
{
    // The owner has to be set before step runs, because the toasts are raised inside it. Passing
    // null afterwards ends the override, so a toast raised after step returns is not covered.
    handOff->setToastOwner(parentWidget());
    const bool done = step();
    handOff->setToastOwner(nullptr);
    return done;
}

void CWizardFrame::ClearContent()
{
    // Resets the page and the step count together so they cannot disagree. The next button's
    // visibility is left alone; a subclass that hid it has to show it again.
    pageClear();
    m_step = 1;
    m_nextViewBtn->setText(QString::fromUtf8("下一步"));
    m_previewBtn->hide();
    m_saveBtn->hide();
    m_cancelBtn->hide();
}

void CWizardFrame::ChangeToNextIndex()
{
    if (m_step == m_lastStep) {
        pageFinish();
        return;
    }
    // Raised before the call because pageNext takes the step to enter. From step 2 of 3 the page
    // is asked for 3: if it agrees, the button reads as finish; if it refuses, the count returns
    // to 2 and the buttons stay as they were.
    ++m_step;
    if (!pageNext(m_step)) {
        --m_step;
        return;
    }
    m_nextViewBtn->setText(QString::fromUtf8(m_step == m_lastStep ? "完成" : "下一步"));
    m_previewBtn->show();
}

void CWizardFrame::ChangeToPreivewIndex()
{
    // Keeps the count from falling below 1.
    if (m_step == 1)
        return;
    --m_step;
    pagePrevious(m_step);
    if (m_step == 1)
        m_previewBtn->hide();
    // After a step back the last step can no longer be current, so the finish text is always
    // replaced.
    m_nextViewBtn->setText(QString::fromUtf8("下一步"));
}
