#pragma once

#include <QWidget>

#include <functional>

class CMarkToolHandOff;
class QFrame;
namespace Lumafold {
class CPrimaryButton;
class CPushButton;
class CScrollArea;
}

// What the creation wizards' frames share: their page in a scroll area above
// a bar of "保存", "上一步", "下一步" and "取消", and the step count. "下一步"
// asks the page to move on (false keeps the step); on the last step it reads
// "完成" and runs the page's final action.
class CWizardFrame : public QWidget
{
    Q_OBJECT
public:
    int currentStep() const { return m_step; }
    Lumafold::CPrimaryButton *saveButton() const { return m_saveBtn; }
    Lumafold::CPushButton *previousButton() const { return m_previewBtn; }
    Lumafold::CPrimaryButton *nextButton() const { return m_nextViewBtn; }
    Lumafold::CPushButton *cancelButton() const { return m_cancelBtn; }

public slots:
    void ClearContent();

protected:
    CWizardFrame(int lastStep, QWidget *parent);
    // Puts the page into the scroll area, which owns it from then on.
    void setPage(QWidget *page);
    // Runs a step of the page after which the frame may make way for another
    // page at once: meanwhile the page's toasts belong to the area that shows
    // the frame, so that the message of the step stays to be read.
    bool withAreaToasts(CMarkToolHandOff *handOff, const std::function<bool()> &step);

    virtual bool pageNext(int step) = 0;
    virtual void pagePrevious(int step) = 0;
    virtual void pageFinish() = 0;
    virtual void pageClear() = 0;

protected slots:
    void ChangeToNextIndex();
    void ChangeToPreivewIndex();

private:
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    QFrame *m_bottomFrame = nullptr;
    Lumafold::CPrimaryButton *m_saveBtn = nullptr;
    Lumafold::CPushButton *m_previewBtn = nullptr;
    Lumafold::CPrimaryButton *m_nextViewBtn = nullptr;
    Lumafold::CPushButton *m_cancelBtn = nullptr;
    int m_step = 1;
    int m_lastStep = 3;
};
