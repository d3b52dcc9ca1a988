#include "InsertFilePopDialog.h"

#include "insertFilePopContentFrame.h"

InsertFilePopDialog::InsertFilePopDialog(QWidget *parent)
    : Lumafold::CBaseDialog(parent)
{
    initUi();
}

void InsertFilePopDialog::initUi()
{
    setObjectName(QStringLiteral("m_BaseDialog"));
    setWindowModality(Qt::ApplicationModal);
    HideTitle();
    setFixedSize(880, 560);
    QWidget *host = GetSetUpUiWidget();
    if (!host)
        return;
    m_content = new insertFilePopContentFrame(host);
    SetContentWnd(m_content);
    connect(m_content, &insertFilePopContentFrame::CloseFrame, this, &QDialog::reject);
    // Its own "取消" rejects: so do Escape and a close of the window.
    setEscapeRejectsWithoutButton(true);
}
