#pragma once

#include "hub/CWorkThread.h"

#include "CoreEnums.h"
#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QWidget>

class CActiveLearnMarkWidget;
class DownloadedPictureList;

namespace ShareWidget {
class PCFilePreviewWidget;
}

// What the picture list and the to-confirm list share: the picture marking
// page in their host mode, the thumbnail strip of the downloaded pictures
// fed by one paced worker, and stepping from picture to picture, where a
// step away from unsaved marks saves them first and moves one picture once
// the save succeeded. Every other way out of the shown picture inside the
// list (another filter, ending the confirmation) goes through
// storeShownPicture() first. GUI thread only, apart from the worker.
class CMarkingPictureList : public QWidget, public CWorkThread
{
    Q_OBJECT

public:
    ~CMarkingPictureList() override;

    void stopWork() override;

    CActiveLearnMarkWidget *markPage() const { return m_markPage; }
    ShareWidget::PCFilePreviewWidget *strip() const { return m_strip; }
    DownloadedPictureList *pictureList() const { return m_pictures; }
    const _DataSetVerInfo_ &dataSet() const { return m_dataSet; }
    int pictureState() const { return m_pictureState; }
    // 0-based position of the picture on the page; -1 none.
    int currentIndex() const { return m_currentIndex; }

signals:
    void SignalLoadCurPic(int preIndex, int curindex);

public slots:
    void SlotCutPrePicture();
    void SlotCutNextPicture();
    void SlotChangeMarkType(MARKTYPE enMarkType);
    // Selects the picture at the 1-based position curindex.
    void SlotSelectPicture(int preIndex, int curindex);
    void SlotDownloadPicRes(DownloadPicInfo stDownloadPicInfo);

protected:
    explicit CMarkingPictureList(QWidget *parent);

    // Makes the strip named "PicFileWidget" (items of 128 x 72, the loading
    // and failed pictures, the failed picture's path as its text when
    // failedItemText) and the page "MarkWidget" in hostMode, both children of
    // this list for the derived form to place.
    void createParts(int hostMode, bool failedItemText);
    // After the derived form's own connections: the shared ones, and the
    // registration of the worker's owner.
    void connectParts();
    // The page saved the current picture: its marks go into the stored
    // record, then one step by the offset (back when negative), unless the
    // save came from storeShownPicture().
    void keepSavedMarksAndStep(int offset);
    // The one way out of the shown picture that is not a step: unsaved marks
    // are saved as the page's save button saves them (its question about an
    // empty picture included) and the picture stays; the caller then leaves
    // it. False, with the marks still unsaved on the page, when the save was
    // refused or the question closed without an answer.
    bool storeShownPicture();
    // True while storeShownPicture() saves: a success moves nowhere.
    bool isStoringShownPicture() const { return m_storingShownPicture; }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    ShareWidget::PCFilePreviewWidget *m_strip = nullptr;
    CActiveLearnMarkWidget *m_markPage = nullptr;
    DownloadedPictureList *m_pictures = nullptr;
    _DataSetVerInfo_ m_dataSet;
    int m_pictureState = 0;
    int m_currentIndex = -1;

private:
    bool m_storingShownPicture = false;
};
