#pragma once

#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class NOModelTrainWidget;
}

// The training area of a model kind without any model: a picture, the
// message and "创建模型", which asks the workspace to create one.
class NOModelTrainWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NOModelTrainWidget(QWidget *parent = nullptr);
    ~NOModelTrainWidget() override;


signals:
    void SwitchToModelCreateWidget();

private:
    QScopedPointer<Ui::NOModelTrainWidget> m_ui;
};
