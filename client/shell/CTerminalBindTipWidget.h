#pragma once

#include <QPoint>
#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class CTerminalBindTipWidget;
}
namespace Lumafold {
class CShadowWidget;
}

// Tells the user that the account may only be used from bound terminals and
// how to switch the binding off. The login page owns one, hidden.
class CTerminalBindTipWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTerminalBindTipWidget(QWidget *parent = nullptr);
    ~CTerminalBindTipWidget() override;

public slots:
    void slotOpenVtlWeb();
    void slotClose();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initStyle();

    QScopedPointer<Ui::CTerminalBindTipWidget> ui;
    bool m_bPressed = false;
    QPoint m_curPos;
    QPoint m_lastPos;
    Lumafold::CShadowWidget *m_pShadow = nullptr;  // owned
};
