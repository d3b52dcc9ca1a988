/*
 * Declares a popover that only reports which of its two entries was clicked; the entries are made
 * once in the constructor, so the accessors return valid buttons as long as the dialog lives.
 */
#pragma once

#include "CPopoverDialog.h"

namespace Lumafold {
class CIconTextPushButton;
}

// The sample card's "更多" menu: "编辑数据集名称" and "删除数据集".
class CMoreDialog : public Lumafold::CPopoverDialog
{
    Q_OBJECT
public:
    explicit CMoreDialog(QWidget *parent = nullptr);

    Lumafold::CIconTextPushButton *editButton() const { return m_editDatasetNameBtn; }
    Lumafold::CIconTextPushButton *deleteButton() const { return m_deleteDatasetBtn; }

signals:
    void SigEditDatasetName();
    void SigDeleteDataset();

private:
    void initUi();

    Lumafold::CIconTextPushButton *m_editDatasetNameBtn = nullptr;
    Lumafold::CIconTextPushButton *m_deleteDatasetBtn = nullptr;
};
