/*
 * Declares a wizard frame that fills in the base class's page hooks for one content page and
 * passes on the page's end signal.
 */
#pragma once

#include "CWizardFrame.h"

class CObjcetCheckUpFileContentWidget;

// The two-step frame around the object detection data set page.
class CObjectCheckUpFileWidget : public CWizardFrame
{
    Q_OBJECT
public:
    explicit CObjectCheckUpFileWidget(QWidget *parent = nullptr);

    CObjcetCheckUpFileContentWidget *page() const { return m_contentWidget; }
    void showWiddgetWithAlreadySet(int DatasetID);

signals:
    void signalObjectCheckCreateFinshed();

protected:
    bool pageNext(int step) override;
    void pagePrevious(int step) override;
    void pageFinish() override;
    void pageClear() override;

private:
    // Not owned through this pointer: setPage gives the page to the scroll area.
    CObjcetCheckUpFileContentWidget *m_contentWidget = nullptr;
};
