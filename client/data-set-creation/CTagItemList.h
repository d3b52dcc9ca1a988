#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class ObjcetCheckUpItem;
class QStringList;
class QVBoxLayout;
namespace Lumafold {
class CModalTipDialog;
class CPushButton;
}

// The detection tag rows of the detection pages: 65 rows, row 0 the fixed
// no-target row, rows 1 to 64 shown one by one with "+ 添加(%1/65)"; the
// add button's frame goes once all rows are shown.
class CTagItemList : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kItemCount = 65;
    static constexpr int kLastItem = kItemCount - 1;

    explicit CTagItemList(QWidget *parent = nullptr);

    const QList<ObjcetCheckUpItem *> &items() const { return m_items; }
    ObjcetCheckUpItem *item(int index) const { return m_items.value(index); }
    int tagCount() const { return m_tagCount; }
    Lumafold::CPushButton *addButton() const { return m_addBtn; }
    QFrame *addButtonFrame() const { return m_addBtnFrame; }
    Lumafold::CModalTipDialog *deleteDialog() const;

    // Counts one more shown row (at most 64; the add frame hides at 64).
    // Gives the row's index when that row was hidden, else -1.
    int countNextRow();
    // Counts one row less and shows the add frame again.
    void countRowRemoved();
    void updateAddButton();
    // Rows 1 to 64 cleared and hidden, the add button back.
    void reset();
    // The names of the shown rows 1 to 64, in order. False with the refusal
    // text in error and the row marked when a name is empty or repeats; the
    // rows checked before it lose their marks.
    bool collectNames(QStringList &names, QString &error);
    // The delete question, naming the row's tag; true when the user confirmed.
    bool confirmDelete(const QString &tagName);

signals:
    // A row was shown by the add button.
    void rowShown(int index);

private:
    void slotAddBtnClicked();

    QVBoxLayout *m_tagLayout = nullptr;
    QFrame *m_addBtnFrame = nullptr;
    Lumafold::CPushButton *m_addBtn = nullptr;
    QList<ObjcetCheckUpItem *> m_items;
    int m_tagCount = 0;
    QPointer<Lumafold::CModalTipDialog> m_deleteDialog;
};
