#pragma once

#include "standins/StandInPage.h"

// Stand-in for the zip-package creation page (new data sets, more tags or
// scene sets) until the real page replaces it: the operations the data set
// workspace calls, each recording its call in the page's view line.
class CDataSetCreateWithPicPackge : public StandInPage
{
    Q_OBJECT
public:
    explicit CDataSetCreateWithPicPackge(QWidget *parent = nullptr);

    void resetContent();
    void setDataSetKind(int kind);
    void showWithAlreadySet(int setID);
    int cancelCount() const { return m_cancelCount; }
    int dataSetKind() const { return m_kind; }

public slots:
    void slotsClickCancelBtn();

signals:
    void signalCancelBtnClicked();

private:
    int m_cancelCount = 0;
    int m_kind = -1;
};
