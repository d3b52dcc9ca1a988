#pragma once

#include "ModelDefine.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "model-check-results/CheckFlowDialogs.h"

#include <functional>

class QFrame;
class QLabel;
namespace Lumafold {
class CDialogWithBottom;
class CLabel;
}

// An upload step for a model check: a large frame that the user clicks, or
// drops local pictures or videos on. Before any file is handed on, the
// version must be finished and the platform must assign its check resource;
// a click then shows the upload requirements once and opens the file dialog.
class CUpLoadModelPic : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kUploadHintKey = "model_check_upload_hint_tip";

    using FileChooser = CheckFlowDialogs::FileChooser;

    explicit CUpLoadModelPic(QWidget *parent = nullptr);
    ~CUpLoadModelPic() override;

    // true: videos; false: pictures.
    void setUploadKind(bool videos);
    void setModelVersion(_ModelVerInfo_ version);
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    QFrame *uploadFrame() const { return m_UpLoadPicFrame; }
    QWidget *frameHolder() const { return m_FrameUploadWidget; }

signals:
    void signalFilePathChoose(QStringList FilePathList);
    void signalMouseButtonPress();
    void signalShowUploadBtnClicked();

public slots:
    void slotshowTipDialog();
    void slotShowUploadBtnClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showUploadHintDialog();
    void assignCheckResource(const QStringList &files);
    void setFrameLook(bool pressed);
    void placeFrame();

    bool m_videos = false;
    _ModelVerInfo_ m_modelVersion;
    QPointer<Lumafold::CDialogWithBottom> m_hintDialog;
    FileChooser m_fileChooser;

    QWidget *m_FrameUploadWidget = nullptr;
    Lumafold::CLabel *m_headerLabel = nullptr;
    QFrame *m_UpLoadPicFrame = nullptr;
    QLabel *m_textLabel = nullptr;
};
