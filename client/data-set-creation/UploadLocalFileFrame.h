#pragma once

#include <QFrame>

class QButtonGroup;
class QVBoxLayout;

// Step 2 of the import dialog: pictures, a folder or zip packages, the
// picture rules, "上一步", "上传数据" and "取消".
class UploadLocalFileFrame : public QFrame
{
    Q_OBJECT
public:
    explicit UploadLocalFileFrame(QWidget *parent = nullptr);

    int uploadType() const { return m_uploadType; }
    QButtonGroup *wayButtons() const { return m_group; }
    QFrame *explainFrame() const { return m_explainFrame; }
    void setUploadHint();
    void clearUploadHint();

signals:
    void cancelBtnClicked();
    void skipToPrePage();
    void sigUploadPic();
    void sigUpDirecyory();
    void sigUploadZip();

private:
    void uploadData();

    QButtonGroup *m_group = nullptr;
    QFrame *m_explainFrame = nullptr;
    QVBoxLayout *m_explainLayout = nullptr;
    int m_uploadType = 1;
};
