#pragma once

#include "DataSetDefine.h"
#include "data-set-management/PagedList.h"

#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class AIModelTipsWidget;
class AddWidget;
class CAIPagingCtrl;
class QStandardItemModel;
class ZipUploadStarter;

namespace Lumafold {
class CIconTextPushButton;
class CTableView;
}

// The tags of a classification or video classification data set: one row
// per tag with its picture (or video) count and the operations view, upload
// a zip package into the tag, rename and delete.
class CDataSetTipsView : public QWidget
{
    Q_OBJECT
public:
    enum Roles { TagIdRole = 1257, TagNameRole = 1258 };
    enum Column { ColName, ColCount, ColOperations, ColumnCount };

    explicit CDataSetTipsView(QWidget *parent = nullptr);
    ~CDataSetTipsView() override;

    // Loads the tag list again for the data set shown last.
    bool reloadTagList();

    Lumafold::CTableView *tableView() const { return m_tableView; }
    QStandardItemModel *model() const { return m_model; }
    CAIPagingCtrl *pagingCtrl() const { return m_pagingCtrl; }
    Lumafold::CIconTextPushButton *addButton() const { return m_addsetTipsBtn; }
    AIModelTipsWidget *uploadTips() const;
    // The upload path used when the file dialog is not to be asked (tests).
    void setUploadFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

signals:
    void signAddDataSetTipsViewClicked(int iDataSetId);
    void signalTableIndexButtonClicked(int operatorIndex, QModelIndex modelIndex);
    void signalsingleSetViewed(int SetID, QString setTipsID, QString setTipsName, QString Tagname);
    void signalsUploadVideo(QString strTagName);
    void siganlUploadClassFyPic(QString strTagName);
    void signalClassfyVideoSetViewed(int setID, QString setTipsID, QString setName, QString Tagname);

public slots:
    bool showParticularSetInfo(int DataType, int DatasetID);
    void showSuccInfo(QString succMsg);
    void slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex);

private slots:
    void slotAddSetTipsBtnClicked();
    void getLocalZipPathToUploadPic(QString strTagName);
    void getLocalZipPathToUploadVideo(QString strTagName);

private:
    void buildForm();
    void initUi();
    void initHeader();
    void fillTagTable(const _BasicTag_ &tag);
    void showTagPage(int start, int end, const std::vector<_BasicTag_> &tags);
    void showErrorTip(const QString &text);
    void showMessage(const QString &text, int state);
    void renameTag(const QModelIndex &index);
    void deleteTag(const QModelIndex &index);
    void showUploadTips(const QModelIndex &index);
    void uploadZip(const QString &tagName, const QString &caption, const char *what);
    void showResult(int model, const QString &text);
    bool isVideoKind() const;

    Lumafold::CIconTextPushButton *m_addsetTipsBtn = nullptr;
    Lumafold::CTableView *m_tableView = nullptr;
    CAIPagingCtrl *m_pagingCtrl = nullptr;
    QStandardItemModel *m_model = nullptr;
    QPointer<AIModelTipsWidget> m_tipsDialog;
    _DataSetVerInfo_ m_dataSet;
    PagedList<_BasicTag_> m_tags;
    int m_dataType = -1;
    int m_dataSetId = -1;
    std::function<QString()> m_chooseFile;
    ZipUploadStarter *m_zipStarter = nullptr;
};
