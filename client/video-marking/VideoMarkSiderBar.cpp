/*
 * Shows a two-level model, tags with their behaviours below them, as a scrolling column with one
 * VideoMarkSiderSubctrl for each tag. The rows' signals arrive through queued connections; the bar
 * checks ids against the rows still present, resets the other rows and passes the event on with
 * its own signals. Deleting goes through a confirmation dialog, then takes the widget and the
 * model row away together and only after that tells the listeners. The model keeps each widget's
 * address under WidgetRole, which is how a delete request finds its row.
 */
#include "video-marking/VideoMarkSiderBar.h"

#include "video-marking/VideoMarkSiderSubctrl.h"

#include "CModalTipDialog.h"
#include "CScrollArea.h"
#include "LumafoldGlobal.h"

#include <QGridLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

VideoMarkSiderBar::VideoMarkSiderBar(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MarkSideBar"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(true);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_contents = new QWidget();
    m_contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_contents->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_contents->setStyleSheet(QStringLiteral("background-color: transparent;"));
    m_rowList = new QVBoxLayout(m_contents);
    m_rowList->setObjectName(QStringLiteral("verticalLayout"));
    m_rowList->setSpacing(4);
    m_rowList->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(m_contents);
    grid->addWidget(m_scrollArea, 0, 0, 1, 1);
}

// The child list of m_contents is the only record of the rows, so a deleted row drops out by
// itself and no second list has to be kept in step.
QList<VideoMarkSiderSubctrl *> VideoMarkSiderBar::rows() const
{
    return m_contents->findChildren<VideoMarkSiderSubctrl *>(QString(), Qt::FindDirectChildrenOnly);
}

// Builds the rows once from the model's present content; no signal of the model is connected here.
// A null model is ignored and leaves the current rows in place.
void VideoMarkSiderBar::setModel(QStandardItemModel *model, int minWidth)
{
    if (!model)
        return;
    // Has to come before the assignment, since clearRows sets m_model to null.
    clearRows();
    m_model = model;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (!index.isValid())
            continue;
        auto *subctrl = new VideoMarkSiderSubctrl(m_contents);
        // Rows keep their height; the spacer below takes what is left.
        subctrl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        subctrl->setupRow(index, model, minWidth);
        // Queued, so the slots run after the row has finished its own event handling. A delete
        // request ends in deleting the very row that sent it, which must not happen while that
        // row's code is still on the stack.
        connect(subctrl, qOverload<int, bool>(&VideoMarkSiderSubctrl::select), this,
                qOverload<int, bool>(&VideoMarkSiderBar::onSelect), Qt::QueuedConnection);
        // Runs after onSelect, in the order of connection. The captured row is only compared with
        // the others, never dereferenced.
        connect(subctrl, qOverload<int, bool>(&VideoMarkSiderSubctrl::select), this,
                [this, subctrl](int, bool) { resetOtherRows(subctrl); }, Qt::QueuedConnection);
        connect(subctrl, qOverload<int, bool>(&VideoMarkSiderSubctrl::hover), this,
                qOverload<int, bool>(&VideoMarkSiderBar::onHover), Qt::QueuedConnection);
        connect(subctrl, &VideoMarkSiderSubctrl::leave, this, &VideoMarkSiderBar::onLeave, Qt::QueuedConnection);
        connect(subctrl, &VideoMarkSiderSubctrl::rootSelect, this, &VideoMarkSiderBar::onRootSelected,
                Qt::QueuedConnection);
        connect(subctrl, &VideoMarkSiderSubctrl::rootHover, this, &VideoMarkSiderBar::onRootHover,
                Qt::QueuedConnection);
        connect(subctrl, &VideoMarkSiderSubctrl::tagdelete, this, &VideoMarkSiderBar::onAlreadyDelTag,
                Qt::QueuedConnection);
        m_rowList->addWidget(subctrl);
    }
    // Takes up the spare height, so a few rows stay at the top and are not spread over the column.
    m_rowList->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void VideoMarkSiderBar::clearRows()
{
    // A deleted widget leaves its layout by itself, so the loop below mainly finds the spacer,
    // which is no widget and has to be deleted by hand.
    for (VideoMarkSiderSubctrl *row : rows())
        delete row;
    while (QLayoutItem *item = m_rowList->takeAt(0))
        delete item;
    // The model itself is not deleted. With the pointer at null, the slots that check m_model
    // ignore signals still in the queue from the rows just deleted.
    m_model = nullptr;
    m_selectedIds.clear();
}

// Signals are queued, so an id can arrive after its behaviour has gone; onHover and onSelect use
// this test to treat such an id as none.
bool VideoMarkSiderBar::hasBehavior(int id) const
{
    for (VideoMarkSiderSubctrl *row : rows()) {
        for (const auto &behavior : row->behaviorRows()) {
            if (behavior.second == id)
                return true;
        }
    }
    return false;
}

// The id travels in the second list and the first stays empty, the reverse of onSelect. Two empty
// lists mean that no behaviour is hovered.
void VideoMarkSiderBar::onHover(int id, bool flag)
{
    if (!m_model)
        return;
    QVector<int> first, second;
    if (flag && hasBehavior(id))
        second.append(id);
    emit hover(first, second);
}

void VideoMarkSiderBar::onLeave()
{
    emit leave();
}

