/*
 * Binds the two-step wizard frame to the object detection data set page. The base class counts the
 * steps and owns the buttons; the overrides here hand each step change, the final action and the
 * clearing to the page.
 */
#include "CObjectCheckUpFileWidget.h"

#include "CObjcetCheckUpFileContentWidget.h"

#include "CPrimaryButton.h"
#include "CPushButton.h"

CObjectCheckUpFileWidget::CObjectCheckUpFileWidget(QWidget *parent)
    : CWizardFrame(2, parent)
{
    m_contentWidget = new CObjcetCheckUpFileContentWidget(nullptr);
    setPage(m_contentWidget);
    // Made before the next connection on purpose: direct slots run in connection order, so the
    // frame is cleared before its owner hears of the end.
    connect(m_contentWidget, &CObjcetCheckUpFileContentWidget::signalModelCreateFinshed, this,
            &CObjectCheckUpFileWidget::ClearContent);
    connect(m_contentWidget, &CObjcetCheckUpFileContentWidget::signalModelCreateFinshed, this,
            &CObjectCheckUpFileWidget::signalObjectCheckCreateFinshed);
}

void CObjectCheckUpFileWidget::showWiddgetWithAlreadySet(int DatasetID)
{
    previousButton()->hide();
    nextButton()->show();
    m_contentWidget->showWiddgetWithAlreadySet(DatasetID);
}

bool CObjectCheckUpFileWidget::pageNext(int step)
{
    return m_contentWidget->ChangeViewToNextIndex(step);
}

void CObjectCheckUpFileWidget::pagePrevious(int step)
{
    m_contentWidget->ChangeViewToPreviewIndex(step);
}

void CObjectCheckUpFileWidget::pageFinish()
{
    // The result is not used here; the frame resets through signalModelCreateFinshed.
    m_contentWidget->slotBtnOk();
}

void CObjectCheckUpFileWidget::pageClear()
{
    m_contentWidget->ClearContent();
}
