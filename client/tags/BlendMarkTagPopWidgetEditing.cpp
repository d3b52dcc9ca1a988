/*
 * Carries out the edits of the tag tree: adding, renaming, pinning and deleting at each of the
 * three levels. Adding, renaming and deleting ask CDataCenter first and touch chips and model only
 * once it has agreed, so a refusal leaves both as they were. Pinning makes no such call here: it
 * emits onTagOrderChanged and then moves row and chip. A chip and its row must change together,
 * because later edits find the row by the chip pointer stored in it. Adding below the first level,
 * and deleting there, also depend on which parent tags are selected.
 */
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/BlendMarkTagPopWidgetInternal.h"

#include "hub/ClientConstants.h"
#include "tags/QStandardItemModelEx.h"
#include "tags/TagDeleteQuestion.h"

#include "hub/CDataCenter.h"

#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CSearchLine.h"
#include "Tarnet.h"

#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

// ---- Adding ---------------------------------------------------------------------------------

void BlendMarkTagPopWidget::searchLineAddBtnClicked_Blend()
{
    addTag(Blend, m_searchLine[Blend]->text());
}

void BlendMarkTagPopWidget::searchLineAddBtnClicked_Classify()
{
    addTag(Classify, m_searchLine[Classify]->text());
}

void BlendMarkTagPopWidget::searchLineAddBtnClicked_Basic()
{
    addTag(Basic, m_searchLine[Basic]->text());
}

// Checks run from cheap to costly: empty name, disabled line, missing parent, full column,
// duplicate name. Only then is the platform asked, and only with its new id are the chip and the
// row built.
void BlendMarkTagPopWidget::addTag(Level level, const QString &name)
{
    Lumafold::CSearchLine *line = m_searchLine[level];
    if (name.isEmpty()) {
        line->ShowTooltip(tr("请输入要添加的标签名称"));
        line->setModelColor(31, Qt::red);
        line->setStyleSheet(QStringLiteral("Lumafold--CSearchLine > Lumafold--CLineEdit{border-color:red;}"));
        style()->polish(line);
        update();
        return;
    }
    line->ShowTooltip(QString());
    line->setModelColor(47, Qt::red);
    style()->polish(line);
    // A disabled line (column at its limit) adds nothing, whatever sent the add.
    if (!line->isEnabled())
        return;

    QStandardItem *parent = nullptr;
    if (level == Classify) {
        // Without a selected detection tag the index is invalid and itemFromIndex gives null,
        // which the check further down catches.
        parent = m_privateModel->itemFromIndex(findSelectedBlendIndex());
    } else if (level == Basic) {
        parent = m_privateModel->itemFromIndex(findSelectedClassifyIndex(findSelectedBlendIndex()));
        if (!parent)
            return;
    }
    // Only Classify can still get here without a parent: Blend needs none, and Basic has already
    // returned, keeping its typed text.
    if (level != Blend && !parent) {
        line->clear();
        return;
    }
    // Siblings only. The limit and the name check below both work within one parent, so the same
    // name may stand under two different parents.
    const int count = parent ? parent->rowCount() : m_privateModel->rowCount();
    const int limit = level == Blend ? kBlendLimit : level == Classify ? kClassifyLimit : kBasicLimit;
    if (count >= limit)
        return;
    for (int r = 0; r < count; ++r) {
        // The comparison is exact and case-sensitive: "Car" and "car" count as two names. The
        // typed text stays in the line so that it can be corrected.
        if ((parent ? parent->child(r) : m_privateModel->item(r))->text() == name) {
            line->ShowTooltip(tr("存在重名标签"));
            return;
        }
    }

    std::string newId;
    std::string error;
    const int setId = m_curSetInfo.dataSetID;
    const int subKind = static_cast<int>(m_curSetInfo.hybridType);
    // A row carries its ancestors' ids as well as its own, so for a Basic tag the Classify parent
    // alone supplies both ids that the call needs.
    bool created = false;
    if (level == Blend)
        created = CDataCenter::instance()->CreateCheckLabel(setId, name.toStdString(), newId, error);
    else if (level == Classify)
        created = CDataCenter::instance()->CreateBlendTag(setId, subKind, name.toStdString(),
                                                          idAt(parent, Blend).toStdString(), newId, error);
    else
        created = CDataCenter::instance()->CreateBlendItem(setId, subKind, name.toStdString(),
                                                           idAt(parent, Blend).toStdString(),
                                                           idAt(parent, Classify).toStdString(), newId, error);
    // Nothing local exists yet at this point, so a refusal has nothing to undo.
    if (!created) {
        showModalTip(tr("创建失败\n%1").arg(QString::fromStdString(error)));
        if (level == Classify)
            line->clear();
        return;
    }
    // A new tag goes on top of its column, as the page's merge puts a tag it
    // has not seen and as the set's tree lists it when the page is opened
    // anew: it stands in one place from the moment it is made.
    ChildTagFrame *chip = newChip(level, name);
    m_chipLayout[level]->addWidget(chip);
    // Refills the column with the new chip first. This also disables the new chip's pin button and
    // enables those of the others.
    moveChipToFront(m_chipLayout[level], chip);
    QStandardItem *item = newRow(parent, level, QString::fromStdString(newId), name);
    // Stored as a QObject pointer because matchChipItem reads it back as that type. Without this
    // entry the chip could not be renamed or pinned, as its row would not be found.
    item->setData(QVariant::fromValue<QObject *>(chip), kFrameRole[level]);
    // The model owns the item from here on. Row 0 matches the chip's place at the top of the
    // column.
    if (parent)
        parent->insertRow(0, item);
    else
        m_privateModel->insertRow(0, item);
    hideDefault(level);
    line->clear();
    // Here parent is the first-level row, so parent->parent() is its detection tag and cannot be
    // null: Classify rows are inserted only below a Blend row.
    if (level == Basic) {
        UpdateBasicTagsLayout(parent->index());
        checkEmptyClassifyTags(parent->parent()->index());
    } else if (level == Classify) {
        checkEmptyClassifyTags(parent->index());
    }
    refreshColumnStates();
}

