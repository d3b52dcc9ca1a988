#pragma once

#include "data-set-browsing/BrowsingListPage.h"

#include <QPointer>

#include <vector>

namespace Lumafold {
class CBaseDialog;
class CComboButton;
class CDialogWithBottom;
class CDropDownTextButton;
class CIconTextPushButton;
class CLinkButton;
}
class PicFlowOutWidget;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class selectMarkTypeWidget;
class viewMultiSelectFrame;

// The pictures of one data set, or of one tag of a classification set, a
// page at a time, filtered by mark state.
class viewDataSetPgae : public BrowsingListPage
{
    Q_OBJECT
public:
    explicit viewDataSetPgae(QWidget *parent = nullptr);
    // Made with only its frame: buildStep() adds the rest a step at a time,
    // so that a caller can spread the page over turns of the event loop.
    // Nothing but the steps may use the page until it is whole.
    enum BuildInSteps { InSteps };
    viewDataSetPgae(QWidget *parent, BuildInSteps);
    ~viewDataSetPgae() override;

    // Builds the next step (polished, when built in steps); false once the
    // page is whole.
    bool buildStep();
    bool isWhole() const { return m_built && m_flowReady; }
    // Draws one more of the whole page's parts unseen, while the page waits
    // to be opened: its first paint then finds the pictures, glyphs and
    // styles those parts need drawn once already. False once all were drawn.
    bool rehearseStep();

    // Sets the page up for the set and starts its list. The user's input is
    // answered while the platform counts the filters: false when the set
    // cannot be read, or when the page was set up again (or destroyed)
    // meanwhile, the newer set-up then standing.
    bool showPicInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int picState);
    bool updateFilterTabs();
    // The chosen filter holds no picture: an empty pager and the empty state.
    void showEmptyFilter();

    PicFlowOutWidget *flow() const { return m_flow; }
    int requestedState() const { return m_requestedState; }
    const QList<int> &selection() const { return m_selection; }
    bool isMultiSelect() const { return m_multiSelect; }
    Lumafold::CComboButton *markFileButton() const { return m_markFileBtn; }
    viewMultiSelectFrame *lowerBatchBar() const { return m_multiBar; }
    viewMultiSelectFrame *upperBatchBar() const { return m_multiBarUpper; }
    Lumafold::CDialogWithBottom *markTypeDialog() const { return m_markTypeDialog; }
    selectMarkTypeWidget *markTypeChooser() const { return m_markTypeChooser; }
    Lumafold::CBaseDialog *tagDialog() const { return m_tagDialog; }
    bool deleteParticularIndexPicture(int PicID);

signals:
    void skiptToSetTipsViewWidget(int lDataSetID);
    void skiptToAutoMarkWidget(int lDataSetID);
    void openMarquellExeSucc();
    void skipTo_MultiTips_PicMarkWidget(int lDataSetID);
    void skipTo_ObjectCheck_PicMarkWidget(int lDataSetID);
    void skipTo_DataQualityDiagnosis_Widget(int lDataSetID);
    void skipTo_MaualMark_Widget(int lDataSetID);
    void sigSkipParIndexMarkWidget(int lDataSetID, int picIndex, int state);

public slots:
    void ReloadPic();
    void ReloadPic(int state);
    void slotdownloadPicRes(DownloadPicInfo &record);
    void updatashowPicWidget(DownloadPicInfo &record);
    void slotpageNumberChange(int pageNumber) override;
    void clearTipsView() override;
    void clearLoacalTipsView();
    void TitleFrameClicked(int id);
    void slotsshowALLbtnClicked();
    void slotsshowMarkedWidget();
    void slotsshowUnmarkedBtnClicked();
    void slotsshowMarkedWithTargetsPic();
    void slotsshowMarkedWithtoutTargetsPic();
    void updateScrollAera() override;
    void resetShowPicnumer();
    // Reloads the current page (after deletions or a page change); steps
    // back while the page lies beyond the list.
    void ReloadPicView() override;
    void slotssignalPartClicked(int PicID);

    // Uploads and mark files.
    void slotshowTipDialog();
    void slotShowUploadBtnClicked();
    void slotUploadmMterialPicture();
    void slotshowMarkFileTipDialog();
    void slotsExportPic();
    void InitMarkFileOperateBtn(Lumafold::CComboButton *button);
    void changeMarkFileOperateBtn(Lumafold::CComboButton *button);

    // Batch work, deletion and automatic marks.
    void BatchUpload();
    void BatchDelete();
    void confirmAllMarkResult(bool checked = false);
    void deleteAllMarkResult(bool checked = false);
    void slotsDeleteBtnClicked(int PicID);
    void slotsMultiSelectBegin();
    void slotsMultiSelectEnd();
    void slotsMultiDeleteChoosed(bool selected, int PicID);
    void slotsMutiFrmaeDeleteBtnClicked();

    // Tag search.
    void GetCurretSetTagInfo(DataSetVerInfo record);
    void saveSearchString(std::vector<_BlendOfBlendTag_> tags);
    void saveSearchString(std::vector<BasicTag> tags);
    void onSearchButtonClicked();
    void onSearch(int index);
    void onSearch(const QString &text);
    void searchTextChanged(const QString &text);

    // Marking.
    void slotsMarkBtnClicked();
    void slotSelectManualMarkType();
    bool OpenMarquellExe(MARKTYPE shape);
    void setTipsView();
    void slotsSkipToStatisticsPanel();
    void onSkipParIndexMarkWidget(int picIndex);

