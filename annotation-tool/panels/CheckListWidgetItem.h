#pragma once

#include <QListWidgetItem>

// A file of the statistics dialog's list with its own check mark, shown as
// the "Checked.png" or "UnChecked.png" icon.
class CheckListWidgetItem : public QListWidgetItem
{
public:
    CheckListWidgetItem(const QIcon &icon, const QString &text);
    ~CheckListWidgetItem() override;

    void SetChecked(bool checked);
    bool IsChecked() const { return m_bChecked; }

private:
    bool m_bChecked = false;
};
