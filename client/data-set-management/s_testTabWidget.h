#pragma once

#include "DataSetDefine.h"

#include <QFrame>
#include <QPointer>

class CGroupFilterMainWidget;
class InsertFilePopDialog;
class QPushButton;
namespace Lumafold {
class CIconPushButton;
}

// First tab of the test page: a filter button showing the picture filter
// bar with a sample tag tree, and "弹窗按钮" opening the import dialog.
class s_testTabWidget : public QFrame
{
    Q_OBJECT
public:
    explicit s_testTabWidget(QWidget *parent = nullptr);

    // The cat and dog tag tree the filter bar shows.
    static _DataSetTagInfo_ sampleTagTree();

    Lumafold::CIconPushButton *filterButton() const { return m_filterBtn; }
    CGroupFilterMainWidget *filterBar() const { return m_filterBar; }
    QPushButton *popButton() const { return m_popButton; }
    InsertFilePopDialog *importDialog() const;

private:
    void init();
    void showPopDialog();

    Lumafold::CIconPushButton *m_filterBtn = nullptr;
    CGroupFilterMainWidget *m_filterBar = nullptr;
    QPushButton *m_popButton = nullptr;
    // Guarded: the dialog may be gone when the next click comes.
    QPointer<InsertFilePopDialog> m_dialog;
};
