#pragma once

#include <QWidget>

class QLabel;
namespace Lumafold {
class CIconTextPushButton;
}

// The content of the small dialog shown while check videos upload: a
// picture, "正在上传校验视频，请稍后...", the count done of the total and
// "取消上传".
class CUploadVideoProgressTips : public QWidget
{
    Q_OBJECT
public:
    explicit CUploadVideoProgressTips(QWidget *parent = nullptr);

    void setProgress(int uploaded, int total);

    QLabel *progressLabel() const { return m_progressLabel; }
    Lumafold::CIconTextPushButton *cancelButton() const { return m_cancelUploadBtn; }

signals:
    void signalCancelUpload();

private:
    QLabel *m_progressLabel = nullptr;
    Lumafold::CIconTextPushButton *m_cancelUploadBtn = nullptr;
};
