#pragma once

#include "CBaseDialog.h"

class insertFilePopContentFrame;

// "本地数据导入": choose the import mode, then pictures, a folder or zip
// packages.
class InsertFilePopDialog : public Lumafold::CBaseDialog
{
    Q_OBJECT
public:
    explicit InsertFilePopDialog(QWidget *parent = nullptr);

    insertFilePopContentFrame *content() const { return m_content; }

private:
    void initUi();

    insertFilePopContentFrame *m_content = nullptr;
};
