#pragma once

#include <QDialog>
#include <QScopedPointer>

class QMovie;

namespace Ui {
class CloseWaitDlg;
}

// The frameless notice that covers the main window while the last saves are
// written after a confirmed close: "正在保存结果，请勿强行关闭 " beside a
// turning wait animation.
class CloseWaitDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CloseWaitDlg(QWidget *parent = nullptr);
    ~CloseWaitDlg() override;

    QString noticeText() const;
    bool isAnimating() const;

public slots:
    // The notice stays until every save is written or the close fails: it
    // has no answer of its own, so Escape and the window manager's close do
    // nothing. The main window hides it itself.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QScopedPointer<Ui::CloseWaitDlg> ui;
    QMovie *m_movie = nullptr;
};
