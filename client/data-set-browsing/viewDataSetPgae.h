#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>
#include <vector>

class AIModelTipsWidget;
class CAIPagingCtrl;
class CAIRadioGroup;
namespace Lumafold {
class CBaseDialog;
class CComboButton;
class CDialogWithBottom;
class CDropDownTextButton;
class CIconTextPushButton;
class CLinkButton;
class CScrollArea;
class CSearchLine;
}
class EmptyReLoadPictureWidget;
class PicFlowOutWidget;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class TalveroCore;
class selectMarkTypeWidget;
class viewMultiSelectFrame;

// The pictures of one data set, or of one tag of a classification set, a
// page at a time, filtered by mark state. The core delivers the requested
// list record by record; the page keeps one record per position (first a
// placeholder) and hands the current page to its thumbnail flow.
class viewDataSetPgae : public QWidget
{
    Q_OBJECT
public:
    // Asks for a file (filter given) or a folder (filter empty); the file
    // dialogs by default. Gives an empty text when nothing was chosen.
    using FileChooser = std::function<QString(const QString &caption, const QString &filter)>;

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

    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    bool showPicInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int picState);
    bool updateFilterTabs();
    // The chosen filter holds no picture: an empty pager and the empty state.
    void showEmptyFilter();

    PicFlowOutWidget *flow() const { return m_flow; }
    EmptyReLoadPictureWidget *emptyPanel() const { return m_ReLoadPictureWidget; }
    CAIPagingCtrl *pagingCtrl() const { return m_pageCtrl; }
    CAIRadioGroup *filterTabs() const { return m_tabs; }
    bool isListShown() const { return m_listShown; }
    int taskId() const { return m_taskId; }
    int requestedState() const { return m_requestedState; }
    int storedCount() const { return m_store.size(); }
    DownloadPicInfo findPicInfo(int PicID) const;
    const QList<int> &selection() const { return m_selection; }
    bool isMultiSelect() const { return m_multiSelect; }
    const QMap<QString, QString> &searchTable() const { return m_searchTable; }
    Lumafold::CComboButton *markFileButton() const { return m_markFileBtn; }
    Lumafold::CSearchLine *searchLine() const { return m_searchLine; }
    viewMultiSelectFrame *lowerBatchBar() const { return m_multiBar; }
    viewMultiSelectFrame *upperBatchBar() const { return m_multiBarUpper; }
    AIModelTipsWidget *tipsDialog() const { return m_tipsDialog; }
    Lumafold::CDialogWithBottom *markTypeDialog() const { return m_markTypeDialog; }
    selectMarkTypeWidget *markTypeChooser() const { return m_markTypeChooser; }
    Lumafold::CBaseDialog *tagDialog() const { return m_tagDialog; }
    bool deleteParticularIndexPicture(int PicID);

signals:
    void UpdataWidget(DownloadPicInfo &record);
    void skiptToSetTipsViewWidget(int lDataSetID);
    void skiptToAutoMarkWidget(int lDataSetID);
    void signalReturnToPrimaryWidget();
    void openMarquellExeSucc();
    void skipTo_MultiTips_PicMarkWidget(int lDataSetID);
    void skipTo_ObjectCheck_PicMarkWidget(int lDataSetID);
    void skipTo_DataQualityDiagnosis_Widget(int lDataSetID);
    void skipTo_MaualMark_Widget(int lDataSetID);
    void signalBeginToGetTargetInfo(DataSetVerInfo record);
    void sigSkipParIndexMarkWidget(int lDataSetID, int picIndex, int state);
    void singlePartClicked(int clickPartID, QList<DownloadPicInfo> localDownloadPicList, int localDatasetID);

public slots:
    void ReloadPic();
    void ReloadPic(int state);
    void slotdownloadPicRes(DownloadPicInfo &record);
    void updatashowPicWidget(DownloadPicInfo &record);
    void slotpageNumberChange(int pageNumber);
    void slotcurrentpageChange(int cur, int pre);
    void showView(int start, int end, const QMap<int, DownloadPicInfo> &store);
    void showErrInfo(const QString &text);
    void showSuccInfo(const QString &text);
    void clearTipsView();
    void clearLoacalTipsView();
    void TitleFrameClicked(int id);
    void slotsshowALLbtnClicked();
    void slotsshowMarkedWidget();
    void slotsshowUnmarkedBtnClicked();
    void slotsshowMarkedWithTargetsPic();
    void slotsshowMarkedWithtoutTargetsPic();
    void updateScrollAera();
    void resetShowPicnumer();
    // Reloads the current page (after deletions or a page change); steps
    // back while the page lies beyond the list.
    void ReloadPicView();
    void slotssignalPartClicked(int PicID);

    // Uploads and mark files.
    void slotshowTipDialog();
    void slotShowUploadBtnClicked();
    void slotUploadmMterialPicture();
    void slotshowMarkFileTipDialog();
    void slotUploadMarkFileBtnClicked();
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
    bool setDataTypeByComboxKey(const QMap<QString, QString> &table, const QString &key, DownloadPicParam &request);
    void updateViewState(DownloadPicParam &request);
    void clearSearch();
    void updateSearchLine();
    void optMarkResult(int operation);
    bool deleteFiles(const QList<int> &ids);
    QString chooseFile(const QString &caption, const QString &filter);

    void prepareDownloadParam(DownloadPicParam &request, const DataSetVerInfo &record);
    void showListState();
    void showStateSlot(int state);
    void updateViewState(int state);
    void connectPageNumber();
    void connectCurrentPage();

    // The build in steps: the next step, and the rows still being filled.
    bool m_inSteps = false;
    int m_step = 0;
    bool m_built = false;
    bool m_flowReady = false;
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
    Lumafold::CSearchLine *m_searchLine = nullptr;
    AIModelTipsWidget *m_tipsDialog = nullptr;
    Lumafold::CBaseDialog *m_tagDialog = nullptr;
    Lumafold::CDialogWithBottom *m_markTypeDialog = nullptr;
    selectMarkTypeWidget *m_markTypeChooser = nullptr;
    FileChooser m_chooser;
    QMap<QString, QString> m_searchTable;
    // The tag of a search in force; page changes keep it until the search
    // is cleared.
    QString m_searchTagId;
    QString m_searchTagName;
    QList<int> m_selection;
    bool m_multiSelect = false;
    QFrame *m_tableTitleFrame = nullptr;
    CAIRadioGroup *m_tabs = nullptr;
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    CAIPagingCtrl *m_pageCtrl = nullptr;

    PicFlowOutWidget *m_flow = nullptr;
    EmptyReLoadPictureWidget *m_ReLoadPictureWidget = nullptr;
    TalveroCore *m_core = nullptr;
    QMap<int, DownloadPicInfo> m_store;
    DataSetVerInfo m_dataSet;
    QString m_TipsName;
    int m_dataSetId = -1;
    QString m_tagId;
    QString m_tagName;
    QString m_tagLabel;
    bool m_listShown = false;
    bool m_firstResult = false;
    int m_markedCount = 0;
    int m_waitingCount = 0;
    // Pictures the chosen filter holds by the set's counts; -1: not known.
    int m_filteredCount = -1;
    int m_requestedState = 0;
    int m_shownState = 0;
    int m_taskId = -1;
};
