#pragma once

#include "CWizardFrame.h"

class CDataSetCreatePage;

// The frame around the detection data set page: three steps in create mode,
// "保存" and "取消" when the tags of an existing data set are edited.
class CPrimaryShowContent : public CWizardFrame
{
    Q_OBJECT
public:
    explicit CPrimaryShowContent(QWidget *parent = nullptr);

    CDataSetCreatePage *page() const { return m_page; }
    void prepareForCreate();

signals:
    void signalModelCreateFinshed();
    void signalChangeToSecondLevelView(int index);

public slots:
    void showWiddgetWithAlreadySet(int DatasetID);
    void saveBtnclicked();
    void CancelBtnclicked();

protected:
    bool pageNext(int step) override;
    void pagePrevious(int step) override;
    void pageFinish() override;
    void pageClear() override;

private:
    CDataSetCreatePage *m_page = nullptr;
};
