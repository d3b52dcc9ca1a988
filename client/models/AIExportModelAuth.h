#pragma once

#include "ModelDefine.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class CApplicationTypeModel;
class QLabel;

namespace Lumafold {
class CBaseComboBox;
class CFixedContentLineEdit;
class CIconPushButton;
class CLabel;
class CLinkButton;
class CPrimaryButton;
class CRadioButton;
class CSearchComboBox;
class CUpLoadFrame;
}

// The home window's page "导出模型授权": for a version of an authorised model
// (of any kind) and the serial numbers of the target devices (one typed, or
// a CSV file of them, for which the page offers a template), the core
// fetches one authorization file per serial into a chosen folder and
// reports the outcome, shown as a toast.
class AIExportModelAuth : public QWidget
{
    Q_OBJECT

public:
    // (parent, caption, start, filter) -> path or "" (the file dialogs).
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    // (parent, caption, start) -> folder or "".
    using FolderChooser = std::function<QString(QWidget *, const QString &, const QString &)>;

    // A serial file larger than this is refused as unreadable.
    static constexpr qint64 kMaxSerialFileBytes = 16 * 1024 * 1024;

    explicit AIExportModelAuth(QWidget *parent = nullptr);
    ~AIExportModelAuth() override;

    // The dialogs, replaceable in tests.
    void setSaveFileChooser(FileChooser chooser) { m_chooseSaveFile = std::move(chooser); }
    void setOpenFileChooser(FileChooser chooser) { m_chooseOpenFile = std::move(chooser); }
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // The template's bytes: the header and two sample serials, each line
    // ending with a TAB and a LF, in the GBK code page.
    static QByteArray csvTemplate();

    Lumafold::CSearchComboBox *modelBox() const { return m_modelBox; }
    Lumafold::CBaseComboBox *versionBox() const { return m_versionBox; }
    Lumafold::CLabel *modelTip() const { return m_modelTip; }
    Lumafold::CLabel *versionTip() const { return m_versionTip; }
    Lumafold::CLabel *serialTip() const { return m_serialTip; }
    Lumafold::CUpLoadFrame *uploadFrame() const { return m_uploadFrame; }
    Lumafold::CFixedContentLineEdit *serialEdit() const { return m_serialEdit; }
    Lumafold::CRadioButton *fileModeButton() const { return m_fileModeButton; }
    Lumafold::CRadioButton *manualModeButton() const { return m_manualModeButton; }
    Lumafold::CIconPushButton *uploadButton() const { return m_uploadButton; }
    Lumafold::CIconPushButton *templateButton() const { return m_templateButton; }
    Lumafold::CPrimaryButton *exportButton() const { return m_exportButton; }
    Lumafold::CIconPushButton *returnButton() const { return m_returnButton; }
    const std::vector<std::string> &fileSerials() const { return m_fileSerials; }
    const std::vector<_ModelInfo_> &offeredModels() const { return m_models; }
    bool isFileMode() const { return m_fileMode; }
    QString fileName() const { return m_fileName; }
    QString filePath() const { return m_filePath; }

signals:
    void signalSwitchToMainPage();
    void signalCancelFileUpload();

public slots:
    void returnToMainPage();
    void slotUpdateManualUI(bool checked);
    void slotUpdateFileUploadUI(bool checked);
    void slotDownLoadFileTemplate();
    void slotUploadCsvFile();
    void slotExportAuth();
    void slotModelWarrantFinish(bool bRes, QString strErrorMsg);
    void SlotChangeModel(QString strCurrentData);
    void slotReadData();
    void slotDeleteCsvFile();
    void slotGoToHelpPage();
    void slotGoToNormalQuesPage();
    void slotCancelFileUpLoad();
    void slotShowCleanUp(QString text);
    void slotCleanUpLineEdit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void initPage();
    // Writes the template into `folder`; its path, or "" when it could not
    // be written.
    QString writeCsvTemplate(const QString &folder);
    void showUploadedFile(const QString &path);
    void onUploadFrameClosed();
    void showSerialError(const QString &text);
    QString applicationTypeOf(const QString &deployName) const;

    std::vector<std::string> m_fileSerials;
    std::string m_typedSerial;
    bool m_fileMode = true;
    QString m_fileName;
    QString m_filePath;
    std::vector<_ModelInfo_> m_models;
    _ModelVerInfo_ m_chosenVersion;
    CApplicationTypeModel *m_applicationTypes = nullptr;
    bool m_applicationTypesRead = false;
    FileChooser m_chooseSaveFile;
    FileChooser m_chooseOpenFile;
    FolderChooser m_chooseFolder;

    Lumafold::CIconPushButton *m_returnButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    Lumafold::CLinkButton *m_helpLink = nullptr;
    Lumafold::CLinkButton *m_questionLink = nullptr;
    QWidget *m_separator = nullptr;
    Lumafold::CSearchComboBox *m_modelBox = nullptr;
    Lumafold::CLabel *m_modelTip = nullptr;
    Lumafold::CBaseComboBox *m_versionBox = nullptr;
    Lumafold::CLabel *m_versionTip = nullptr;
    Lumafold::CRadioButton *m_fileModeButton = nullptr;
    Lumafold::CRadioButton *m_manualModeButton = nullptr;
    Lumafold::CIconPushButton *m_uploadButton = nullptr;
    Lumafold::CIconPushButton *m_templateButton = nullptr;
    Lumafold::CFixedContentLineEdit *m_serialEdit = nullptr;
    Lumafold::CUpLoadFrame *m_uploadFrame = nullptr;
    Lumafold::CLabel *m_serialTip = nullptr;
    Lumafold::CPrimaryButton *m_exportButton = nullptr;
};
