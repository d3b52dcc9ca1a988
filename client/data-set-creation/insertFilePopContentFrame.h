/*
 * Declares the frame that leads a user from choosing an input type to uploading local files and
 * keeps the paths picked on the way. The widget types are only forward-declared, so code that
 * calls into the returned pointers needs their own headers.
 */
#pragma once

#include <QFileDialog>
#include <QFrame>
#include <QStringList>

class LoacalInputTypeFrame;
class UploadLocalFileFrame;
namespace Lumafold {
class CFancyTabWidget;
}

// The import dialog's content: the title and the two steps as tabs, and the
// paths picked in the last file dialog.
class insertFilePopContentFrame : public QFrame
{
    Q_OBJECT
public:
    explicit insertFilePopContentFrame(QWidget *parent = nullptr);

    void choosePictures();
    void chooseFolder();
    void chooseZip();

    Lumafold::CFancyTabWidget *tabWidget() const { return m_tabWidget; }
    LoacalInputTypeFrame *typeFrame() const { return m_typeFrame; }
    UploadLocalFileFrame *uploadFrame() const { return m_uploadFrame; }
    // Returned by value, so a list a caller has taken stays unchanged when a later pick replaces
    // the member.
    QStringList fileList() const { return m_fileList; }

signals:
    void CloseFrame();
    void fileSelectFinished();

private slots:
    void InputTypeChoosed(int TypeValue);
    void skipToNextPage();
    void skipToPrePage();

private:
    void initUi();
    void chooseFiles(const QString &title, QFileDialog::FileMode mode, const QString &filter);

    Lumafold::CFancyTabWidget *m_tabWidget = nullptr;
    LoacalInputTypeFrame *m_typeFrame = nullptr;
    UploadLocalFileFrame *m_uploadFrame = nullptr;
    QStringList m_fileList;
};