// ---- Renaming -------------------------------------------------------------------------------

void BlendMarkTagPopWidget::slotsModifyBlendTags(const QString &name, bool IsFocusOut)
{
    renameTag(Blend, name, IsFocusOut);
}

void BlendMarkTagPopWidget::slotsModifyClasifyTags(const QString &name, bool IsFocusOut)
{
    renameTag(Classify, name, IsFocusOut);
}

void BlendMarkTagPopWidget::slotaModifyBasicTags(const QString &name, bool IsFocusOut)
{
    renameTag(Basic, name, IsFocusOut);
}

// Works on the chip that sent the signal and returns at once if called in any other way. The chip
// may already show the typed text, so each path that turns the name down sets the stored one
// again.
void BlendMarkTagPopWidget::renameTag(Level level, const QString &name, bool IsFocusOut)
{
    Q_UNUSED(IsFocusOut)
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    // Cleared because a search without a match leaves it alone. An invalid index then yields a
    // null item, and the rename stops there.
    m_foundIndex = QModelIndex();
    findChipIndex(chip, kFrameRole[level]);
    QStandardItem *item = m_privateModel->itemFromIndex(m_foundIndex);
    if (!item)
        return;
    QStandardItem *parent = item->parent();
    const int rows = parent ? parent->rowCount() : m_privateModel->rowCount();
    for (int r = 0; r < rows; ++r) {
        QStandardItem *other = parent ? parent->child(r) : m_privateModel->item(r);
        // The tag itself is skipped, otherwise an unchanged name would be reported as its own
        // duplicate. Unchanged names are settled without a platform call after the loop.
        if (other != item && other->text() == name) {
            showToast(tr("存在重名标签"));
            chip->setTagName(item->text());
            m_searchLine[level]->setEnabled(true);
            return;
        }
    }
    // An empty name is never sent: the tag keeps its stored name.
    if (name.isEmpty() || name == item->text()) {
        chip->setTagName(item->text());
        refreshColumnStates();
        return;
    }
    std::string error;
    const int setId = m_curSetInfo.dataSetID;
    const int subKind = static_cast<int>(m_curSetInfo.hybridType);
    bool renamed = false;
    const char *function = "";
    if (level == Blend) {
        function = "BlendMarkTagPopWidget::slotsModifyBlendTags";
        renamed = CDataCenter::instance()->ModifyCheckLabel(setId, name.toStdString(),
                                                            idAt(item, Blend).toStdString(), error);
    } else if (level == Classify) {
        function = "BlendMarkTagPopWidget::slotsModifyClasifyTags";
        renamed = CDataCenter::instance()->ModifyBlendTag(setId, subKind, name.toStdString(),
                                                          idAt(item, Blend).toStdString(),
                                                          idAt(item, Classify).toStdString(), error);
    } else {
        function = "BlendMarkTagPopWidget::slotaModifyBasicTags";
        renamed = CDataCenter::instance()->ModifyBlendItem(setId, subKind, name.toStdString(),
                                                           idAt(item, Blend).toStdString(),
                                                           idAt(item, Classify).toStdString(),
                                                           idAt(item, Basic).toStdString(), error);
    }
    // The name is kept in three places, the chip, the item's text and the item's name role, and
    // all three must agree: the text serves the duplicate check and restores the chip after a
    // refused name.
    if (renamed) {
        chip->setTagName(name);
        item->setText(name);
        item->setData(name, kNameRole[level]);
        // Rows below carry their ancestors' names too.
        std::function<void(QStandardItem *)> rename = [&](QStandardItem *row) {
            for (int r = 0; r < row->rowCount(); ++r) {
                // The role is that of the renamed level, not of the row being visited. Renaming
                // detection tag A to B writes B into the Blend name of every row below it, while
                // those rows keep their own names.
                row->child(r)->setData(name, kNameRole[level]);
                rename(row->child(r));
            }
        };
        rename(item);
    } else {
        // A refused rename leaves the chip showing the stored name.
        chip->setTagName(item->text());
        showModalTip(tr("修改失败\n%1").arg(QString::fromStdString(error)));
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] DELETE OPERATOR ERROR,SetID = %d,errorMsg = %s", function,
                  __LINE__, setId, error.c_str());
    }
    refreshColumnStates();
}

