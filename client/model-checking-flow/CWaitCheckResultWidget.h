#pragma once

#include <QString>
#include <QWidget>

class QLabel;
namespace Lumafold {
class CLinkButton;
}

// The page shown while a model check runs ("校验中") and after it failed
// ("校验失败" with the reason), with the buttons to cancel or to retry. It
// only switches its look; the check page decides what a click does.
class CWaitCheckResultWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CWaitCheckResultWidget(QWidget *parent = nullptr);
    ~CWaitCheckResultWidget() override;

    // 1 checking (the text is not shown); any other value failed with the text.
    void setCheckState(int state, QString text);

    QLabel *pictureLabel() const { return m_picLabel; }
    QLabel *stateLabel() const { return m_checkStateLabel; }
    QLabel *tipsLabel() const { return m_checkTipsLabel; }
    Lumafold::CLinkButton *cancelButton() const { return m_cancelCheckBtn; }
    Lumafold::CLinkButton *retryButton() const { return m_retryCheckBtn; }
    Lumafold::CLinkButton *failedCancelButton() const { return m_cancelCheckBtn2; }

signals:
    void signalCanlcelCheck();
    void signalRecheckModel();

private:
    QLabel *m_picLabel = nullptr;
    QLabel *m_checkStateLabel = nullptr;
    QLabel *m_checkTipsLabel = nullptr;
    Lumafold::CLinkButton *m_cancelCheckBtn = nullptr;
    Lumafold::CLinkButton *m_retryCheckBtn = nullptr;
    Lumafold::CLinkButton *m_cancelCheckBtn2 = nullptr;
};
