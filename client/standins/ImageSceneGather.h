#pragma once

#include "standins/StandInPage.h"

#include <string>

// Stand-in for the scene sets of an image-comparison data set until the real
// page replaces it: the operations the data set workspace calls, each
// recording its call in the page's view line.
class ImageSceneGather : public StandInPage
{
    Q_OBJECT
public:
    explicit ImageSceneGather(QWidget *parent = nullptr);

    bool refreshSetInfo();
    bool showParticularSetInfo(int setID);

signals:
    void signalsUploadContrastTagPic(int CurDataSetId);
    void signalSkipToSceneViewPaged(int setID, std::string strTagID, QString TipsName);
    void signalReturnToPrimaryWidget();
};
