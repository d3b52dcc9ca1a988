#pragma once

#include "CWizardFrame.h"

#include <QPointer>

class CSingleMixedCheckDataSetManger;
namespace Lumafold {
class CModalTipDialog;
}

// The frame around the mixed data set page: three steps in create mode,
// only "完成" (with the tag rule question) when a tag tree is edited.
class CMixedModelAddTipsPrimaryContent : public CWizardFrame
{
    Q_OBJECT
public:
    explicit CMixedModelAddTipsPrimaryContent(QWidget *parent = nullptr);

    CSingleMixedCheckDataSetManger *page() const { return m_page; }
    Lumafold::CModalTipDialog *checkDialog() const;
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
    void leaveEditing();

    CSingleMixedCheckDataSetManger *m_page = nullptr;
    QPointer<Lumafold::CModalTipDialog> m_checkDialog;
};
