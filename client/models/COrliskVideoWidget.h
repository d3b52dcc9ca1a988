#pragma once

#include "ModelDefine.h"

#include <QPoint>
#include <QWidget>

class COrliskVideoModelWidget;

namespace Lumafold {
class CPushButton;
class CScrollArea;
}

// The evaluation report window: the report page in a scroll area and a
// "关闭" button. The window does not close itself: "关闭" emits closeDialog
// and its host decides. Mouse events pass on to the host.
class COrliskVideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit COrliskVideoWidget(QWidget *parent = nullptr);
    ~COrliskVideoWidget() override;

    void showReport(const _ModelVerInfo_ &version, const _VideoModelEvaluateResult_ &report);

    COrliskVideoModelWidget *reportPage() const { return m_page; }
    Lumafold::CPushButton *closeButton() const { return m_closeButton; }

signals:
    void closeDialog();

public slots:
    void SlotClickClose();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initPage();

    Lumafold::CScrollArea *m_scrollArea = nullptr;
    Lumafold::CPushButton *m_closeButton = nullptr;
    COrliskVideoModelWidget *m_page = nullptr;
};
