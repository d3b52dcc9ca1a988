#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// The notice that a data set has pictures waiting for confirmation, shown in
// a dialog before the user goes to confirm them.
class CSkipConfirmMarkTips : public QWidget
{
    Q_OBJECT
public:
    explicit CSkipConfirmMarkTips(QWidget *parent = nullptr);

    // count: pictures waiting for confirmation.
    void setTipType(int count);

signals:
    void signalHideTips(bool bHideTips);
    void signalSkipConfirmMark();
    void closeDialog();

public slots:
    void SlotCheckStateChanged(int iState);
    void slotsConfirmBtnClicked();

private:
    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_text = nullptr;
    QCheckBox *m_checkBox = nullptr;
};