// ---- Pin to the front -----------------------------------------------------------------------

void BlendMarkTagPopWidget::onBlendTagToFront()
{
    moveToFront(Blend);
}

void BlendMarkTagPopWidget::onClassifyToFront()
{
    moveToFront(Classify);
}

void BlendMarkTagPopWidget::onBasicTagToFront()
{
    moveToFront(Basic);
}

// Moves the sender's row and chip to the top. If no row is found, the model stays as it is and no
// signal goes out, but the chip is still moved.
void BlendMarkTagPopWidget::moveToFront(Level level)
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    m_foundIndex = QModelIndex();
    findChipIndex(chip, kFrameRole[level]);
    if (QStandardItem *item = m_privateModel->itemFromIndex(m_foundIndex)) {
        QString id = idAt(item, level);
        emit onTagOrderChanged(id);
        // The copy must be made first, since removeRow destroys the item and all rows below it.
        // Parent is fetched before the removal for the same reason. With rows A, B, C, pinning C
        // removes row 2 and inserts the copy at 0, giving C, A, B. Indexes taken earlier no longer
        // point to the same rows.
        QStandardItem *copy = cloneTree(item);
        QStandardItem *parent = item->parent();
        if (parent) {
            parent->removeRow(item->row());
            parent->insertRow(0, copy);
        } else {
            m_privateModel->removeRow(item->row());
            m_privateModel->insertRow(0, copy);
        }
    }
    moveChipToFront(m_chipLayout[level], chip);
}

// A box layout has no move, so it is emptied and filled again in the new order. The other chips
// keep their order among themselves.
void BlendMarkTagPopWidget::moveChipToFront(QVBoxLayout *layout, ChildTagFrame *chip)
{
    if (!layout || !chip)
        return;
    QList<ChildTagFrame *> chips;
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (auto *other = qobject_cast<ChildTagFrame *>(item->widget()))
            chips << other;
        // Frees only the layout's entry. The widget lives on and is added again below.
        delete item;
    }
    // Removing and then prepending gives exactly one entry for the chip, whether or not it was in
    // the layout before.
    chips.removeAll(chip);
    chips.prepend(chip);
    for (ChildTagFrame *each : chips) {
        layout->addWidget(each);
        // The chip already on top has nothing to gain from pinning, so its button alone is
        // disabled.
        each->setTopFirstBtnEnabled(each != chip);
    }
}

bool BlendMarkTagPopWidget::matchChipItem(QStandardItem *item, ChildTagFrame *chip, AITipsRole role)
{
    // Rows without a value under this role are passed over before the pointers are compared.
    const QVariant value = item->data(role);
    if (!value.isValid() || value.value<QObject *>() != chip)
        return false;
    m_foundIndex = m_privateModel->indexFromItem(item);
    return true;
}

void BlendMarkTagPopWidget::findChipIndex(ChildTagFrame *chip, AITipsRole role)
{
    if (!m_privateModel)
        return;
    const std::function<bool(QStandardItem *)> match =
        std::bind(&BlendMarkTagPopWidget::matchChipItem, this, std::placeholders::_1, chip, role);
    // Visits children before their parent and ends at the first match. A std::function is needed
    // because the lambda calls itself by name.
    std::function<bool(QStandardItem *)> walk = [&](QStandardItem *item) {
        for (int r = 0; r < item->rowCount(); ++r)
            if (walk(item->child(r)))
                return true;
        return match(item);
    };
    for (int r = 0; r < m_privateModel->rowCount(); ++r)
        if (walk(m_privateModel->item(r)))
            return;
}

