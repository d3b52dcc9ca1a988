#pragma once

#include "DataSetDefine.h"
#include "data-set-management/PagedList.h"

#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class AIModelTipsWidget;
class CAIPagingCtrl;
class QStandardItemModel;
class ZipUploadStarter;

namespace Lumafold {
class CIconTextPushButton;
class CTableView;
}

// The scene sets of an image-comparison data set: one row per scene set
// with its foreground and background picture counts and the operations
// view, upload foreground or background pictures (zip), rename and delete.
class ImageSceneGather : public QWidget
{
    Q_OBJECT
public:
    enum Roles { SceneIdRole = 1257, SceneNameRole = 1258 };
    enum Column { ColName, ColForeground, ColBackground, ColOperations, ColumnCount };

    explicit ImageSceneGather(QWidget *parent = nullptr);
    ~ImageSceneGather() override;

    // Loads the scene sets of the data set. A failed load empties the page,
    // so no other data set's scene sets stay on screen.
    bool showParticularSetInfo(int setID);
    bool refreshSetInfo();

    Lumafold::CTableView *tableView() const { return m_tableView; }
    QStandardItemModel *model() const { return m_model; }
    CAIPagingCtrl *pagingCtrl() const { return m_pagingCtrl; }
    Lumafold::CIconTextPushButton *addButton() const { return m_addSceneBtn; }
    const std::vector<_BasicTag_> &sceneSets() const { return m_sceneSets.entries(); }
    // The upload path used when the file dialog is not to be asked (tests).
    void setUploadFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

signals:
    void signalTableIndexButtonClicked(int operatorIndex, QModelIndex modelIndex);
    void signalDeleteViewTags(QModelIndex modelIndex);
    void signalsUploadContrastTagPic(int CurDataSetId);
    void signalReturnToPrimaryWidget();
    void signalSkipToSceneViewPaged(int setID, std::string strTagID, QString TipsName);

public slots:
    void slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex);
    void DeleteViewTagItems(QModelIndex modelIndex);
    void slotAddSceneBtnClicked();
    void slotUploadForegroundPic(QString qstrTagName);
    void slotUploadBackgroundPic(QString qstrTagName);

private:
    void buildForm();
    void initUi();
    void initHeader();
    void showRows(int start, int end, const std::vector<_BasicTag_> &list);
    void clearModel();
    void fillSceneTable(const _BasicTag_ &scene);
    void saveSceneSetName(const QString &newName, const QPersistentModelIndex &index);
    void showFailToast(const QString &text);
    void uploadPictures(const QString &sceneName, IMAGE_TYPE role);
    void showResult(int model, const QString &title, const QString &text);

    Lumafold::CIconTextPushButton *m_addSceneBtn = nullptr;
    Lumafold::CTableView *m_tableView = nullptr;
    CAIPagingCtrl *m_pagingCtrl = nullptr;
    QStandardItemModel *m_model = nullptr;
    QPointer<AIModelTipsWidget> m_uploadTips;
    int m_dataSetId = -1;
    _DataSetVerInfo_ m_record;
    PagedList<_BasicTag_> m_sceneSets;
    std::function<QString()> m_chooseFile;
    ZipUploadStarter *m_zipStarter = nullptr;
};
