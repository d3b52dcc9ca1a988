#pragma once

#include "CWizardFrame.h"

class OCRCreateSetWidget;

// The frame around the OCR data set page: "上一步" and "下一步"/"完成".
class OCRControlWidget : public CWizardFrame
{
    Q_OBJECT
public:
    explicit OCRControlWidget(QWidget *parent = nullptr);

    OCRCreateSetWidget *page() const { return m_page; }
    void prepareForCreate();

signals:
    void signalOCRCreateFinshed();

protected:
    bool pageNext(int step) override;
    void pagePrevious(int step) override;
    void pageFinish() override;
    void pageClear() override;

private:
    OCRCreateSetWidget *m_page = nullptr;
};
