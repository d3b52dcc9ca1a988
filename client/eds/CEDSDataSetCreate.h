#pragma once

#include "DataSetDefine.h"

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class ZipUploadStarter;
namespace Lumafold {
class CLabel;
class CLineEdit;
class CLinkButton;
class CPrimaryButton;
class CPushButton;
class CScrollArea;
class CUpLoadFrame;
}

// Creates one material data set: a name, a zip of pictures (required) and
// an instruction document (optional). A save runs off the GUI thread (the
// platform creates the set, the core reads the package's listing) and
// answers on it; the uploads run on in the core; the list shows their
// progress.
class CEDSDataSetCreate : public QWidget
{
    Q_OBJECT
public:
    // Asks for a file to open or to save; an empty text when none was chosen.
    using FileChooser = std::function<QString(const QString &caption, const QString &filter)>;

    explicit CEDSDataSetCreate(QWidget *parent = nullptr);

    void setOpenChooser(FileChooser chooser) { m_openChooser = std::move(chooser); }
    void setSaveChooser(FileChooser chooser) { m_saveChooser = std::move(chooser); }

    void setDataSetType(DATASET_TYPE dataSetType, DATASET_BIRD_TYPE dataSetBirdType);
    void resetPage();
    void initUploadView();

    // The last part of a path split at "/", empty without a "/".
    static QString getFileName(const QString &path);

    Lumafold::CLineEdit *nameEdit() const { return m_modelName; }
    Lumafold::CLabel *nameTips() const { return m_tips1; }
    Lumafold::CLabel *zipTips() const { return m_tips2; }
    Lumafold::CLabel *docTips() const { return m_tips3; }
    Lumafold::CUpLoadFrame *zipFrame() const { return m_uploadFrame; }
    Lumafold::CUpLoadFrame *docFrame() const { return m_uploadFrame2; }
    QFrame *zipDropFrame() const { return m_picDropFrame; }
    QFrame *docDropFrame() const { return m_docDropFrame; }
    Lumafold::CPrimaryButton *confirmButton() const { return m_confirmBtn; }
    Lumafold::CPushButton *cancelButton() const { return m_cancelBtn; }
    Lumafold::CLinkButton *templateButton() const { return m_templateBtn; }
    QString zipFilePath() const { return m_zipFilePath; }
    QString docFilePath() const { return m_docFilePath; }

signals:
    void signalFilePathChoose(QString FilePath);
    void signalDcoFilePathChoose(QString FilePath);
    void signalCancelBtnClicked();
    void signalCreateSuccess();

public slots:
    void slotsClickCancelBtn();
    void slotUpdateDataSetType(DATASET_TYPE dataSetType, DATASET_BIRD_TYPE dataSetBirdType);

private slots:
    void saveContent();
    void slotsDateNameFocusOut(QString text);
    void saveFilePath(QString FilePath);
    void saveDocFilePath(QString FilePath);
    void slotDeleteZip();
    void slotDeleteDoc();
    void slotsDownLoadTemplateDoc();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The name comes first: it takes the keyboard whenever the page shows.
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void initPage();
    void showMessage(int model, const QString &text);
    QString chooseOpen(const QString &caption, const QString &filter);
    void forgetCreated();
    struct SaveOutcome;
    void saveAnswered(const SaveOutcome &outcome, bool started, const QString &error);

    QString m_zipFilePath;
    QString m_zipFileName;
    QString m_docFilePath;
    QString m_docFileName;
    DATASET_TYPE m_dataSetType = DATASET_DETECTION;
    DATASET_BIRD_TYPE m_dataSetBirdType = BIRD_TYPE_BLEND_DETECTION;

    // A data set created by a save whose picture upload was refused: the
    // next save of the same name uploads into it instead of creating
    // another one.
    _DataSetVerInfo_ m_created;
    QString m_createdName;
    bool m_createdDocStarted = false;
    // Hands a save to the core off the GUI thread; until it answers a second
    // save would ask again.
    ZipUploadStarter *m_starter = nullptr;
    bool m_saving = false;

    FileChooser m_openChooser;
    FileChooser m_saveChooser;

    Lumafold::CScrollArea *m_scrollArea = nullptr;
    Lumafold::CLineEdit *m_modelName = nullptr;
    Lumafold::CLabel *m_tips1 = nullptr;
    QFrame *m_chooseFrame = nullptr;
    QFrame *m_picDropFrame = nullptr;
    Lumafold::CUpLoadFrame *m_uploadFrame = nullptr;
    Lumafold::CLabel *m_tips2 = nullptr;
    QFrame *m_chooseFrame2 = nullptr;
    QFrame *m_docDropFrame = nullptr;
    Lumafold::CUpLoadFrame *m_uploadFrame2 = nullptr;
    Lumafold::CLabel *m_tips3 = nullptr;
    Lumafold::CLinkButton *m_templateBtn = nullptr;
    Lumafold::CPrimaryButton *m_confirmBtn = nullptr;
    Lumafold::CPushButton *m_cancelBtn = nullptr;
    QLabel *m_showUpLoadPic = nullptr;
};
