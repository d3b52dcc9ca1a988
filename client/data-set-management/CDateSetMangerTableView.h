#pragma once

#include "DataSetDefine.h"
#include "data-set-management/PagedList.h"

#include <QMap>
#include <QModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include "CItemDataRole.h"

#include <functional>
#include <vector>

class AIModelTipsWidget;
class DataSetListReader;
class QLabel;
class CAIPagingCtrl;
class CDrawnLinkRow;
class CTableOperatorIndexWidget;
class QStandardItem;
class QStandardItemModel;
class UploadPicProgressView;
class UploadProgressColumn;
class ZipUploadStarter;

namespace Lumafold {
class CDialogWithBottom;
class CBaseComboBox;
class CIconTextPushButton;
class CLinkButton;
class CNomalMessage;
class CPartAlertMsg;
class CPushButton;
class CRadioGroup;
class CSearchLine;
class CTableView;
}

// The first page of the data set workspace: the data sets of the open model
// kind (and, for three picture kinds, of the chosen nature) as a paged,
// searchable table with their counts, mark type, upload progress, readiness
// and row operations. Progress cells follow the core's upload signal while
// an upload runs, once a frame.
//
// The data sets are read off the GUI thread: showSetInfo shows the wait
// state and returns at once, and the rows fill the table when they arrive
// (rowsArrived). A reply that a later request made stale is dropped.
class CDateSetMangerTableView : public QWidget
{
    Q_OBJECT
public:
    enum Roles { DataSetIdRole = Qt::UserRole + 1001, FileCountRole = Qt::UserRole + 1003 };
    enum Column {
        ColName, ColVideoCount, ColTagCount, ColBehaviourTags, ColMarkType,
        ColFileCount, ColProgress, ColState, ColOperations, ColumnCount
    };

    explicit CDateSetMangerTableView(QWidget *parent = nullptr);
    ~CDateSetMangerTableView() override;

    // Asks for the data sets of the current kind and nature; false when the
    // kind has none to ask for (the table is then empty at once).
    bool showSetInfo();
    // True from showSetInfo until its rows are in.
    bool isLoading() const { return m_loading; }
    bool onUploadPicProcess(long id, int success, int failed, int total, bool uploadSuccess, bool finished);

    // The readiness text of a data set for the open model kind.
    static QString readyStateText(int state);
    // True when the name holds a match of the case-sensitive pattern.
    static bool filterByName(const std::vector<_DataSetVerInfo_> &source, std::vector<_DataSetVerInfo_> &target,
                             const QString &text);

    // Makes the cells of one row ahead for the pages to come, for the model
    // kind open now: inside the table, styled and hidden, so that drawing a
    // page only fills rows; a row takes a few calls, each short. False once
    // `wanted` rows of cells wait unused.
    bool prepareSpareRow(int wanted);
    int spareRowCount() const { return m_spareRows.size(); }

    // What tests and the workspace look at.
    Lumafold::CTableView *tableView() const { return m_tableView; }
    QStandardItemModel *model() const { return m_model; }
    CAIPagingCtrl *pagingCtrl() const { return m_pagingCtrl; }
    Lumafold::CSearchLine *searchLine() const { return m_searchLine; }
    Lumafold::CRadioGroup *natureChoice() const { return m_natureChoice; }
    Lumafold::CPartAlertMsg *hintBar() const { return m_hintBar; }
    Lumafold::CIconTextPushButton *createButton() const { return m_createButton; }
    Lumafold::CNomalMessage *toast() const;
    AIModelTipsWidget *uploadTips() const;
    const std::vector<_DataSetVerInfo_> &fullList() const { return m_sets.entries(); }
    const std::vector<_DataSetVerInfo_> &shownList() const { return m_sets.shownEntries(); }
    QStringList nameList() const { return m_nameList; }
    UploadPicProgressView *progressCell(long id) const;
    // Replaces the file dialog of the zip upload (tests).
    void setUploadFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

signals:
    // The rows asked for by the last showSetInfo are in the table.
    void rowsArrived();
    void signCreateDataSetViewClicked();
    void signalTableIndexButtonClicked(int operatorIndex, QModelIndex modelIndex);
    void signalSetViewed(int ModelType, int ModelID, QString strModelName);
    void signalsingleSetViewed(int setID, QString setTipsID, QString setName, QString TagName);
    void signalImageContrastViewed(int setID, QString strSetName);
    void signalMultiClassfySetViewed(int setID, QString setTipsID, QString setName);
    void signalSkipToUploadFailedPicture(int setID);
    void signlShowPictureNumberByParticularSet(int setID);
    void signalVideoSetViewed(int setID, QString setTipsID, QString setName, QString TagName);
    void signalsUploadVideo(int DatasetID);
    void skipToVideoBehaviorMarkWidget(int DatasetID);
    void signalsUploadMutiTagPic(int DatasetID);
    void skipToMutiTagMarkWidget(int DatasetID);
    void skipToContrastPicMarkWidget(int DatasetID);
    void skipTo_ObjectCheck_PicMarkWidget(int lDataSetID);
    void skipTo_MixedModel_PicMarkWidget(int lDataSetID);
    void skipTo_OCR_PicMarkWidget(int lDataSetID);
    void signalUploadPicZip(int lDataSetID);
    void skipToTestWidget();

public slots:
    void slotCreateModelViewClicked();
    void slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex);
    void slotTableRenameClicked(QModelIndex index, Lumafold::CItemDataRole role, QRect rect);
    void showErrInfo(QString text);
    void showSuccInfo(QString text);

