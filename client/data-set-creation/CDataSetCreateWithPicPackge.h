#pragma once

#include "DataSetDefine.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class ZipUploadStarter;
namespace Lumafold {
class CLineEdit;
class CModalTipDialog;
class CNomalMessage;
class CPrimaryButton;
class CPushButton;
class CUpLoadFrame;
}

// Creates a data set of a package-based kind (single- and multi-label
// classification, video classification, video behaviour analysis, image
// comparison) from a name and a zip package, or adds a package to an
// existing one. The core unpacks, creates the tags and uploads.
class CDataSetCreateWithPicPackge : public QWidget
{
    Q_OBJECT
public:
    explicit CDataSetCreateWithPicPackge(QWidget *parent = nullptr);

    void setDataSetKind(int kind);
    int dataSetKind() const { return m_kind; }
    void showWithAlreadySet(int dataSetId);
    void resetPage();
    bool checkZipFile(const QString &path);

    // 5 GiB: video packages from this size on are refused.
    static constexpr qint64 kVideoPackageLimitKiB = 5242880;

    QString zipPath() const { return m_zipPath; }
    bool isAddMode() const { return m_isAddMode == 1; }
    int createdDataSetId() const { return m_createdDataSetId; }
    Lumafold::CLineEdit *nameEdit() const { return m_modelName; }
    QLabel *nameError() const { return m_tipsLabel1; }
    QLabel *packageError() const { return m_tipsLabel2; }
    QLabel *hintLabel() const { return m_label4; }
    QLabel *requirementLabel() const { return m_labelTips; }
    QFrame *dropArea() const { return m_upLoadPicFrame; }
    Lumafold::CUpLoadFrame *chosenFileFrame() const { return m_uploadFrame; }
    Lumafold::CPrimaryButton *confirmButton() const { return m_confirmBtn; }
    Lumafold::CModalTipDialog *tipDialog() const;
    Lumafold::CNomalMessage *toast() const;

signals:
    void signalFilePathChoose(QString FilePath);
    void signalCancelBtnClicked();
    void signalCancaelDataSetCreated();

public slots:
    void slotsClickCancelBtn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Typing goes into the name from the start.
    void showEvent(QShowEvent *event) override;

private slots:
    void saveContent();
    void slotsDateNameFocusOut(QString text);
    void saveFilePath(QString FilePath);
    void CancaelDataSetCreated();
    void openLabelUrl(QString linkurl);

private:
    void initUi();
    void buildForm();
    void setDropAreaStyle(const char *word);
    void removePackage();
    void clearChoice();
    void showTip(int model, const QString &title, const QString &text);

    Lumafold::CLineEdit *m_modelName = nullptr;
    QLabel *m_tipsLabel1 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_slogan3 = nullptr;
    QFrame *m_chooseFileFrame = nullptr;
    QFrame *m_upLoadPicFrame = nullptr;
    QLabel *m_label4 = nullptr;
    Lumafold::CUpLoadFrame *m_uploadFrame = nullptr;
    QLabel *m_tipsLabel2 = nullptr;
    QLabel *m_label6 = nullptr;
    QLabel *m_labelTips = nullptr;
    QLabel *m_showUpLoadPic = nullptr;
    Lumafold::CPrimaryButton *m_confirmBtn = nullptr;
    Lumafold::CPushButton *m_cancelBtn = nullptr;
    QPointer<Lumafold::CModalTipDialog> m_tipDialog;
    QPointer<Lumafold::CNomalMessage> m_toast;

    QString m_zipPath;
    int m_isAddMode = 0;
    _DataSetVerInfo_ m_dataSetInfo;
    int m_createdDataSetId = -1;
    int m_kind = -1;
    ZipUploadStarter *m_zipStarter = nullptr;
    // A save handed to the core whose answer has not come.
    bool m_saving = false;
};
