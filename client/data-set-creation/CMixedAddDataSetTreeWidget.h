/*
 * Declares a widget that keeps a tag tree in one QStandardItemModel and gives outside code the
 * view, the model, three buttons and the delete dialog. Slots take in a data set record or a ready
 * tag list, and further slots cover clicks and changes to items. The item roles below tie a tree
 * item to its level and tag ids. Outcomes go out through two signals, the error one with a text.
 */
#pragma once

#include "DataSetDefine.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <vector>

class QStandardItem;
class QStandardItemModel;
namespace Lumafold {
class CIconTextPushButton;
class CModalTipDialog;
class CTreeView;
}

// Shows and edits the three-level tag tree of a mixed data set: detection
// tags, their first-level and second-level classification tags. Every add,
// rename and delete is made on the platform at once.
class CMixedAddDataSetTreeWidget : public QWidget
{
    Q_OBJECT
public:
    enum Roles
    {
        // Starts above Qt::UserRole to keep clear of Qt's own roles; the ids follow as
        // Qt::UserRole + 1011, 1012 and 1013.
        TagLevelRole = Qt::UserRole + 1010,
        DetectionTagIdRole,
        FirstLevelTagIdRole,
        SecondLevelTagIdRole
    };
    static constexpr int kDetectionLimit = 65;
    static constexpr int kFirstLevelLimit = 16;
    static constexpr int kSecondLevelLimit = 1000;

    explicit CMixedAddDataSetTreeWidget(QWidget *parent = nullptr);

    void clearTree();
    bool isTagTreeComplete() const;

    QStandardItemModel *model() const { return m_model; }
    Lumafold::CTreeView *treeView() const { return m_treeView; }
    Lumafold::CIconTextPushButton *addButton() const { return m_addTipsBtn; }
    Lumafold::CIconTextPushButton *editButton() const { return m_editBtn; }
    Lumafold::CIconTextPushButton *deleteButton() const { return m_deleteBtn; }
    Lumafold::CModalTipDialog *deleteDialog() const;

signals:
    void showSuccInfo();
    void showErrInfo(QString errorInfo);

public slots:
    bool showTreeViewInfo(DataSetVerInfo &stDataSetVerInfo);
    void CreateTreeViewItem(std::vector<_BlendOfBlendTag_> &vThreeTagList);
    void AddTipsBtnClicked();
    void ModifyBtnClicked();
    void DeleteBtnClicked();
    void TreeViewClicked(QModelIndex index);
    bool AddTreeViewitems(QString strTipsname);
    bool modifyTreeViewitems(QString strTipsname);
    bool DeleteTreeViewItems();

private:
    void initUi();
    void initTreeModel();
    void updateAddButtonState();
    QStandardItem *currentItem() const;
    bool deleteItem(QStandardItem *item);
    QStandardItem *makeItem(const QString &name, int level, const QString &icon) const;
    bool runNameDialog(const QString &title, const QString &preset, QString &name);

    Lumafold::CIconTextPushButton *m_addTipsBtn = nullptr;
    Lumafold::CIconTextPushButton *m_editBtn = nullptr;
    Lumafold::CIconTextPushButton *m_deleteBtn = nullptr;
    Lumafold::CTreeView *m_treeView = nullptr;
    QStandardItemModel *m_model = nullptr;
    // Qt moves a persistent index along when rows are added or removed, and makes it invalid when
    // its own row goes; a plain QModelIndex would go stale.
    QPersistentModelIndex m_current;
    _DataSetVerInfo_ m_dataSet;
    // Turns null by itself when the dialog is destroyed.
    QPointer<Lumafold::CModalTipDialog> m_deleteDialog;
};