// Keeps at most one id, replacing the former one. Deselecting, or an id that is no longer shown,
// emits two empty lists.
void VideoMarkSiderBar::onSelect(int id, bool flag)
{
    if (!m_model)
        return;
    m_selectedIds.clear();
    if (flag && hasBehavior(id))
        m_selectedIds.append(id);
    QVector<int> second;
    emit select(m_selectedIds, second);
}

// The parameter hides QObject::sender() here, so the row to spare is the one the caller passes in.
void VideoMarkSiderBar::resetOtherRows(QObject *sender)
{
    for (VideoMarkSiderSubctrl *row : rows()) {
        if (row != sender)
            row->clearSelection();
    }
}

void VideoMarkSiderBar::onRootHover(QString tagId)
{
    if (!m_model || tagId.isEmpty())
        return;
    // The event concerns a whole tag, so the single selected behaviour is forgotten.
    m_selectedIds.clear();
    for (VideoMarkSiderSubctrl *row : rows()) {
        // sender() names the emitting row only while the slot runs from its signal. Called as a
        // plain function, this would clear the sending row as well.
        if (row != sender())
            row->clearHover();
    }
    emit rootSelect(tagId);
}

void VideoMarkSiderBar::onRootSelected(QString tagId)
{
    if (!m_model || tagId.isEmpty())
        return;
    m_selectedIds.clear();
    for (VideoMarkSiderSubctrl *row : rows()) {
        if (row != sender()) {
            row->clearSelection();
            row->clearHover();
        }
    }
}

// The pointer is the address of the widget to delete, as the model holds it under WidgetRole. Only
// the confirm button is connected to the deletion, so cancelling changes nothing here.
void VideoMarkSiderBar::onAlreadyDelTag(quintptr pointer)
{
    // Read before the dialog opens, while this slot is still being run by the row's signal.
    auto *sending = qobject_cast<VideoMarkSiderSubctrl *>(sender());
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setObjectName(QStringLiteral("deleteBehaviorDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setDialogModel(Lumafold::TipModelWarning);
    dialog->setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->setContentTitle(QString::fromUtf8("确定删除所选行为？"));
    dialog->SetConfirmBtnText(QString::fromUtf8("确定"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    dialog->setContentText(QString::fromUtf8("删除后所有相关标注均会被删除，无法撤销"));
    dialog->setFixedHeight(100);
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this,
            [this, pointer, sending]() { onDeleteTag(pointer, sending); });
    // Runs its own event loop, in which rows may change. The address is therefore looked up in the
    // model again by onDeleteTag, and one that is no longer there matches nothing.
    dialog->exec();
    dialog->deleteLater();
}

void VideoMarkSiderBar::onDeleteTag(quintptr pointer, VideoMarkSiderSubctrl *row)
{
    Q_UNUSED(row);
    if (!pointer || !m_model)
        return;
    QStandardItemModel *model = m_model;
    // Deletes the widget first, because its address is stored in the model row that goes next. The
    // cast makes no adjustment, so WidgetRole of a tag has to hold the address of exactly this
    // type.
    auto removeTagRow = [&](int tagRow) {
        const QModelIndex index = model->index(tagRow, 0);
        auto *widget = reinterpret_cast<VideoMarkSiderSubctrl *>(index.data(VideoSideBarRoles::WidgetRole).value<quintptr>());
        delete widget;
        model->removeRows(0, model->rowCount(index), index);
        model->removeRow(tagRow);
    };
    for (int tagRow = 0; tagRow < model->rowCount(); ++tagRow) {
        const QModelIndex tagIndex = model->index(tagRow, 0);
        if (tagIndex.data(VideoSideBarRoles::WidgetRole).value<quintptr>() == pointer) {
            // Read before the removal, which makes tagIndex invalid. For the same reason each
            // branch returns after removing and does not go on with the loops.
            const QString tagId = tagIndex.data(VideoSideBarRoles::IdRole).toString();
            removeTagRow(tagRow);
            emit rootTagDelete(tagId);
            return;
        }
        for (int child = 0; child < model->rowCount(tagIndex); ++child) {
            const QModelIndex childIndex = model->index(child, 0, tagIndex);
            if (childIndex.data(VideoSideBarRoles::WidgetRole).value<quintptr>() != pointer)
                continue;
            const int id = childIndex.data(VideoSideBarRoles::IdRole).toInt();
            auto *subctrl =
                reinterpret_cast<VideoMarkSiderSubctrl *>(tagIndex.data(VideoSideBarRoles::WidgetRole).value<quintptr>());
            // The last behaviour takes its tag row along. With behaviours 4 and 7, deleting 7
            // removes just its child row; deleting 4 after that finds one left and removes the
            // whole tag. Both cases emit Tagdelete with the behaviour id, not rootTagDelete.
            if (subctrl && subctrl->behaviorRows().size() == 1) {
                removeTagRow(tagRow);
            } else {
                if (subctrl)
                    subctrl->removeBehaviorRow(reinterpret_cast<QFrame *>(pointer));
                model->removeRow(child, tagIndex);
            }
            // Sent last, so listeners find the model and the rows already without the behaviour.
            emit Tagdelete(id);
            return;
        }
    }
}

void VideoMarkSiderBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Ties the content to the width of the bar in both directions, so the rows also shrink with
    // it; the height stays free for scrolling.
    m_contents->setFixedWidth(width());
}

// Out of line: the header only declares the class these point to, and the
// pointer's conversion needs the whole class.
QStandardItemModel *VideoMarkSiderBar::model() const
{
    return m_model;
}
