#pragma once

#include "standins/StandInPage.h"

// Stand-in for picture marking of detection, mixed and OCR data sets until the
// real page replaces it: the operations the data set workspace calls, each
// recording its call in the page's view line.
class CSingleCheckMarkPictureWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit CSingleCheckMarkPictureWidget(QWidget *parent = nullptr);

    bool refreshSetInfo();
    void resetPictureList();
    bool showSetInfo(int setID, int state);
    bool showSetInfo(int setID, int picIndex, int tagIndex, int state);
    int resetCount() const { return m_resetCount; }

signals:
    void SignalSkipActiveMark(int setID);

private:
    int m_resetCount = 0;
};