void BlendMarkTagPopWidget::UpdateScrollAreaToBottom(QScrollBar *VScrollBar)
{
    // Goes to the range as it stands now. If the contents grow afterwards, the bar has to be moved
    // again.
    if (VScrollBar)
        VScrollBar->setValue(VScrollBar->maximum());
}

// ---- Deleting -------------------------------------------------------------------------------

void BlendMarkTagPopWidget::slotsConfirDelBlendTag()
{
    confirmDelete(Blend);
}

void BlendMarkTagPopWidget::slotsConfirDelClassiFyTag()
{
    confirmDelete(Classify);
}

void BlendMarkTagPopWidget::slotsConfirDelBasicTag()
{
    confirmDelete(Basic);
}

// Asks before deleting. The level is captured with the chip, so a single dialog serves all three
// columns and the answer is sent to the matching delete method.
void BlendMarkTagPopWidget::confirmDelete(Level level)
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    // Deleting the old dialog also drops its button's connection, so a click can only reach the
    // chip asked about now. On the first call the pointer is null and delete does nothing.
    delete m_delConfirmDialog;
    m_delConfirmDialog = new Lumafold::CModalTipDialog(this);
    m_delConfirmDialog->setWindowModality(Qt::ApplicationModal);
    m_delConfirmDialog->setContentTitle(tr("警告"));
    m_delConfirmDialog->setDialogModel(3);
    m_delConfirmDialog->SetConfirmBtnVisible(true);
    m_delConfirmDialog->SetConfirmBtnText(tr("确定"));
    m_delConfirmDialog->SetCancelBtnText(tr("取消"));
    m_delConfirmDialog->setContentText(tagDeleteQuestion(chip->getTagName()));
    m_delConfirmDialog->setDialogSize(1);
    m_delConfirmDialog->setFixedSize(363, 168);
    // exec() runs its own event loop, in which the chip may be destroyed before the user answers.
    // QPointer then turns null and the click deletes nothing.
    QPointer<ChildTagFrame> target(chip);
    connect(m_delConfirmDialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, target, level]() {
        if (!target)
            return;
        if (level == Blend)
            slotsDeleteBlendTags(target);
        else if (level == Classify)
            slotsDeleteClassiFyTags(target);
        else
            slotsDeleteBasicTags(target);
    });
    // Blocks until the dialog closes. The deletion itself runs inside this call, from the button's
    // clicked signal.
    m_delConfirmDialog->exec();
}

// Accepts null, so callers can pass what chipAt returns without testing it.
void BlendMarkTagPopWidget::destroyChip(ChildTagFrame *chip)
{
    if (!chip)
        return;
    // The chip's level is not known here, so all three layouts are tried. Removing a widget from a
    // layout that does not hold it has no effect.
    for (QVBoxLayout *layout : m_chipLayout)
        layout->removeWidget(chip);
    // Looks the label id up by its chip. A chip without a label gives -1, and ids are counted from
    // 0, so that removal finds nothing.
    m_labelChipMap.remove(m_labelChipMap.key(chip, -1));
    chip->hide();
    chip->setParent(nullptr);
    // Deferred, so the pointer stays valid for the rest of the delete method that passed it in.
    chip->deleteLater();
}

void BlendMarkTagPopWidget::reportDeleteFailure(const char *function, const QString &tagName,
                                                const std::string &error)
{
    showModalTip(tr("删除失败\n%1").arg(QString::fromStdString(error)));
    // The caller's name is passed in as text because __LINE__ gives the line of this shared
    // function, whichever of the three delete methods called it.
    tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] DELE OPERATOR ERROR,SetID = %d,TipsID = %s,errorMsg = %s",
              function, __LINE__, m_curSetInfo.dataSetID, tagName.toUtf8().constData(), error.c_str());
}

