#pragma once

#include <QFrame>

class QPushButton;
namespace Lumafold {
class CCheckBox;
class CIconTextPushButton;
}

// The batch-deletion bar of the picture page. Idle it offers "批量删除";
// selecting it offers "全选", "删除" and "完成". It selects and deletes
// nothing itself: it reports the user's actions and its owner acts.
class viewMultiSelectFrame : public QFrame
{
    Q_OBJECT
public:
    explicit viewMultiSelectFrame(QWidget *parent = nullptr);

    // Back to idle, as "完成" does.
    void reset();
    bool isSelecting() const;
    // Check state of "全选": 0 unchecked, 1 partially, 2 checked.
    int getSelectAllState() const;
    int selectAllState() const { return getSelectAllState(); }
    // Emits signalSelectAllStateChanged when the state changes.
    void setSelectAllState(int state);

    Lumafold::CIconTextPushButton *multiDeleteButton() const { return m_multiDeleteBtn; }
    Lumafold::CIconTextPushButton *deleteButton() const { return m_deleteBtn; }
    QPushButton *completeButton() const { return m_completeBtn; }
    Lumafold::CCheckBox *selectAllBox() const { return m_selectAll; }

signals:
    void signalMultiSelectBegin();
    void signalMultiSelectEnd();
    void signalDeleteBtnClicked();
    void signalSelectAllStateChanged(int state);

public slots:
    void slotsDeleteFinshed();

private slots:
    void slotsMultiDeleteBtnPressed();

private:
    void initUi();

    QFrame *m_detailFrame = nullptr;
    Lumafold::CCheckBox *m_selectAll = nullptr;
    Lumafold::CIconTextPushButton *m_deleteBtn = nullptr;
    QPushButton *m_completeBtn = nullptr;
    Lumafold::CIconTextPushButton *m_multiDeleteBtn = nullptr;
};
