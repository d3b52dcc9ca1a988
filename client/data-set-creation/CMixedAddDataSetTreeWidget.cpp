/*
 * Shows and edits the three-level tag tree of a mixed data set: detection tags, first-level
 * classes and second-level classes under a root that stands for the set. Each node stores its
 * level and the ids of its ancestors, so a platform call can be made from the node alone. A click
 * makes a node current, and adding and renaming work on that node; deleting by button works on the
 * node that was current when the question was opened. Edits go to the platform first, and the tree
 * changes only after the platform accepts, so a refused edit leaves both as they were.
 * showTreeViewInfo() must load a data set before edits are made, as its id goes into the calls.
 */
#include "CMixedAddDataSetTreeWidget.h"

#include "hub/ClientConstants.h"

#include "data-set-creation/CreationResources.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/AddWidget.h"
#include "tags/TagDeleteQuestion.h"
#include "tags/TagListOrder.h"

#include "CDialogWithBottom.h"
#include "CIconTextPushButton.h"
#include "CModalTipDialog.h"
#include "CTreeView.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const QString kPictures = QStringLiteral(":/picture/Resources/picture/");

QString idOf(const QStandardItem *item, int role)
{
    return item->data(role).toString();
}

// What the platform's tag calls need of a tree node: the data set, the
// mixed sub-type and the ids of the node's detection tag and class levels.
struct NodeIds
{
    int dataSetId = -1;
    int subType = 0;
    std::string detection;
    std::string first;
    std::string second;
};

// Ids a node does not have come out as empty strings: the root yields none, a first-level class
// yields detection and first but no second. The sub-type is read from CDataCenter at the time of
// the call, not from the node.
NodeIds idsOf(const QStandardItem *item, int dataSetId)
{
    NodeIds ids;
    ids.dataSetId = dataSetId;
    ids.subType = CDataCenter::instance()->getDataSetBirdType();
    ids.detection = idOf(item, CMixedAddDataSetTreeWidget::DetectionTagIdRole).toStdString();
    ids.first = idOf(item, CMixedAddDataSetTreeWidget::FirstLevelTagIdRole).toStdString();
    ids.second = idOf(item, CMixedAddDataSetTreeWidget::SecondLevelTagIdRole).toStdString();
    return ids;
}

}  // namespace

CMixedAddDataSetTreeWidget::CMixedAddDataSetTreeWidget(QWidget *parent)
    : QWidget(parent)
{
    // The order matters: the resources come before the icons that use them, and initUi() creates
    // the tree view that initTreeModel() then attaches the model to.
    initCreationResources();
    initUi();
    initTreeModel();
}

