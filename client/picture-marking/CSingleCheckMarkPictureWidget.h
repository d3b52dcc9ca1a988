#pragma once

#include "hub/CWorkThread.h"

#include "CoreEnums.h"
#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

class CActiveLearnMarkWidget;
class CAIRadioGroup;
class DownloadedPictureList;

namespace Lumafold {
class CPushButton;
}
namespace ShareWidget {
class PCFilePreviewWidget;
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
class CSingleCheckMarkPictureWidget : public QWidget, public CWorkThread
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
    void stopWork() override;

    // ---- For the workspace and tests ----
    CActiveLearnMarkWidget *markPage() const { return m_markPage; }
    ShareWidget::PCFilePreviewWidget *strip() const { return m_strip; }
    CAIRadioGroup *filters() const { return m_filters; }
    DownloadedPictureList *pictureList() const { return m_pictures; }
    const _DataSetVerInfo_ &dataSet() const { return m_dataSet; }
    int pictureState() const { return m_pictureState; }
    int currentIndex() const { return m_currentIndex; }

signals:
    void signshowTips(int currentSelectType);
    void SignalSkipActiveMark(int setID);
    void SignalLoadCurPic(int preIndex, int curindex);

public slots:
    void SlotClickActiveMark();
    void SlotMarkPictureSuccess(int ioffset = 1);
    void SlotCutPrePicture();
    void SlotCutNextPicture();
    void SlotChangeMarkType(MARKTYPE enMarkType);
    void SlotSelectPicture(int preIndex, int curindex);
    void SlotDownloadPicRes(DownloadPicInfo stDownloadPicInfo);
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

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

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
    ShareWidget::PCFilePreviewWidget *m_strip = nullptr;
    CActiveLearnMarkWidget *m_markPage = nullptr;
    DownloadedPictureList *m_pictures = nullptr;

    _DataSetVerInfo_ m_dataSet;
    int m_pictureState = 0;
    int m_currentIndex = -1;
    bool m_hintShown = false;
};
