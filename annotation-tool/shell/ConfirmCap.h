#pragma once

#include <QDialog>

class QComboBox;

// Asks how to cut the screenshots of an entry: "统一截图" (0, whole frames),
// "按目标ID截图" (1, by target ID) or "按类别截图" (2, by class). The chosen
// mode goes into the caller's integer when the user confirms.
class ConfirmCap : public QDialog
{
    Q_OBJECT

public:
    ConfirmCap(int *pMode, QWidget *parent = nullptr);

public slots:
    void On_OK();
    void On_Cancel();

private:
    int *m_pMode;
    QComboBox *m_pCapComboBox = nullptr;
};
