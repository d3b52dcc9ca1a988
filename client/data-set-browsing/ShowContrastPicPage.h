#pragma once

#include "DataSetDefine.h"

#include <QWidget>

#include <functional>

class AIModelTipsWidget;
class TalveroCore;
class ZipUploadStarter;
class showBackgroudPicPage;
class showForegroundPicPage;
namespace Lumafold {
class CFancyTabWidget;
}

// One scene set of an image comparison data set: its background pictures
// and its foreground pictures on two tabs. The page owns the download road
// of both: it starts and stops the core's download and routes the results
// to the tab shown.
class ShowContrastPicPage : public QWidget
{
    Q_OBJECT
public:
    // Asks for the zip package; the file dialog by default.
    using FileChooser = std::function<QString()>;

    explicit ShowContrastPicPage(QWidget *parent = nullptr);
    ~ShowContrastPicPage() override;

    bool showContrastPicInfo(int setID, QString sceneID, QString sceneName, bool foreground = false,
                             int picState = 0);
    void ReloadPicView();
    void armFirstResult(bool pending);

    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    showBackgroudPicPage *backgroundPage() const { return m_background; }
    showForegroundPicPage *foregroundPage() const { return m_foreground; }
    Lumafold::CFancyTabWidget *tabs() const { return m_tabs; }
    AIModelTipsWidget *tipsDialog() const { return m_tipsDialog; }
    int taskId() const { return m_taskId; }
    int picState() const { return m_picState; }

signals:
    void signalReturnToPrimaryWidget();
    void skipTocontrastMarkWidget(int setID);

public slots:
    void clearTipsView();
    void currentTabChanged(int Index);
    void slotsUploadBtnClicked(bool IsForePic);
    void viewTheNumberOfMarkNUmber();
    void slotUploadForegroundPic(QString qstrTagName);
    void slotUploadBackgroundPic(QString qstrTagName);
    void slotsswitchToAlreadyMarkedForePic();
    void slotsswitchToNoMarkedForePic();
    void slotsSkipToMarkWidget();
    void setDownLoadTaskID(int TaskID);

private:
    void initUi();
    void cutRoutes();
    // Routes the core's results and the reloads of the page shown.
    void routeResults(bool foreground);
    void uploadScenePictures(const QString &tagName, bool foreground);

    Lumafold::CFancyTabWidget *m_tabs = nullptr;
    showBackgroudPicPage *m_background = nullptr;
    showForegroundPicPage *m_foreground = nullptr;
    DataSetVerInfo m_dataSet;
    TalveroCore *m_core = nullptr;
    int m_dataSetId = -1;
    QString m_sceneId;
    QString m_sceneName;
    int m_picState = 0;
    AIModelTipsWidget *m_tipsDialog = nullptr;
    int m_taskId = -1;
    FileChooser m_chooser;
    ZipUploadStarter *m_zipStarter = nullptr;
};
