#pragma once

#include "standins/StandInPage.h"

#include "PictureDefine.h"

// Stand-in for the picture page of a data set or one of its tags until the
// real page replaces it: the operations the data set workspace calls, each
// recording its call in the page's view line.
class viewDataSetPgae : public StandInPage
{
    Q_OBJECT
public:
    explicit viewDataSetPgae(QWidget *parent = nullptr);

    bool showPicInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int picState);

public slots:
    void clearTipsView();
    void ReloadPic();

signals:
    void skiptToSetTipsViewWidget(int lDataSetID);
    void skiptToAutoMarkWidget(int lDataSetID);
    void skipTo_MultiTips_PicMarkWidget(int lDataSetID);
    void skipTo_ObjectCheck_PicMarkWidget(int lDataSetID);
    void skipTo_DataQualityDiagnosis_Widget(int lDataSetID);
    void skipTo_MaualMark_Widget(int lDataSetID);
    void sigSkipParIndexMarkWidget(int lDataSetID, int picIndex, int state);
    void singlePartClicked(int clickPartID, QList<DownloadPicInfo> localDownloadPicList, int localDatasetID);
    void signalReturnToPrimaryWidget();
};
