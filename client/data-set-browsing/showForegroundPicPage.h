#pragma once

#include "data-set-browsing/ScenePicListPage.h"

#include <functional>

namespace Lumafold {
class CIconTextPushButton;
class CRadioGroup;
}

// The foreground pictures of one scene set, marked or unmarked, with the
// zip upload, the way to marking and the mark-file upload.
class showForegroundPicPage : public ScenePicListPage
{
    Q_OBJECT
public:
    // Asks for the mark file; the file dialog by default.
    using FileChooser = std::function<QString()>;

    explicit showForegroundPicPage(QWidget *parent = nullptr);

    void setSceneInfo(int dataSetId, const QString &sceneId);
    int checkedItem() const;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    Lumafold::CRadioGroup *markStateTabs() const { return m_tabs; }

signals:
    void switchToAlreadyMarkedForePic();
    void switchToNoMarkedForePic();
    void switchToMarkWidget();
    void signalReturnToPrimaryWidget();

public slots:
    void TableTitleFrameClicked(int Index);
    void slotshowMarkFileTipDialog();
    void slotUploadMarkFileBtnClicked();

private:
    Lumafold::CRadioGroup *m_tabs = nullptr;
    Lumafold::CIconTextPushButton *m_uploadBtn = nullptr;
    Lumafold::CIconTextPushButton *m_markBtn = nullptr;
    Lumafold::CIconTextPushButton *m_markFileBtn = nullptr;
    int m_markStateTab = -1;
    QString m_sceneId;
    FileChooser m_chooser;
};
