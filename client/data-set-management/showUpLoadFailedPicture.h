#pragma once

#include "UploadDefine.h"
#include "data-set-management/PagedList.h"

#include <QString>
#include <QWidget>

#include <vector>

class CAIPagingCtrl;
class QStandardItemModel;

namespace Lumafold {
class CIconTextPushButton;
class CSearchLine;
class CTableView;
}

// The files of one data set whose upload failed, with the reason of each:
// searchable by reason (a case-sensitive pattern), paged, and with one
// button that sends again the files that failed through a network error or
// a missing upload authorisation.
class showUpLoadFailedPicture : public QWidget
{
    Q_OBJECT
public:
    explicit showUpLoadFailedPicture(QWidget *parent = nullptr);

    // Loads the failed uploads of the data set; false when it has none. A
    // failed load empties the page, so no other data set's rows stay.
    bool showParticularPicInfo(int setID);
    // Shows the given failed uploads as those of the data set.
    void setFailedList(int setID, std::vector<_UploadPicInfo_> failed);

    static QString failReasonText(int reason);
    // The entries of list whose reason text the pattern key matches, in
    // their order, added to out by address.
    static bool filterByReason(const std::vector<const _UploadPicInfo_ *> &list,
                               std::vector<const _UploadPicInfo_ *> &out, const QString &key);

    Lumafold::CIconTextPushButton *reloadButton() const { return m_reloadBtn; }
    Lumafold::CSearchLine *searchLine() const { return m_searchLine; }
    Lumafold::CTableView *tableView() const { return m_tableView; }
    CAIPagingCtrl *pagingCtrl() const { return m_pagingCtrl; }
    QStandardItemModel *model() const { return m_model; }
    const std::vector<const _UploadPicInfo_ *> &shownList() const { return m_list.shownEntries(); }

public slots:
    void slotReloadErrorPics();

signals:
    void signalReloadClassfyPicture();
    void signCreateDataSetViewClicked(int Index);
    void signalsingleSetViewed(int setID, QString setTipsID, QString setName, QString TagName);

private slots:
    void onSearch(const QString &searchstring);
    void onSearch(int Index);
    void ClearSearch();
    void searchTextChanged(const QString &fliterKey);

private:
    void buildForm();
    void initSearch();
    void initHeader();
    void appendRow(const _UploadPicInfo_ &entry);
    void showRows(int start, int end, const std::vector<const _UploadPicInfo_ *> &list);
    void initReasonFilter();
    static bool hasReUploadableEntry(const std::vector<_UploadPicInfo_> &list);
    void confirmReUpload();
    void clearFailedList();
    void showFailToast(const QString &text);

    Lumafold::CIconTextPushButton *m_reloadBtn = nullptr;
    Lumafold::CSearchLine *m_searchLine = nullptr;
    Lumafold::CTableView *m_tableView = nullptr;
    CAIPagingCtrl *m_pagingCtrl = nullptr;
    QStandardItemModel *m_model = nullptr;
    int m_dataSetId = -1;
    // The loaded failures; the full list and the entries the search keeps
    // point into it, shown a page at a time.
    std::vector<_UploadPicInfo_> m_records;
    PagedList<const _UploadPicInfo_ *> m_list;
};
