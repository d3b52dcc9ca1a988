/*
 * Shows the saving notice as a frameless, translucent dialog whose animation follows its
 * visibility: showing starts the movie, hiding stops it.
 */
#include "CloseWaitDlg.h"

#include "ui_CloseWaitDlg.h"

#include "MarquellResources.h"

#include <QMovie>

CloseWaitDlg::CloseWaitDlg(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , ui(new Ui::CloseWaitDlg)
{
    InitMarquellResources();
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("正在保存..."));
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_NoSystemBackground, false);
    setStyleSheet(QStringLiteral("CloseWaitDlg {border-image: url(:/Velistra/Resources/WaitDlgBkg.png);"
                                 "background-color: transparent; }"));
    m_movie = new QMovie(QStringLiteral(":/Velistra/Resources/Wait_2.gif"), QByteArray(), this);
    ui->m_pWaitLabel->setMovie(m_movie);
}

// Defined here because the scoped pointer needs the complete Ui class to delete it.
CloseWaitDlg::~CloseWaitDlg() = default;

QString CloseWaitDlg::noticeText() const
{
    return ui->m_pTextLabel->text();
}

bool CloseWaitDlg::isAnimating() const
{
    return m_movie->state() == QMovie::Running;
}

// QDialog's close event calls reject() and is ignored if the dialog is still visible afterwards,
// so the empty body blocks close() too.
void CloseWaitDlg::reject()
{
}

void CloseWaitDlg::showEvent(QShowEvent *event)
{
    m_movie->start();
    QDialog::showEvent(event);
}

void CloseWaitDlg::hideEvent(QHideEvent *event)
{
    m_movie->stop();
    QDialog::hideEvent(event);
}
