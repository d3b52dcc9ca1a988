/*
 * Keeps a fixed pool of tag rows that are created once and then shown or hidden, never added or
 * removed later. m_tagCount holds how many rows besides row 0 count as shown, and the add button's
 * text and visibility follow it. Adding goes through countNextRow, which picks the row to show;
 * removal is split, as countRowRemoved adjusts only the count and its caller deals with the row.
 * collectNames reads the shown rows back in order.
 */
#include "CTagItemList.h"

#include "ObjcetCheckUpItem.h"

#include "tags/TagDeleteQuestion.h"

#include "CModalTipDialog.h"
#include "CPushButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

CTagItemList::CTagItemList(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("m_SecondAddSetView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *caption = new QLabel(QString::fromUtf8("检测标签<font color=#ff0000> *</font>"), this);
    caption->setMinimumSize(70, 20);
    row->addWidget(caption, 0, Qt::AlignTop);
    m_tagLayout = new QVBoxLayout;
    m_tagLayout->setObjectName(QStringLiteral("m_TagAddVerLayOut"));
    m_tagLayout->setSpacing(6);
    m_addBtnFrame = new QFrame(this);
    m_addBtnFrame->setObjectName(QStringLiteral("m_AddBtnFrame"));
    auto *addRow = new QHBoxLayout(m_addBtnFrame);
    addRow->setContentsMargins(0, 0, 0, 0);
    m_addBtn = new Lumafold::CPushButton(m_addBtnFrame);
    m_addBtn->setObjectName(QStringLiteral("m_AddPushBtn"));
    m_addBtn->setFixedSize(480, 32);
    m_addBtn->showHoverCursor(true);
    addRow->addWidget(m_addBtn);
    addRow->addStretch();
    m_tagLayout->addWidget(m_addBtnFrame);
    m_tagLayout->addStretch();
    row->addLayout(m_tagLayout, 1);
    connect(m_addBtn, &QPushButton::clicked, this, &CTagItemList::slotAddBtnClicked);

    for (int i = 0; i < kItemCount; ++i) {
        auto *item = new ObjcetCheckUpItem(this);
        m_items.append(item);
        // Each row goes in at the add frame's index and so lands above it: with the frame at 0,
        // row 0 takes 0 and pushes the frame to 1, where row 1 goes next. The stretch stays last.
        const int frameAt = m_tagLayout->indexOf(m_addBtnFrame);
        m_tagLayout->insertWidget(frameAt < 0 ? m_tagLayout->count() : frameAt, item);
        if (i == 0)
            item->setNoTargetItem();
        else
            item->hide();
    }
    updateAddButton();
    m_addBtn->show();
}

void CTagItemList::updateAddButton()
{
    // The 1 stands for row 0, which m_tagCount leaves out: no added tag reads 1/65, 64 added tags
    // read 65/65.
    m_addBtn->setText(QString::fromUtf8("+ 添加(%1/%2)").arg(m_tagCount + 1).arg(kItemCount));
}

int CTagItemList::countNextRow()
{
    ++m_tagCount;
    // Going from 63 to 64 hides the add frame. One more call would give 65 and is set back to 64,
    // so the index stays within the pool.
    if (m_tagCount >= kLastItem) {
        m_tagCount = kLastItem;
        m_addBtnFrame->hide();
    }
    // isHidden reports the row's own hidden state, so the test also works while the whole page is
    // off screen. A row already shown gives -1.
    ObjcetCheckUpItem *row = m_items.value(m_tagCount);
    return row && row->isHidden() ? m_tagCount : -1;
}

void CTagItemList::countRowRemoved()
{
    // Call this once for each counted row that goes; there is no lower limit here.
    --m_tagCount;
    updateAddButton();
    m_addBtnFrame->show();
}

void CTagItemList::slotAddBtnClicked()
{
    const int index = countNextRow();
    if (index < 0)
        return;
    m_items.at(index)->show();
    // The new row is there to be typed into.
    m_items.at(index)->focusTagName();
    updateAddButton();
    emit rowShown(index);
}

void CTagItemList::reset()
{
    m_tagCount = 0;
    // Starts at 1 because row 0 is the fixed no-target row, which stays visible.
    for (int i = 1; i < m_items.size(); ++i) {
        m_items.at(i)->clearTag();
        m_items.at(i)->hide();
    }
    updateAddButton();
    m_addBtn->show();
    m_addBtnFrame->show();
}

bool CTagItemList::confirmDelete(const QString &tagName)
{
    delete m_deleteDialog.data();
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setContentTitle(QString::fromUtf8("警告"));
    dialog->setDialogModel(3);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetConfirmBtnText(QString::fromUtf8("确定"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    dialog->setContentText(tagDeleteQuestion(tagName));
    dialog->setDialogSize(1);
    dialog->setFixedSize(363, 168);
    m_deleteDialog = dialog;
    // Blocks until the user answers; closing the dialog without accepting counts as a no.
    return dialog->exec() == QDialog::Accepted;
}

Lumafold::CModalTipDialog *CTagItemList::deleteDialog() const
{
    return m_deleteDialog.data();
}

bool CTagItemList::collectNames(QStringList &names, QString &error)
{
    // Use names only after a true result: on failure it holds just the names before the refused
    // row. With no tag row shown, the result is true and the list empty.
    names.clear();
    for (int i = 1; i < kItemCount; ++i) {
        ObjcetCheckUpItem *row = m_items.value(i);
        if (!row || row->isHidden())
            continue;
        const QString name = row->getTagName();
        if (name.isEmpty()) {
            error = QString::fromUtf8("标签名称必填");
            row->setErrorMark(true);
            return false;
        }
        row->setErrorMark(false);
        // The comparison is case-sensitive, and the later of two equal names gets the mark: for
        // cat, dog, cat the third row is refused.
        if (names.contains(name)) {
            error = QString::fromUtf8("标签名不可重复");
            row->setErrorMark(true);
            return false;
        }
        names << name;
    }
    return true;
}
