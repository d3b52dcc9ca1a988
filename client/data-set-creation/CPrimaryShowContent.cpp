/*
 * Runs the detection data set page in two modes that differ in the buttons shown. In create mode
 * the base class walks three steps and the page's end signal closes the wizard; in edit mode there
 * are no steps, and save or cancel leads back by signalChangeToSecondLevelView(1). The page does
 * the work in both modes, while the overrides only pass calls on.
 */
#include "CPrimaryShowContent.h"

#include "CDataSetCreatePage.h"
#include "CMarkToolHandOff.h"

#include "CPrimaryButton.h"
#include "CPushButton.h"

CPrimaryShowContent::CPrimaryShowContent(QWidget *parent)
    : CWizardFrame(3, parent)
{
    m_page = new CDataSetCreatePage(nullptr);
    setPage(m_page);
    // The frame is cleared before its owner hears of the end.
    connect(m_page, &CDataSetCreatePage::signalModelCreateFinshed, this, &CPrimaryShowContent::ClearContent);
    connect(m_page, &CDataSetCreatePage::signalModelCreateFinshed, this,
            &CPrimaryShowContent::signalModelCreateFinshed);
    connect(saveButton(), &QPushButton::clicked, this, &CPrimaryShowContent::saveBtnclicked);
    connect(cancelButton(), &QPushButton::clicked, this, &CPrimaryShowContent::CancelBtnclicked);
}

void CPrimaryShowContent::prepareForCreate()
{
    m_page->ClearContent();
    previousButton()->hide();
    saveButton()->hide();
    cancelButton()->hide();
    nextButton()->show();
}

void CPrimaryShowContent::showWiddgetWithAlreadySet(int DatasetID)
{
    // Save and cancel take the place of the step buttons; prepareForCreate swaps them back.
    previousButton()->hide();
    nextButton()->hide();
    saveButton()->show();
    cancelButton()->show();
    m_page->showWiddgetWithAlreadySet(DatasetID);
}

// Only a true result from checkTagNames emits the signal, so refused tag names keep the editor
// open.
void CPrimaryShowContent::saveBtnclicked()
{
    // A save the page passes leaves for the page below, failed platform
    // calls included: their message must go along.
    if (withAreaToasts(m_page->handOff(), [this] { return m_page->checkTagNames(); }))
        emit signalChangeToSecondLevelView(1);
}

void CPrimaryShowContent::CancelBtnclicked()
{
    emit signalChangeToSecondLevelView(1);
}

bool CPrimaryShowContent::pageNext(int step)
{
    return m_page->ChangeViewToNextIndex(step);
}

void CPrimaryShowContent::pagePrevious(int step)
{
    m_page->ChangeViewToPreviewIndex(step);
}

void CPrimaryShowContent::pageFinish()
{
    m_page->slotBtnOk();
}

void CPrimaryShowContent::pageClear()
{
    m_page->ClearContent();
}
