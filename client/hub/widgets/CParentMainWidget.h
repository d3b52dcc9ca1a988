#pragma once

#include <QPoint>
#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class CParentMainWidget;
}

// A frameless top-level window with a title bar of its own (icon, title,
// settings, minimise, maximise/restore and close buttons) that the user moves
// by dragging it with the left mouse button.
class CParentMainWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CParentMainWidget(QWidget *parent = nullptr);
    ~CParentMainWidget() override;

    Ui::CParentMainWidget *ui() const { return m_ui.data(); }

public slots:
    void OnCloseBtnClicked();
    void OnMinBtnClicked();
    void OnMaxBtnClickded();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QScopedPointer<Ui::CParentMainWidget> m_ui;
    bool m_bDragging = false;
    QPoint m_pressPos;
};