private slots:
    // Where the large viewer is opened on the clicked picture: the page's
    // list total, the picture's number on its page and the page's records.
    // It only logs until the viewer is connected here.
    void openBigPicViewer(int total, int number, const QList<DownloadPicInfo> &page);

private:
    ThumbnailFlow *thumbnailFlow() const override;
    void showRecords(const QList<DownloadPicInfo> &page) override;
    void buildTopButtons();
    void buildTopRest();
    void buildTitleRow();
    void buildScrollArea();
    void buildPagingCtrl();
    void buildFlow();
    void buildWiring();
    void polishBuilt();

    void onSelectAllStateChanged(int state);
    void createBatchMenu(Lumafold::CIconTextPushButton *button);
    void createAutoMarkMenu(QPushButton *button);
    void setMarkFileMode(bool download);
    void resetMultiSelectBar();
    void clearSelection();
    void updateViewState(DownloadPicParam &request);
    void updateSearchLine();
    void optMarkResult(int operation);
    bool deleteFiles(const QList<int> &ids);

    void prepareDownloadParam(DownloadPicParam &request, const DataSetVerInfo &record);
    void showActionsOfKind();
    void showListState(bool hasPictures);
    void forgetMarkCounts();
    void showFilterCounts(bool read, const _DataSetPicInfo_ &counts);
    void showStateSlot(int state);
    void updateViewState(int state);

    // The build in steps: the next step, and the rows still being filled.
    bool m_inSteps = false;
    int m_step = 0;
    bool m_built = false;
    bool m_flowReady = false;
    bool m_rehearsed = false;
    std::vector<QPointer<QWidget>> m_rehearsal;
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_topRow = nullptr;

    Lumafold::CIconTextPushButton *m_uploadBtn = nullptr;
    Lumafold::CIconTextPushButton *m_setTipsBtn = nullptr;
    Lumafold::CIconTextPushButton *m_markBtn = nullptr;
    Lumafold::CLinkButton *m_qualityBtn = nullptr;
    Lumafold::CComboButton *m_markFileBtn = nullptr;
    Lumafold::CDropDownTextButton *m_confirmBtn = nullptr;
    Lumafold::CIconTextPushButton *m_batchBtn = nullptr;
    viewMultiSelectFrame *m_multiBarUpper = nullptr;
    viewMultiSelectFrame *m_multiBar = nullptr;
    Lumafold::CBaseDialog *m_tagDialog = nullptr;
    Lumafold::CDialogWithBottom *m_markTypeDialog = nullptr;
    selectMarkTypeWidget *m_markTypeChooser = nullptr;
    QList<int> m_selection;
    bool m_multiSelect = false;
    QFrame *m_tableTitleFrame = nullptr;

    PicFlowOutWidget *m_flow = nullptr;
    QString m_tagId;
    QString m_tagName;
    QString m_tagLabel;
    int m_markedCount = 0;
    int m_waitingCount = 0;
    // Pictures the chosen filter holds by the set's counts; -1: not known.
    int m_filteredCount = -1;
    int m_requestedState = 0;
    int m_shownState = 0;
    // Raised by every set-up, every request for the filter counts and for
    // the tags: an answer waited for with the user's input let through is
    // shown only while nothing newer started meanwhile.
    quint64 m_setUps = 0;
    quint64 m_countAsks = 0;
    quint64 m_tagAsks = 0;
};
