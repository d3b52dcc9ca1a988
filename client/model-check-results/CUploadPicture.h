#pragma once

#include <QStringList>
#include <QWidget>

class QFrame;
class QLabel;

// An empty, light frame with an add icon and "点击上传图片" that reports a
// click and a file dropped onto it. It opens no dialog and checks no file.
class CUploadPicture : public QWidget
{
    Q_OBJECT
public:
    explicit CUploadPicture(QWidget *parent = nullptr);

    QFrame *frame() const { return m_frame; }

signals:
    // A press on the frame was released inside it.
    void signalMouseButtonPress();
    // A local file was dropped: the list holds its path only (the first of
    // several dropped).
    void signalFilePathChoose(QStringList FilePathList);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setPressedLook(bool pressed);

    QFrame *m_frame = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_text = nullptr;
};
