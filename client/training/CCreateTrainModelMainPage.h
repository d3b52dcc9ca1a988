#pragma once

#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class CCreateTrainModelMainPage;
}

class CMixedCreateTrainModelChildPage;
class CCreeateOCRTrainModelChildPage;
class CreateCPTrainModelChildPage;

// The create-training page: the form of the current model kind, "开始训练"
// and "取消" below it, and the FAQ beside it. While a start runs both
// buttons are disabled, so at most one training request is outstanding.
class CCreateTrainModelMainPage : public QWidget
{
    Q_OBJECT

public:
    explicit CCreateTrainModelMainPage(QWidget *parent = nullptr);
    ~CCreateTrainModelMainPage() override;

    // Empties the three forms and enables "开始训练" again.
    void resetChildPages();
    bool isStarting() const { return m_starting; }

    CMixedCreateTrainModelChildPage *tagForm() const;
    CCreeateOCRTrainModelChildPage *ocrForm() const;
    CreateCPTrainModelChildPage *contrastForm() const;

signals:
    void signalCancelBtnClicked();
    void signalConfirmBtnClicked();
    void skipToCreateSetTipsView();

public slots:
    bool slotShowPrimaryWidget();
    void slotUpdateChildTypePage();

private slots:
    void slotBeginTrain();
    void slotClickCancelBtn();

private:
    void initChildPages();

    QScopedPointer<Ui::CCreateTrainModelMainPage> m_ui;
    CMixedCreateTrainModelChildPage *m_MixedTrainModelChildPage = nullptr;
    CCreeateOCRTrainModelChildPage *m_OCRTrainModelChildPage = nullptr;
    CreateCPTrainModelChildPage *m_ContrastTrainModelChildPage = nullptr;
    bool m_starting = false;
};
