#pragma once

// What the files of BlendMarkTagPopWidget share (BlendMarkTagPopWidget.cpp,
// ...Form.cpp, ...Editing.cpp); included by them alone.

#include "tags/BlendMarkTagPopWidget.h"
#include "tags/ChildTagFrame.h"

#include <QModelIndex>
#include <QStandardItem>
#include <QString>

using namespace AIBlendTips;

namespace {

const AITipsRole kIdRole[3] = {BlendTipsIdRole, ClassifyTipsIdRole, BasicTipsIdRole};
const AITipsRole kNameRole[3] = {BlendTipsNameRole, ClassifyTipsNameRole, BasicTipsNameRole};
const AITipsRole kFrameRole[3] = {BlendTipsFrameRole, ClassifyTipsFrameRole, BasicTipsFrameRole};
const AITipsRole kNewRole[3] = {BlendTipsNewRole, ClassifyTipsNewRole, BasicTipsNewRole};

inline ChildTagFrame *chipAt(const QStandardItem *item, int level)
{
    if (!item)
        return nullptr;
    return qobject_cast<ChildTagFrame *>(item->data(kFrameRole[level]).value<QObject *>());
}

inline ChildTagFrame *chipAt(const QModelIndex &index, int level)
{
    if (!index.isValid())
        return nullptr;
    return qobject_cast<ChildTagFrame *>(index.data(kFrameRole[level]).value<QObject *>());
}

// Calls visit(row, chip) for each row below parent whose chip of that level is made.
template <typename Visit>
void eachChip(const QStandardItem *parent, int level, Visit visit)
{
    for (int r = 0; parent && r < parent->rowCount(); ++r) {
        QStandardItem *row = parent->child(r);
        if (ChildTagFrame *chip = chipAt(row, level))
            visit(row, chip);
    }
}

// The chips of that level below parent that the user has selected.
template <typename Visit>
void eachSelectedChip(const QStandardItem *parent, int level, Visit visit)
{
    eachChip(parent, level, [&visit](QStandardItem *row, ChildTagFrame *chip) {
        if (chip->isSelected())
            visit(row, chip);
    });
}

inline QString idAt(const QStandardItem *item, int level)
{
    return item ? item->data(kIdRole[level]).toString() : QString();
}

// A row of the tree: its own id and name, and those of its ancestors copied
// from the parent row.
inline QStandardItem *newRow(const QStandardItem *parent, int level, const QString &id, const QString &name)
{
    auto *item = new QStandardItem(name);
    for (int l = 0; l < level && parent; ++l) {
        item->setData(parent->data(kIdRole[l]), kIdRole[l]);
        item->setData(parent->data(kNameRole[l]), kNameRole[l]);
    }
    item->setData(id, kIdRole[level]);
    item->setData(name, kNameRole[level]);
    item->setData(false, kNewRole[level]);
    return item;
}

inline QStandardItem *cloneTree(const QStandardItem *item)
{
    QStandardItem *copy = item->clone();
    for (int r = 0; r < item->rowCount(); ++r)
        copy->setChild(r, cloneTree(item->child(r)));
    return copy;
}

} // namespace
