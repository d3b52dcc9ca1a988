#pragma once

#include "CNomalMessage.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QMovie;

namespace Lumafold {
class CPrimaryButton;
class CPushButton;
class CShadowWidget;
}

// The modal wait dialog of a model package export. It runs until the core
// reports the export's end, then closes and leaves a result toast; or until
// the user cancels, which ends the export and closes the dialog once the
// export's job has ended, without a toast. It frees itself afterwards.
class CExportModelWaitDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CExportModelWaitDlg(QWidget *parent = nullptr);
    ~CExportModelWaitDlg() override;

    bool result() const { return m_result; }
    QString resultText() const { return m_resultText; }
    Lumafold::CNomalMessage *resultToast() const { return m_toast; }
    Lumafold::CPushButton *cancelButton() const { return m_cancelButton; }
    Lumafold::CPrimaryButton *finishButton() const { return m_finishButton; }
    QLabel *infoLabel() const { return m_infoLabel; }
    // True from a cancel until the export's job has ended.
    bool isCancelling() const { return m_cancelling; }

public slots:
    void slotCancelExport();
    void slotFinishExport();
    void slotUpdateUI(bool bRes, QString strErrorMsg);

protected:
    // Escape and the window manager's close do what "取消导出" does while
    // it can be pressed, and nothing otherwise: the dialog ends with the
    // export, not before it.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void slotExportStopped();
    void pressCancel();

    QMovie *m_movie = nullptr;
    QPointer<Lumafold::CNomalMessage> m_toast;
    Lumafold::CShadowWidget *m_shadow = nullptr;
    bool m_result = true;
    QString m_resultText = QString::fromUtf8("导出成功");
    bool m_cancelling = false;

    QLabel *m_animationLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    Lumafold::CPushButton *m_cancelButton = nullptr;
    Lumafold::CPrimaryButton *m_finishButton = nullptr;
};
