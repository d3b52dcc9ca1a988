#pragma once

#include <QFrame>

// The silhouette the shadow effect blurs: only its style-sheet background is
// drawn, never a frame or content.
class CShadowDrawWidget : public QFrame
{
    Q_OBJECT

public:
    explicit CShadowDrawWidget(QWidget* parent = nullptr);
    ~CShadowDrawWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
