/*
 * Joins the two import steps in a tab widget and runs the file dialogs for them. The upload step's
 * three signals lead to three small methods that differ only in title, file mode and filter, and
 * all end in chooseFiles. That method stores the selection in m_fileList and then sends
 * fileSelectFinished, so a receiver reads the list after the signal. Cancel in either step goes
 * out as CloseFrame, and the owner closes the window.
 */
#include "insertFilePopContentFrame.h"

#include "LoacalInputTypeFrame.h"
#include "UploadLocalFileFrame.h"

#include "CFancyTabWidget.h"

#include <QLabel>
#include <QPointer>

insertFilePopContentFrame::insertFilePopContentFrame(QWidget *parent)
    : QFrame(parent)
{
    setFixedSize(880, 560);
    initUi();
}

void insertFilePopContentFrame::initUi()
{
    auto *title = new QLabel(QString::fromUtf8("本地数据导入"), this);
    title->setStyleSheet(QStringLiteral(
        "QLabel{font-family:Microsoft YaHei UI; font-size: 16px;color: #2C3142; font-weight:500;}"));
    title->setGeometry(24, 17, 120, 24);
    m_tabWidget = new Lumafold::CFancyTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("ModelExportWidget"));
    m_tabWidget->setButtonMode(2);
    m_tabWidget->setStyleMode(2);
    m_tabWidget->setTabHeight(48);
    m_tabWidget->setStyleSheet(QStringLiteral("Lumafold--CFancyTabWidget QTabBar{font-family:Microsoft YaHei "
                                              "UI;font-size:14px; font-weight:600;color: #3569F4;}"));
    // Of the 488 pixels, 48 go to the tab strip; the remaining 440 match the height the first step
    // gives itself.
    m_tabWidget->setGeometry(0, 72, 880, 488);
    m_typeFrame = new LoacalInputTypeFrame(m_tabWidget);
    m_uploadFrame = new UploadLocalFileFrame(m_tabWidget);
    m_tabWidget->addTab(m_typeFrame, QString::fromUtf8("第一步：选择导入方式"));
    m_tabWidget->addTab(m_uploadFrame, QString::fromUtf8("第二步：上传文件"));
    connect(m_typeFrame, &LoacalInputTypeFrame::cancelBtnClicked, this, &insertFilePopContentFrame::CloseFrame);
    connect(m_typeFrame, &LoacalInputTypeFrame::CardFrameClicked, this, &insertFilePopContentFrame::InputTypeChoosed);
    connect(m_uploadFrame, &UploadLocalFileFrame::cancelBtnClicked, this, &insertFilePopContentFrame::CloseFrame);
    connect(m_uploadFrame, &UploadLocalFileFrame::skipToPrePage, this, &insertFilePopContentFrame::skipToPrePage);
    connect(m_uploadFrame, &UploadLocalFileFrame::sigUploadPic, this, &insertFilePopContentFrame::choosePictures);
    connect(m_uploadFrame, &UploadLocalFileFrame::sigUpDirecyory, this, &insertFilePopContentFrame::chooseFolder);
    connect(m_uploadFrame, &UploadLocalFileFrame::sigUploadZip, this, &insertFilePopContentFrame::chooseZip);
}

void insertFilePopContentFrame::InputTypeChoosed(int TypeValue)
{
    // Nothing in the system takes the chosen mode yet.
    Q_UNUSED(TypeValue)
}

void insertFilePopContentFrame::skipToNextPage()
{
    // On the last tab this does nothing, so the index never runs past the end; with two tabs only
    // index 0 can advance.
    if (m_tabWidget->currentIndex() + 1 < m_tabWidget->count())
        m_tabWidget->setCurrentIndex(m_tabWidget->currentIndex() + 1);
}

void insertFilePopContentFrame::skipToPrePage()
{
    // On the first tab the index would become -1, so the call is ignored.
    if (m_tabWidget->currentIndex() - 1 >= 0)
        m_tabWidget->setCurrentIndex(m_tabWidget->currentIndex() - 1);
}

void insertFilePopContentFrame::chooseFiles(const QString &title, QFileDialog::FileMode mode, const QString &filter)
{
    // exec runs its own event loop, in which this frame may be destroyed and take its child dialog
    // along. The guarded pointer then becomes null.
    QPointer<QFileDialog> dialog = new QFileDialog(this);
    // Cleared before the dialog opens, so a cancelled choice leaves an empty list and not the
    // previous selection.
    m_fileList.clear();
    dialog->setWindowTitle(title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setFileMode(mode);
    dialog->setNameFilter(filter);
    dialog->setDirectory(QStringLiteral("."));
    connect(dialog, &QFileDialog::filesSelected, this, [this, dialog](const QStringList &files) {
        if (!dialog)
            return;
        // The list is stored before the signal so that receivers find the new files. They run
        // while exec is still active.
        m_fileList = files;
        emit fileSelectFinished();
    });
    dialog->exec();
    // Only the local pointer is used after exec, so this line works even if the frame is gone:
    // deleting null does nothing.
    delete dialog.data();
}

void insertFilePopContentFrame::choosePictures()
{
    chooseFiles(QString::fromUtf8("图片上传"), QFileDialog::ExistingFiles,
                QString::fromUtf8("图片 (*.png *.jpeg *.jpg *.bmp *.PNG *.JPEG *.JPG *.BMP)"));
}

void insertFilePopContentFrame::chooseFolder()
{
    // Directory mode selects a folder, so the list holds the folder's path and not the files in
    // it.
    chooseFiles(QString::fromUtf8("文件夹上传"), QFileDialog::Directory, QString::fromUtf8("文件夹 (./)"));
}

void insertFilePopContentFrame::chooseZip()
{
    // Several packages can be chosen at once, as with pictures.
    chooseFiles(QString::fromUtf8("压缩包上传"), QFileDialog::ExistingFiles, QString::fromUtf8("压缩包 (*.zip *.ZIP)"));
}