// Buttons and tree are on the left, the fixed-width explanation with its picture on the right. The
// button signals are connected last, when the widgets they need exist.
void CMixedAddDataSetTreeWidget::initUi()
{
    setObjectName(QStringLiteral("CMixedAddDataSetTreeWidget"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 24, 0);
    auto *buttons = new QHBoxLayout;
    m_addTipsBtn = new Lumafold::CIconTextPushButton(this);
    m_addTipsBtn->setObjectName(QStringLiteral("addTipsBtn"));
    m_addTipsBtn->setText(QString::fromUtf8("添加标签"));
    m_addTipsBtn->setMinimumSize(96, 32);
    m_addTipsBtn->setMaximumSize(110, 32);
    m_addTipsBtn->setIcon(QIcon(kPictures + QStringLiteral("add_normal.png")));
    m_addTipsBtn->setIconSize(QSize(32, 32));
    // Qt style sheets write the namespace separator "::" as "--" in a type selector, so these
    // rules match the class inside Lumafold. With "::" they would not apply.
    m_addTipsBtn->setStyleSheet(QStringLiteral("Lumafold--CIconTextPushButton#addTipsBtn{font-size:16px;"
                                               "font-weight:bold;color:#3569F4;border:none;background:transparent;}"
                                               "Lumafold--CIconTextPushButton#addTipsBtn:disabled{color:#B8BCC8;}"));
    m_editBtn = new Lumafold::CIconTextPushButton(this);
    m_editBtn->setObjectName(QStringLiteral("EditBtn"));
    m_editBtn->setText(QString::fromUtf8("编辑"));
    m_editBtn->setFixedSize(68, 32);
    m_editBtn->setIcon(QIcon(kPictures + QStringLiteral("common_edit.svg")));
    m_editBtn->setIconSize(QSize(24, 24));
    m_deleteBtn = new Lumafold::CIconTextPushButton(this);
    m_deleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
    m_deleteBtn->setText(QString::fromUtf8("删除"));
    m_deleteBtn->setFixedSize(68, 32);
    m_deleteBtn->setIcon(QIcon(kPictures + QStringLiteral("Delete.svg")));
    m_deleteBtn->setIconSize(QSize(24, 24));
    for (Lumafold::CIconTextPushButton *button : {m_addTipsBtn, m_editBtn, m_deleteBtn})
        button->showHoverCursor(true);
    buttons->addWidget(m_addTipsBtn);
    buttons->addStretch();
    buttons->addWidget(m_editBtn);
    buttons->addWidget(m_deleteBtn);
    left->addLayout(buttons);
    m_treeView = new Lumafold::CTreeView(this);
    m_treeView->setObjectName(QStringLiteral("TipstreeView"));
    m_treeView->setStyleSheet(QStringLiteral("Lumafold--CTreeView#TipstreeView{border:1px solid #E4E7F3;"
                                             "border-radius:2px;}Lumafold--CTreeView#TipstreeView::item{"
                                             "margin-top:8px;}"));
    left->addWidget(m_treeView, 1);
    // The stretch factor gives spare width to the tree, since the explanation on the right has a
    // fixed width.
    row->addLayout(left, 1);

    auto *right = new QFrame(this);
    right->setObjectName(QStringLiteral("m_RightFrame_1"));
    right->setFixedWidth(419);
    right->setStyleSheet(
        QStringLiteral("QFrame#m_RightFrame_1{background:#FFFFFF;border:none;border-left:1px solid #E4E7F3;}"));
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(16, 0, 16, 0);
    auto *heading = new QHBoxLayout;
    auto *icon = new QLabel(right);
    icon->setObjectName(QStringLiteral("label_2"));
    icon->setFixedSize(24, 24);
    icon->setPixmap(QIcon(kPictures + QStringLiteral("common_info.svg")).pixmap(24, 24));
    heading->addWidget(icon);
    auto *title = new QLabel(QString::fromUtf8("标签建立说明"), right);
    title->setObjectName(QStringLiteral("label_3"));
    heading->addWidget(title);
    heading->addStretch();
    rightColumn->addLayout(heading);
    auto *tip = new QLabel(QString::fromUtf8("务必按照图示规则创建标签，否则无法对图片进行标注。"), right);
    tip->setObjectName(QStringLiteral("label_Tips"));
    tip->setStyleSheet(QStringLiteral("font-size:12px;"));
    tip->setFixedSize(300, 18);
    rightColumn->addWidget(tip);
    auto *picture = new QLabel(right);
    picture->setObjectName(QStringLiteral("PictureLabel"));
    picture->setFixedSize(387, 367);
    picture->setPixmap(QPixmap(kPictures + QStringLiteral("img_mixed_adddatatips.png")));
    rightColumn->addWidget(picture);
    rightColumn->addStretch();
    row->addWidget(right);

    connect(m_treeView, &QTreeView::clicked, this, &CMixedAddDataSetTreeWidget::TreeViewClicked);
    connect(m_addTipsBtn, &QPushButton::clicked, this, &CMixedAddDataSetTreeWidget::AddTipsBtnClicked);
    connect(m_deleteBtn, &QPushButton::clicked, this, &CMixedAddDataSetTreeWidget::DeleteBtnClicked);
    connect(m_editBtn, &QPushButton::clicked, this, &CMixedAddDataSetTreeWidget::ModifyBtnClicked);
}

void CMixedAddDataSetTreeWidget::initTreeModel()
{
    // The model is created once and kept, so a repeated call attaches the same one again and node
    // indexes remain tied to a single model.
    if (!m_model)
        m_model = new QStandardItemModel(this);
    m_model->setColumnCount(1);
    m_treeView->setModel(m_model);
    m_treeView->header()->hide();
    m_treeView->setColumnResizeToContents(0);
}

// The caller gets an item without an owner and has to append it to a parent or the model. Items
// are not editable in place, because a rename must pass through the dialog and the platform. The
// level set here decides later which platform call a node leads to.
QStandardItem *CMixedAddDataSetTreeWidget::makeItem(const QString &name, int level, const QString &icon) const
{
    // One icon object per picture: a tree holds tens of thousands of nodes.
    static QHash<QString, QIcon> icons;
    auto found = icons.find(icon);
    if (found == icons.end())
        found = icons.insert(icon, QIcon(kPictures + icon));
    auto *item = new QStandardItem(found.value(), name);
    item->setEditable(false);
    item->setData(level, TagLevelRole);
    return item;
}

// Replaces the tree with the tags of the given set. In a workspace that is not the mixed type with
// the mixed sub-type it returns false and the tree is left empty.
bool CMixedAddDataSetTreeWidget::showTreeViewInfo(DataSetVerInfo &stDataSetVerInfo)
{
    m_dataSet = stDataSetVerInfo;
    m_model->clear();
    // clear() also removes the columns, so the single column is set again. The current node is
    // reset because its index pointed into the old tree.
    m_model->setColumnCount(1);
    m_current = QPersistentModelIndex();
    CDataCenter *center = CDataCenter::instance();
    _DataSetTagInfo_ tags;
    center->getDataSetTag(m_dataSet, tags, false);
    if (center->getDataSetType() != DATASET_BLEND || center->getDataSetBirdType() != BIRD_TYPE_BLEND)
        return false;
    // In the order the tags were made, on every level: a tag added here goes
    // below its siblings and stays there when the tree is shown again.
    std::vector<_BlendOfBlendTag_> list = taglistorder::oldestFirst(tags.blendTags);
    // The loops go by reference so that the sorted inner lists replace those in list; with copies
    // the new order would be lost before the tree is built.
    for (_BlendOfBlendTag_ &detection : list) {
        detection.tags = taglistorder::oldestFirst(detection.tags);
        for (_ClassifyOfBlendTag_ &first : detection.tags)
            first.items = taglistorder::oldestFirst(first.items);
    }
    CreateTreeViewItem(list);
    return true;
}

// Builds the subtree in memory and adds it to the model in one step, so the view is not notified
// for each node. A second-level node carries three ids: its detection tag's, its first-level tag's
// and its own.
void CMixedAddDataSetTreeWidget::CreateTreeViewItem(std::vector<_BlendOfBlendTag_> &vThreeTagList)
{
    QStandardItem *root = makeItem(QString::fromStdString(m_dataSet.dataName), 0, QStringLiteral("modelIcon.png"));
    for (size_t i = 0; i < vThreeTagList.size(); ++i) {
        const _BlendOfBlendTag_ &detection = vThreeTagList[i];
        const QString detectionId = QString::fromStdString(detection.tagID);
        // Only the first detection tag can get the special icon; a tag of the same name further
        // down is shown with the ordinary one.
        const bool noTarget = i == 0 && detection.tagName == kNoTarget;
        QStandardItem *level1 = makeItem(QString::fromStdString(detection.tagName), 1,
                                         noTarget ? QStringLiteral("NoTarget.png") : QStringLiteral("LabelIcon.png"));
        level1->setData(detectionId, DetectionTagIdRole);
        for (const _ClassifyOfBlendTag_ &first : detection.tags) {
            QStandardItem *level2 = makeItem(QString::fromStdString(first.tagName), 2, QStringLiteral("TagIcon.png"));
            level2->setData(detectionId, DetectionTagIdRole);
            level2->setData(QString::fromStdString(first.tagID), FirstLevelTagIdRole);
            for (const _BasicTag_ &second : first.items) {
                QStandardItem *level3 =
                    makeItem(QString::fromStdString(second.tagName), 3, QStringLiteral("ItemIcon.png"));
                level3->setData(detectionId, DetectionTagIdRole);
                level3->setData(QString::fromStdString(first.tagID), FirstLevelTagIdRole);
                level3->setData(QString::fromStdString(second.tagID), SecondLevelTagIdRole);
                level2->appendRow(level3);
            }
            level1->appendRow(level2);
        }
        root->appendRow(level1);
    }
    m_model->appendRow(root);
    // One layout pass for the whole tree, not one per expanded node.
    m_treeView->expandAll();
}

// Forgets the data set as well as the nodes, so no later call can use the id of the set shown
// before.
void CMixedAddDataSetTreeWidget::clearTree()
{
    m_model->clear();
    m_model->setColumnCount(1);
    m_current = QPersistentModelIndex();
    m_dataSet = _DataSetVerInfo_();
}

// Returns null when no node was clicked, when the node has been removed, or when it carries no
// level. m_current is a persistent index, so it follows its node as rows move and becomes invalid
// once the node is gone.
QStandardItem *CMixedAddDataSetTreeWidget::currentItem() const
{
    if (!m_current.isValid())
        return nullptr;
    QStandardItem *item = m_model->itemFromIndex(m_current);
    if (!item || !item->data(TagLevelRole).isValid())
        return nullptr;
    return item;
}

void CMixedAddDataSetTreeWidget::TreeViewClicked(QModelIndex index)
{
    // A click that gives no valid index keeps the previous node current.
    if (index.isValid())
        m_current = index;
    QStandardItem *item = currentItem();
    if (!item)
        return;
    // The root stands for the data set itself, so it can be neither renamed nor deleted here;
    // adding to it creates a detection tag.
    if (!item->parent()) {
        m_editBtn->setEnabled(false);
        m_deleteBtn->setEnabled(false);
        m_addTipsBtn->setEnabled(true);
        updateAddButtonState();
        return;
    }
    // A node showing this reserved name is locked: it takes no children and cannot be renamed or
    // deleted. It is recognised by its text, not by an id.
    if (item->text() == QString::fromUtf8(kNoTarget)) {
        m_addTipsBtn->setEnabled(false);
        m_editBtn->setEnabled(false);
        m_deleteBtn->setEnabled(false);
        return;
    }
    m_editBtn->setEnabled(true);
    m_deleteBtn->setEnabled(true);
    // Second-level classes are the leaves of the tree, so nothing can be added below them.
    if (item->data(TagLevelRole).toInt() == 3)
        m_addTipsBtn->setEnabled(false);
    else
        updateAddButtonState();
}

// Has to run after a change in the number of children, as the limits count the current node's
// direct children. With a limit of n, the button is still enabled at n - 1 children and disabled
// at n. Without a current node the button keeps its state.
void CMixedAddDataSetTreeWidget::updateAddButtonState()
{
    QStandardItem *item = currentItem();
    if (!item)
        return;
    const int level = item->data(TagLevelRole).toInt();
    const int children = item->rowCount();
    const bool full = (level == 0 && children >= kDetectionLimit) || (level == 1 && children >= kFirstLevelLimit) ||
                      (level == 2 && children >= kSecondLevelLimit) || level == 3;
    m_addTipsBtn->setEnabled(!full);
}

// Blocks until the dialog is closed and writes name only when it was confirmed. The name may be
// empty; the callers' add and rename methods refuse that.
bool CMixedAddDataSetTreeWidget::runNameDialog(const QString &title, const QString &preset, QString &name)
{
    Lumafold::CDialogWithBottom dialog(this);
    dialog.setObjectName(QStringLiteral("m_CDialogWithBottom"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.SetCloseBtnVisible(true);
    dialog.SetTitle(title);
    dialog.SetConfirmBtnVisible(true);
    dialog.SetCancelBtnVisible(true);
    dialog.SetConfirmBtnText(QString::fromUtf8("确定"));
    dialog.SetCancelBtnText(QString::fromUtf8("取消"));
    dialog.setFixedSize(480, 280);
    auto *entry = new AddWidget(dialog.GetSetUpUiWidget());
    entry->setFixedSize(480, 187);
    entry->setNameLimit32();
    // The test is for a null string, not an empty one: adding passes QString() and leaves the
    // field untouched, while renaming passes the old text.
    if (!preset.isNull())
        entry->setTagName(preset);
    dialog.SetContentWnd(entry);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = entry->getTagName();
    return true;
}

void CMixedAddDataSetTreeWidget::AddTipsBtnClicked()
{
    QStandardItem *item = currentItem();
    if (!item)
        return;
    static const char *const kTitles[] = {"添加检测标签", "添加一级分类标签", "添加二级分类标签"};
    // The level of the clicked node is the index of the title, as the new tag lies one level
    // below: level 0 asks for a detection tag, level 2 for a second-level class.
    const int level = item->data(TagLevelRole).toInt();
    if (level < 0 || level > 2)
        return;
    QString name;
    if (runNameDialog(QString::fromUtf8(kTitles[level]), QString(), name))
        AddTreeViewitems(name);
}

// Creates a tag below the current node. The node's level selects the platform call, and the call
// returns the new id that the child needs for its own later edits. An empty name or a missing
// current node returns false without a signal.
bool CMixedAddDataSetTreeWidget::AddTreeViewitems(QString strTipsname)
{
    QStandardItem *item = currentItem();
    if (strTipsname.isEmpty() || !item)
        return false;
    CDataCenter *center = CDataCenter::instance();
    const NodeIds n = idsOf(item, m_dataSet.dataSetID);
    const int level = item->data(TagLevelRole).toInt();
    const std::string name = strTipsname.toUtf8().toStdString();
    std::string newId;
    std::string error;
    bool ok = false;
    QString icon;
    switch (level) {
    case 0:
        ok = center->CreateCheckLabel(n.dataSetId, name, newId, error);
        icon = QStringLiteral("LabelIcon.png");
        break;
    case 1:
        ok = center->CreateBlendTag(n.dataSetId, n.subType, name, n.detection, newId, error);
        icon = QStringLiteral("TagIcon.png");
        break;
    case 2:
        ok = center->CreateBlendItem(n.dataSetId, n.subType, name, n.detection, n.first, newId, error);
        icon = QStringLiteral("ItemIcon.png");
        break;
    default:
        return false;
    }
    if (!ok) {
        emit showErrInfo(QString::fromStdString(error));
        return false;
    }
    QStandardItem *child = makeItem(strTipsname, level + 1, icon);
    const QString created = QString::fromStdString(newId);
    // The new id goes into the role of the child's own level and the parent's ids fill the roles
    // above. Below a level 1 node with detection id A, a new tag B gets A as detection id and B as
    // first-level id. Without the inherited ids, a rename or delete of the child would name no
    // parent.
    child->setData(level == 0 ? created : idOf(item, DetectionTagIdRole), DetectionTagIdRole);
    if (level >= 1)
        child->setData(level == 1 ? created : idOf(item, FirstLevelTagIdRole), FirstLevelTagIdRole);
    if (level == 2)
        child->setData(created, SecondLevelTagIdRole);
    item->appendRow(child);
    // Expands the parent so that the new tag is visible, then the button is checked again, because
    // this child may have been the last one allowed.
    m_treeView->expand(item->index());
    emit showSuccInfo();
    updateAddButtonState();
    return true;
}

void CMixedAddDataSetTreeWidget::ModifyBtnClicked()
{
    QStandardItem *item = currentItem();
    if (!item)
        return;
    // The blank first entry lets the level serve as the index directly; the root's level 0 is
    // turned away before the array is read.
    static const char *const kTitles[] = {"", "修改检测标签", "修改一级分类标签", "修改二级分类标签"};
    const int level = item->data(TagLevelRole).toInt();
    if (level < 1 || level > 3)
        return;
    const QString old = item->text();
    QString name;
    // Confirming the old name unchanged makes no platform call and shows no message.
    if (runNameDialog(QString::fromUtf8(kTitles[level]), old, name) && name != old)
        modifyTreeViewitems(name);
}

// Renames the current node. Its ids stay the same, so the nodes below it, which hold copies of
// them, need no update.
bool CMixedAddDataSetTreeWidget::modifyTreeViewitems(QString strTipsname)
{
    QStandardItem *item = currentItem();
    if (strTipsname.isEmpty() || !item)
        return false;
    CDataCenter *center = CDataCenter::instance();
    const NodeIds n = idsOf(item, m_dataSet.dataSetID);
    const std::string name = strTipsname.toUtf8().toStdString();
    std::string error;
    bool ok = false;
    switch (item->data(TagLevelRole).toInt()) {
    case 1:
        ok = center->ModifyCheckLabel(n.dataSetId, name, n.detection, error);
        break;
    case 2:
        ok = center->ModifyBlendTag(n.dataSetId, n.subType, name, n.detection, n.first, error);
        break;
    case 3:
        ok = center->ModifyBlendItem(n.dataSetId, n.subType, name, n.detection, n.first, n.second, error);
        break;
    default:
        return false;
    }
    if (!ok) {
        emit showErrInfo(QString::fromStdString(error));
        return false;
    }
    item->setText(strTipsname);
    emit showSuccInfo();
    return true;
}

// Opens the question and returns at once; the deletion happens in the confirm button's handler.
void CMixedAddDataSetTreeWidget::DeleteBtnClicked()
{
    if (!m_current.isValid())
        return;
    // One question at a time: an older one, possibly about another node, is removed before the new
    // one is shown.
    delete m_deleteDialog.data();
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Clearing the modal flag leaves the dialog non-modal, which is why the tree can still be
    // clicked while the question is open.
    dialog->setModal(false);
    dialog->SetConfirmBtnVisible(true);
    dialog->setDialogModel(3);
    dialog->setContentTitle(QString::fromUtf8("提示"));
    // The tag goes with its marks on the platform at once: the question
    // names it, as every tag manager's does.
    const QStandardItem *node = m_model->itemFromIndex(m_current);
    dialog->setContentText(tagDeleteQuestion(node ? node->text() : QString()));
    // The node chosen when the question was asked is the one deleted, even
    // if another node is clicked while the question is open.
    const QPersistentModelIndex target = m_current;
    // target is captured as a persistent index, so it survives rows moving and is invalid if the
    // node has gone in the meantime, for example through a reload; the confirmation then does
    // nothing. With this as context, the connection ends with the widget.
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, target]() {
        if (target.isValid())
            deleteItem(m_model->itemFromIndex(target));
    });
    m_deleteDialog = dialog;
    dialog->show();
}

// Deletes the current node without asking first.
bool CMixedAddDataSetTreeWidget::DeleteTreeViewItems()
{
    return deleteItem(currentItem());
}

// Works on any node passed in, which need not be the current one. The level selects the platform
// call, and the root is refused by the default case.
bool CMixedAddDataSetTreeWidget::deleteItem(QStandardItem *item)
{
    if (!item || !item->data(TagLevelRole).isValid())
        return false;
    CDataCenter *center = CDataCenter::instance();
    const NodeIds n = idsOf(item, m_dataSet.dataSetID);
    std::string error;
    bool ok = false;
    switch (item->data(TagLevelRole).toInt()) {
    case 1:
        ok = center->DeleteCheckLabel(n.dataSetId, n.detection, error);
        break;
    case 2:
        ok = center->DeleteBlendTag(n.dataSetId, n.subType, n.detection, n.first, error);
        break;
    case 3:
        ok = center->DeleteBlendItem(n.dataSetId, n.subType, n.detection, n.first, n.second, error);
        break;
    default:
        return false;
    }
    if (!ok) {
        emit showErrInfo(QString::fromStdString(error));
        return false;
    }
    // The parent is fetched before the removal, since removeRow() destroys the item and its whole
    // subtree. The removal also makes persistent indexes into that subtree invalid, which the next
    // check relies on.
    QStandardItem *parent = item->parent();
    const QModelIndex parentIndex = parent ? parent->index() : QModelIndex();
    m_model->removeRow(item->row(), parentIndex);
    if (!m_current.isValid()) {
        // The current node went with the deleted subtree. No other node may
        // take its place: a node becomes current only when the user clicks
        // it, or a second "删除" would delete the parent with all its tags.
        // The view moves its own current index to a neighbour; undo that.
        m_treeView->selectionModel()->clear();
        m_editBtn->setEnabled(false);
        m_deleteBtn->setEnabled(false);
    }
    emit showSuccInfo();
    // If the current node is still there and has lost a child, it may have dropped below its
    // limit, so adding can become possible again.
    updateAddButtonState();
    return true;
}

// True when each detection tag has at least one first-level class and each of those at least one
// second-level class. A detection tag with classes x and y, where y has no children, makes the
// tree incomplete. An empty model is incomplete, while a root without detection tags passes, as
// there is nothing to find fault with.
bool CMixedAddDataSetTreeWidget::isTagTreeComplete() const
{
    if (!m_model || m_model->rowCount() == 0)
        return false;
    QStandardItem *root = m_model->item(0);
    if (!root)
        return false;
    for (int i = 0; i < root->rowCount(); ++i) {
        QStandardItem *detection = root->child(i);
        // The reserved tag takes no children, so it must not count as unfinished. It is exempt
        // only in the first row, the same place where the tree gives it its icon.
        if (i == 0 && detection->text() == QString::fromUtf8(kNoTarget))
            continue;
        if (detection->rowCount() == 0)
            return false;
        for (int j = 0; j < detection->rowCount(); ++j) {
            if (detection->child(j)->rowCount() == 0)
                return false;
        }
    }
    return true;
}

// Null when no question is open, because the dialog deletes itself on closing and the QPointer
// follows.
Lumafold::CModalTipDialog *CMixedAddDataSetTreeWidget::deleteDialog() const
{
    return m_deleteDialog.data();
}
