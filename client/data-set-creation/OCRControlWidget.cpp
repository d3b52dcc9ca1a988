/*
 * Adapts the OCR creation page to the two-step wizard frame: the frame's step hooks are passed
 * straight to the page, which decides by its return value whether a step succeeds.
 */
#include "OCRControlWidget.h"

#include "OCRCreateSetWidget.h"

#include "CPrimaryButton.h"
#include "CPushButton.h"

OCRControlWidget::OCRControlWidget(QWidget *parent)
    : CWizardFrame(2, parent)
{
    m_page = new OCRCreateSetWidget(nullptr);
    setPage(m_page);
    // Connected first, so the content is cleared before outside receivers hear that creation has
    // finished.
    connect(m_page, &OCRCreateSetWidget::signalModelCreateFinshed, this, &OCRControlWidget::ClearContent);
    connect(m_page, &OCRCreateSetWidget::signalModelCreateFinshed, this, &OCRControlWidget::signalOCRCreateFinshed);
}

void OCRControlWidget::prepareForCreate()
{
    m_page->ClearContent();
    previousButton()->hide();
    nextButton()->show();
}

bool OCRControlWidget::pageNext(int step)
{
    return m_page->ChangeViewToNextIndex(step);
}

void OCRControlWidget::pagePrevious(int step)
{
    m_page->ChangeViewToPreviewIndex(step);
}

void OCRControlWidget::pageFinish()
{
    m_page->slotBtnOk();
}

void OCRControlWidget::pageClear()
{
    m_page->ClearContent();
}
