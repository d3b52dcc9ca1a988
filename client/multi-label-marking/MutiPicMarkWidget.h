#pragma once

#include "hub/CWorkThread.h"

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class CAIRadioGroup;
class CMultiClassifyMarkWidget;
struct DeletedTag;
class DownloadedPictureList;
class MarkSideBar;
class MultiClassfyTipsShowLayOut;
class QLabel;
class QStandardItemModel;
class TalveroCore;

namespace Lumafold {
class CBaseDialog;
class CNomalMessage;
class CPushButton;
class CScrollArea;
}

namespace ShareWidget {
class PCFilePreviewWidget;
}

// The marking page of a multi-label classification data set: filter tabs
// with the data set's counts, the thumbnail strip of the filter's pictures,
// the one-picture page with the current picture, and beside it the tags of
// that picture. Under each first-level tag a picture gets at most one
// second-level tag, chosen in the two-level tag dialog; the chosen pairs are
// saved as the picture's marks. Showing another picture or another filter
// saves changed tags first and stays where it is when that save fails;
// leaving the page with unsaved tags asks first. Pictures flagged for
// deletion are deleted when the filter changes or the page is left.
//
// The data set workspace builds the page once and opens a data set with
// resetPictureList and showPicMarkWithAlreadySet. GUI thread only, apart
// from the worker of its picture list (see DownloadedPictureList).
class MutiPicMarkWidget : public QWidget, public CWorkThread
{
    Q_OBJECT

public:
    // One chosen tag: a first-level tag and its second-level tag.
    struct TagPair
    {
        std::string setName;
        std::string setId;
        std::string itemId;
        std::string itemName;
        bool operator==(const TagPair &other) const
        {
            return setName == other.setName && setId == other.setId && itemId == other.itemId
                   && itemName == other.itemName;
        }
    };
    // Whether the shown pairs differ from the saved ones (order aside).
    static bool tagPairsDiffer(const QList<TagPair> &shown, const QList<TagPair> &saved);

    // The roles of the tag model that feeds the side bar.
    enum TagRole { RoleNames = 567, RoleRow = 1258, RoleTagId = 1260 };

    explicit MutiPicMarkWidget(QWidget *parent = nullptr);
    ~MutiPicMarkWidget() override;

    void stopWork() override;

    bool showPicMarkWithAlreadySet(int setID, int state);
    bool showPicMarkWithAlreadySet(int setID, int position, int state);
    void resetPictureList();
    void refreshCounts();

    // Tags of the current picture.
    void openTagChooser(int setID);
    void showPictureTags(const _DownloadPicInfo_ &picture);
    QList<TagPair> collectTagPairs() const;
    bool isTagChanged() const;
    QMap<std::string, std::string> collectTagSelection() const;

    // For the workspace and for tests.
    const _DataSetVerInfo_ &dataSet() const { return m_dataSet; }
    int filterState() const { return m_filterState; }
    int currentPosition() const { return m_currentPosition; }
    const _DownloadPicInfo_ &currentPicture() const { return m_currentPicture; }
    QList<TagPair> savedTags() const { return m_savedTags; }
    DownloadedPictureList *pictureList() const { return m_pictures; }
    CMultiClassifyMarkWidget *markPage() const { return m_markPage; }
    ShareWidget::PCFilePreviewWidget *strip() const { return m_strip; }
    CAIRadioGroup *filters() const { return m_filters; }
    MarkSideBar *sideBar() const { return m_sideBar; }
    QStandardItemModel *tagModel() const { return m_tagModel; }
    Lumafold::CBaseDialog *tagDialog() const;
    MultiClassfyTipsShowLayOut *tagDialogContent() const;
    // The last toast while it shows.
    Lumafold::CNomalMessage *toast() const;

signals:
    void SignalLoadCurPic(int preIndex, int curindex);

public slots:
    void slotdownloadPicRes(const DownloadPicInfo &localDownloadPicInfo);
    void slotsShowParticularIndexWidget(int pre_Index, int cur_Index);
    void slotNextPicture();
    void slotPrePicture();
    void onDownLoadPicFromParIndex(int BeginIndex, int EndIndex);
    void delSelectedListPics();
    void slotsshowALLbtnClicked();
    void slotsshowMarkedPic();
    void slotsshowNeedMarkedPic();
    void onDeleteStateChange(QString strPicID, bool bDelete);
    bool IsExistDeletePic();
    void slotsSelectPictureTag(QMap<std::string, std::string> selectedMap);
    // True when the tags were saved.
    bool slots_MutiTagMarkWidget_saveBtnClicked();
    void slotsUpdateTagWidget();
    void onShowPopTagMangerWidget();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    void connectParts();
    bool openDataSet(int setID, int state);
    void changeFilter(int state);
    void onFilterButtonClicked(int id);
    // Empties the list, the strip, the canvas and the tags of the page.
    void clearList();
    void clearTags();
    // Tells the one-picture page whether the shown tags are unsaved.
    void noteTagChanges();
    // Shows the saved tags again in place of the chosen ones.
    void showSavedTags();
    // A tag of the open set was deleted with its marks: the picture's
    // classes under it go from what is shown and from what counts as saved,
    // so that only the user's own choices stay unsaved.
    void dropDeletedTag(const DeletedTag &tag);
    // Saves the shown tags of the current picture, with the toast of the
    // outcome; true when they were saved.
    bool saveTags();
    // The one way out of the current picture (another picture, another
    // filter): unsaved tags are saved first; false when that was refused.
    bool storeShownTags();
    QStandardItemModel *ensureTagModel();
    void appendTagRow(int row, const std::string &setName, const std::string &setId, const std::string &itemName,
                      const std::string &itemId);
    Lumafold::CBaseDialog *newTagDialog(Qt::WindowModality modality);
    void showToast(const QString &text, int state);

    _DataSetVerInfo_ m_dataSet;
    _DataSetTagInfo_ m_tags;
    TalveroCore *m_core = nullptr;
    QPointer<Lumafold::CBaseDialog> m_tagDialog;
    QPointer<MultiClassfyTipsShowLayOut> m_tagDialogContent;
    int m_filterState = 0;
    int m_currentPosition = -1;
    _DownloadPicInfo_ m_currentPicture;
    QList<TagPair> m_savedTags;
    QStandardItemModel *m_tagModel = nullptr;
    QPointer<Lumafold::CNomalMessage> m_toast;

    DownloadedPictureList *m_pictures = nullptr;
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    QWidget *m_contents = nullptr;
    CAIRadioGroup *m_filters = nullptr;
    Lumafold::CPushButton *m_tagManagerButton = nullptr;
    ShareWidget::PCFilePreviewWidget *m_strip = nullptr;
    CMultiClassifyMarkWidget *m_markPage = nullptr;
    Lumafold::CPushButton *m_chooseTagsButton = nullptr;
    MarkSideBar *m_sideBar = nullptr;
};