private slots:
    void slotpageNumberChange(int pageNumber);
    void slotcurrentpageChange(int cur, int pre);
    void onSearch(const QString &text);
    void onSearch(int index);
    void ClearSearch();
    void searchTextChanged(const QString &text);
    void slotShowPictureNumberByParticularSet(int setID);
    void slotsshowCheckSetView();
    void slotsshowTrainSetView();
    void slotsChangeCurMarkType(int Index);
    void onUploadPicZip(int lDataSetID);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void initTable();
    void placeHintBar();
    void initHeader();
    // The widgets of a row's cells, made ahead or on demand. The tag count
    // link and the operations are drawn by one widget each, after links of
    // the looks below.
    struct RowCells
    {
        int kind = -1;
        QPointer<CDrawnLinkRow> link;
        QPointer<CDrawnLinkRow> operations;
        QPointer<UploadPicProgressView> progress;
    };
    // The operations cell of a kind of data set as its Parts make it, never
    // shown: the rows' operations are drawn after its links, at its links'
    // places. One per kind, made when first asked for.
    CTableOperatorIndexWidget *operationsLook(int kind);
    Lumafold::CLinkButton *tagCountLook();
    RowCells makeRowCells(int kind);
    void makeFirstCells(RowCells &cells);
    void makeProgressCell(RowCells &cells);
    RowCells takeRowCells(int kind);
    void dropSpareRows(int keptKind);
    static void dropCells(const RowCells &cells);
    Lumafold::CBaseComboBox *makeMarkTypeChoice();
    Lumafold::CBaseComboBox *takeMarkTypeChoice();
    void appendRowItems();
    void placeRowCells(int row);
    // Applies `change` to the data set `id` in the full and the shown list,
    // which later pages and searches are drawn from.
    void forEachListed(long id, const std::function<void(_DataSetVerInfo_ &)> &change);
    void fillRow(int row, const _DataSetVerInfo_ &set);
    void configOperatorCell(CTableOperatorIndexWidget *cell, int kind);
    void showRows(int start, int end, const std::vector<_DataSetVerInfo_> &list);
    void fillSearchItems();
    void replaceSearchItem(const QString &oldName, const QString &newName);
    void showToast(int state, const QString &text);
    Lumafold::CDialogWithBottom *makeNameDialog(const QString &title, class AddWidget *&entry);
    void showUploadTips(const QString &title, const QString &text, const QModelIndex &index, bool video);
    void deleteDataSet(int type, int id);
    // Reads the data sets off the GUI thread; takeRows gets them back on it.
    // A refill shows them from the first page; otherwise they only replace
    // the full list that later searches read.
    void requestRows(DATASET_TYPE type, DATASET_BIRD_TYPE bird, _DataSetNature_ nature, bool refill);
    void takeRows(std::vector<_DataSetVerInfo_> &rows);
    void showWaitState(bool waiting);
    void placeWaitText();

    QWidget *m_tabFrame = nullptr;
    Lumafold::CRadioGroup *m_natureChoice = nullptr;
    Lumafold::CIconTextPushButton *m_createButton = nullptr;
    Lumafold::CPushButton *m_testButton = nullptr;
    Lumafold::CSearchLine *m_searchLine = nullptr;
    Lumafold::CTableView *m_tableView = nullptr;
    CAIPagingCtrl *m_pagingCtrl = nullptr;

    QStandardItemModel *m_model = nullptr;
    QPointer<AIModelTipsWidget> m_uploadTips;
    QPointer<Lumafold::CNomalMessage> m_toast;
    QPointer<Lumafold::CDialogWithBottom> m_nameDialog;
    // The full list and the data sets the name search keeps, a page at a time.
    PagedList<_DataSetVerInfo_> m_sets;
    QStringList m_nameList;
    // The rows' upload cells and counts, drawn once a frame.
    UploadProgressColumn *m_uploads = nullptr;
    Lumafold::CPartAlertMsg *m_hintBar = nullptr;
    std::function<QString()> m_chooseFile;
    QPixmap m_editIcon;
    qreal m_editIconRatio = 0;
    int m_headerKind = -1;  // the kind of data set the columns were laid out for
    QList<RowCells> m_spareRows;
    QMap<int, CTableOperatorIndexWidget *> m_operationLooks;
    Lumafold::CLinkButton *m_tagCountLook = nullptr;
    // The spare row being readied, a part per prepareSpareRow(): the cells it
    // has tell which part comes next.
    RowCells m_rowInMaking;
    QList<QPointer<Lumafold::CBaseComboBox>> m_spareChoices;
    DataSetListReader *m_reader = nullptr;
    ZipUploadStarter *m_zipStarter = nullptr;
    bool m_refill = false;  // what the rows of the last read asked for are for
    bool m_loading = false;
    QLabel *m_waitText = nullptr;
};