// Searches all detection tags for the chip, so the tag need not be the selected one. The chips of
// the whole subtree go with it.
void BlendMarkTagPopWidget::slotsDeleteBlendTags(ChildTagFrame *chip)
{
    if (!chip || !m_privateModel)
        return;
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        if (chipAt(top, Blend) != chip)
            continue;
        std::string error;
        if (!CDataCenter::instance()->DeleteCheckLabel(m_curSetInfo.dataSetID, idAt(top, Blend).toStdString(),
                                                       error)) {
            reportDeleteFailure("BlendMarkTagPopWidget::slotsDeleteBlendTags", top->text(), error);
            break;
        }
        // Read before removeRow, which destroys top.
        const bool wasCurrent = idAt(top, Blend) == m_curBlendTagID;
        // The rows are the only way to the chips below, so these chips are destroyed while the
        // rows still exist. Removing the row first would leave them on screen with no tag behind
        // them.
        for (int m = 0; m < top->rowCount(); ++m) {
            QStandardItem *middle = top->child(m);
            for (int b = 0; b < middle->rowCount(); ++b)
                destroyChip(chipAt(middle->child(b), Basic));
            destroyChip(chipAt(middle, Classify));
        }
        destroyChip(chip);
        // Changing the rows inside the loop does no harm, as the loop ends right after.
        m_privateModel->removeRow(r);
        if (wasCurrent) {
            m_curBlendTagID.clear();
            m_curClassifyTagID.clear();
            hideAlertMsg();
        }
        break;
    }
    // Reached after a refusal too, so the columns are brought up to date either way.
    refreshColumnStates();
}

// Looks only below the selected detection tag. With none selected, or with a chip from another
// one, nothing is sent to the platform.
void BlendMarkTagPopWidget::slotsDeleteClassiFyTags(ChildTagFrame *chip)
{
    if (!chip || !m_privateModel)
        return;
    const int subKind = static_cast<int>(m_curSetInfo.hybridType);
    QStandardItem *top = m_privateModel->itemFromIndex(findSelectedBlendIndex());
    if (!top)
        return;
    for (int m = 0; m < top->rowCount(); ++m) {
        QStandardItem *middle = top->child(m);
        // A row without an id is skipped as well, since the platform call needs the id to name the
        // tag.
        if (chipAt(middle, Classify) != chip || idAt(middle, Classify).isEmpty())
            continue;
        std::string error;
        if (!CDataCenter::instance()->DeleteBlendTag(m_curSetInfo.dataSetID, subKind,
                                                     idAt(top, Blend).toStdString(),
                                                     idAt(middle, Classify).toStdString(), error)) {
            reportDeleteFailure("BlendMarkTagPopWidget::slotsDeleteClassiFyTags", middle->text(), error);
            break;
        }
        // As with detection tags, the chips below go before the row that leads to them.
        for (int b = 0; b < middle->rowCount(); ++b)
            destroyChip(chipAt(middle->child(b), Basic));
        destroyChip(chip);
        // Destroys middle, but top stays valid, so its index can still be used for the calls that
        // follow.
        top->removeRow(m);
        checkEmptyClassifyTags(top->index());
        break;
    }
    // Lays the column out again from the rows now in the model, after a refused delete as well.
    layoutClassifyTags(top->index());
    refreshColumnStates();
}

// Needs both a selected detection tag and a selected first-level tag, because the platform
// identifies the tag by all three ids. If either is missing, nothing happens.
void BlendMarkTagPopWidget::slotsDeleteBasicTags(ChildTagFrame *chip)
{
    if (!chip || !m_privateModel)
        return;
    const int subKind = static_cast<int>(m_curSetInfo.hybridType);
    const QModelIndex blendIndex = findSelectedBlendIndex();
    QStandardItem *top = m_privateModel->itemFromIndex(blendIndex);
    QStandardItem *middle = m_privateModel->itemFromIndex(findSelectedClassifyIndex(blendIndex));
    if (!top || !middle)
        return;
    for (int b = 0; b < middle->rowCount(); ++b) {
        QStandardItem *basic = middle->child(b);
        if (chipAt(basic, Basic) != chip)
            continue;
        std::string error;
        if (!CDataCenter::instance()->DeleteBlendItem(m_curSetInfo.dataSetID, subKind,
                                                      idAt(top, Blend).toStdString(),
                                                      idAt(middle, Classify).toStdString(),
                                                      idAt(basic, Basic).toStdString(), error)) {
            reportDeleteFailure("BlendMarkTagPopWidget::slotsDeleteBasicTags", basic->text(), error);
            break;
        }
        destroyChip(chip);
        // Only the last level's row goes. Its parents stay, so both can be passed on to refresh
        // the third column and to check the first-level tags for emptiness.
        middle->removeRow(b);
        UpdateBasicTagsLayout(middle->index());
        checkEmptyClassifyTags(top->index());
        break;
    }
    refreshColumnStates();
}
