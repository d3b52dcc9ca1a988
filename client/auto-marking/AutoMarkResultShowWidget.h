#pragma once

#include "CoreEnums.h"
#include "DataSetDefine.h"
#include "SmartMarkDefine.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

class QFrame;
class QLabel;
class QMovie;
class TalveroCore;

namespace Lumafold {
class CLabel;
class CModalTipDialog;
class CPrimaryButton;
}

// The page that follows one smart-marking task of a data set: marking with a
// model version (one task) or active learning (rounds). It maps the core's
// progress records to one of four displays (starting, marking, ended,
// failed), stops the core's polling once the task is over, and turns its
// buttons into core stops and starts or hand-overs to the workspace.
class AutoMarkResultShowWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AutoMarkResultShowWidget(QWidget *parent = nullptr);
    ~AutoMarkResultShowWidget() override;

    // Follows the data set's task in the given mode; false (and nothing
    // changed) when the data set is not in the core's cache.
    bool setSmartMarkInfo(long setID, SmartMarkType kind, bool reviewed);

    // Read access for the workspace and tests.
    long dataSetId() const { return m_dataSetId; }
    SmartMarkType mode() const { return m_mode; }
    bool IsReviewed() const { return m_reviewed; }
    bool isPolling() const { return m_polling; }
    QString stateText() const;
    QString countText() const;
    QFrame *countFrame() const { return m_countFrame; }
    QFrame *countTable() const { return m_countTable; }
    QLabel *pictureLabel() const { return m_pictureLabel; }
    Lumafold::CPrimaryButton *nextRoundButton() const { return m_nextRoundBtn; }
    Lumafold::CPrimaryButton *stopButton() const { return m_stopBtn; }
    Lumafold::CPrimaryButton *returnButton() const { return m_returnBtn; }
    Lumafold::CPrimaryButton *confirmButton() const { return m_confirmBtn; }
    Lumafold::CModalTipDialog *promptDialog() const;
    QStringList countTableTexts() const;

signals:
    void signalReturnMainWidget();
    void signalReturnSetWidget(int setID, QString setName);
    void signalConfirmMarkedPicture(int setID, SmartMarkType enSmartMarkType);

public slots:
    // One progress record of the core's poller.
    void setAutoMarkProcess(SmartMarkProcess process);

private slots:
    void setStartMarkType();
    void setMarkingType(int MarkPicNumber, int MarkedNumber);
    void setEndMarkType(int MarkPicNumber, int MarkedNumber);
    void setMarkFailedType(int MarkPicNumber, int MarkedNumber);
    void slotsMarkStop();
    void stopLocalMark();
    void slotsBeginNewMarkTurn();
    void slotsConfirmPic();
    void slotsReturnSetWidget();
    void FillPicNumber();

public:
    void setReviewed(bool IsReviewed) { m_reviewed = IsReviewed; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    void initWidget();
    void showMarkState(int display, int total, int marked);
    void stopProgressPolling();
    void startProgressPolling();
    void showFailedTip(const std::string &error);
    void openPrompt(const QString &text);
    void startNextRound();
    bool readStatistics(int &total, int &marked) const;

    const QString m_startingText = QString::fromUtf8("启动中,请稍后");
    const QString m_markingText = QString::fromUtf8("智能标注中，无法进行其他操作");
    QString m_resultText = QString::fromUtf8("标注完成");
    const QString m_failureText = QString::fromUtf8("标注失败");
    long m_dataSetId = -1;
    int m_completedCount = -1;
    TalveroCore *m_core = nullptr;
    _DataSetVerInfo_ m_dataSet;
    QMovie *m_movie = nullptr;
    SmartMarkType m_mode = SMART_MARK_PRE_ANNOTATION;
    bool m_reviewed = false;
    bool m_polling = false;
    QPointer<Lumafold::CModalTipDialog> m_prompt;

    QLabel *m_pictureLabel = nullptr;
    QLabel *m_stateIcon = nullptr;
    Lumafold::CLabel *m_stateLabel = nullptr;
    QFrame *m_countFrame = nullptr;
    Lumafold::CLabel *m_countLabel = nullptr;
    QFrame *m_countTable = nullptr;
    QLabel *m_sumLabel = nullptr;
    QLabel *m_markNum = nullptr;
    QLabel *m_noMarkNum = nullptr;
    QLabel *m_unmarkedNum = nullptr;
    Lumafold::CPrimaryButton *m_nextRoundBtn = nullptr;
    Lumafold::CPrimaryButton *m_stopBtn = nullptr;
    Lumafold::CPrimaryButton *m_returnBtn = nullptr;
    Lumafold::CPrimaryButton *m_confirmBtn = nullptr;
};
