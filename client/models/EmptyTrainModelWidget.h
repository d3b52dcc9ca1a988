#pragma once

#include <QWidget>

namespace Lumafold {
class CPrimaryButton;
}

// The page the model area shows for a model without a trained version: a
// picture, "暂未训练模型" and a "去训练" button that asks for the training area.
class EmptyTrainModelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyTrainModelWidget(QWidget *parent = nullptr);
    ~EmptyTrainModelWidget() override;

    Lumafold::CPrimaryButton *trainButton() const { return m_trainButton; }

signals:
    void switchToTrainModelWidget();

private:
    Lumafold::CPrimaryButton *m_trainButton = nullptr;
};
