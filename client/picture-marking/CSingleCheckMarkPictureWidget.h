#pragma once

#include "picture-marking/CMarkingPictureList.h"

#include <QList>
#include <QString>

#include <string>

class CAIRadioGroup;

namespace Lumafold {
class CPushButton;
}

// The marking screen of a detection, mixed or OCR data set: filter buttons
// with the number of pictures in each filter, the thumbnail strip of the
// filter's pictures, and the picture marking page (host mode 1) showing the
// selected picture. The list downloads the filter's pictures through the
// core, steps from picture to picture (saving unsaved marks first), keeps
// the counts and deletes the pictures the user flagged on the page.
//
// The data set workspace opens it with showSetInfo after resetList, and
// reacts to SignalSkipActiveMark. GUI thread only, apart from its worker
// (see DownloadedPictureList).
class CSingleCheckMarkPictureWidget : public CMarkingPictureList
{
    Q_OBJECT

public:
    explicit CSingleCheckMarkPictureWidget(QWidget *parent = nullptr);
    ~CSingleCheckMarkPictureWidget() override;

    // Opens the data set with a PicState filter from its first picture; true
    // when the download started.
    bool showSetInfo(int setID, int picState);
    // The same, starting at the 0-based position of the filter, whose
    // picture is selected when it arrives.
    bool showSetInfo(int setID, int position, int endIndex, int picState);
    void resetList();
    void reloadCurrentFilter();

    CAIRadioGroup *filters() const { return m_filters; }

signals:
    void signshowTips(int currentSelectType);
    void SignalSkipActiveMark(int setID);

public slots:
    void SlotClickActiveMark();
    void SlotMarkPictureSuccess(int ioffset = 1);
    void SlotShowAllPicture();
    void SlotShowMarkPicture();
    void SlotShowNoTargetPicture();
    void SlotShowNoMarkPicture();
    void onDownLoadPicFromParIndex(int BeginIndex, int EndIndex);
    void delSelectedListPics();
    void getDelLists(QList<std::string> &delList);
    bool IsExistDeletePic();
    void onPopMarkTipshow(int currentSelectType);
    void onDeleteStateChange(QString strPicID, bool bDelete);
    bool updateMarkNUmber();
    void onFilterButtonClicked(int id);

private:
    void buildForm();
    void connectSignals();
    bool openDataSet(int setID, int position, int endIndex, int picState, bool atPosition);
    void updateTagButton();
    void switchFilter(int setID, int picState);
    void showFilter(int picState);
    void stopAndClear();

    CAIRadioGroup *m_filters = nullptr;
    Lumafold::CPushButton *m_tagManagerButton = nullptr;
    Lumafold::CPushButton *m_activeLearnButton = nullptr;
    bool m_hintShown = false;
};
