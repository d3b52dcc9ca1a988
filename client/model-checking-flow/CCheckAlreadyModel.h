#pragma once

#include <QWidget>

namespace Lumafold {
class CPrimaryButton;
}

// A page with the single button "启动模型校验" that announces the wish to
// start a model check.
class CCheckAlreadyModel : public QWidget
{
    Q_OBJECT
public:
    explicit CCheckAlreadyModel(QWidget *parent = nullptr);

    void setStartEnabled(bool enabled);
    bool isStartEnabled() const;
    void setStartText(QString text);
    Lumafold::CPrimaryButton *startButton() const { return m_pushButton; }

signals:
    void startCheckModel();

private:
    Lumafold::CPrimaryButton *m_pushButton = nullptr;
};
