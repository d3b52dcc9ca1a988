/*
 * Builds the side bar's rows from the marks and the data set's current tags. Both fill functions
 * copy a mark's tag, refresh the copy's names by id, and store the mark's list position in the
 * items as its ID. They differ in grouping: one makes a group for each mark, the other looks up an
 * existing group by title first. The IDs are positions, so the model has to be filled again once
 * the mark list changes order or length.
 */
#include "picture-marking/MarkSideBarItems.h"

#include "picture-marking/MarkTagRules.h"
#include "tags/MarkSiderSubctrl.h"

#include <QCoreApplication>
#include <QStandardItem>
#include <QStandardItemModel>

namespace marksidebar {

// The reference points into the mark itself, so it must not outlive the mark.
const _MarkLabel_ &tagOf(const _PicMark_ &mark)
{
    return mark.shape == MARKTYPE_QUAD ? mark.quad.markLabel : mark.rect.markLabel;
}

QStringList tagLines(const _MarkLabel_ &tag)
{
    QStringList lines;
    for (const _MarkLabelItem_ &item : tag.labelItems)
        lines << QString::fromStdString(item.labelSetName) + QLatin1Char(':') + QString::fromStdString(item.labelItemName);
    return lines;
}

void fillMarkItems(QStandardItemModel &model, const std::vector<_PicMark_> &marks, const _DataSetTagInfo_ &tags,
                   int dataSetType, int subType)
{
    model.clear();
    for (int number = 0; number < static_cast<int>(marks.size()); ++number) {
        // A copy, because the refresh writes names and the marks are const; the stored marks keep
        // their old names.
        _MarkLabel_ tag = tagOf(marks[number]);
        marktags::refreshMarkTagNames(tag, tags, dataSetType, subType);
        const QString title = QString::fromStdString(tag.labelName);
        auto *group = new QStandardItem(title);
        // A group holds a list of IDs under this role and a child a plain int, so readers must
        // know which level they are on.
        group->setData(QVariant::fromValue(QList<int>{number}), SideBarRoles::SideBarIdRole);
        const QStringList lines = tagLines(tag);
        if (!lines.isEmpty()) {
            auto *child = new QStandardItem(title);
            child->setData(lines, SideBarRoles::SideBarLinesRole);
            child->setData(number, SideBarRoles::SideBarIdRole);
            group->appendRow(child);
        }
        model.appendRow(group);
    }
}

void fillBlendMarkItems(QStandardItemModel &model, const std::vector<_PicMark_> &marks, const _DataSetTagInfo_ &tags,
                        int dataSetType, int subType)
{
    model.clear();
    for (int number = 0; number < static_cast<int>(marks.size()); ++number) {
        _MarkLabel_ tag = tagOf(marks[number]);
        marktags::refreshMarkTagNames(tag, tags, dataSetType, subType);
        QStringList lines = tagLines(tag);
        if (lines.isEmpty()) {
            lines << (marks[number].shape == MARKTYPE_QUAD
                          ? QCoreApplication::translate("CActiveLearnMarkWidget", "(四边形标注)")
                          : QCoreApplication::translate("CActiveLearnMarkWidget", "(矩形标注)"));
        }
        // Taken after the refresh, so marks whose stored names differ still share a group when
        // their ids lead to the same current name.
        const QString title = QString::fromStdString(tag.labelName);
        auto *child = new QStandardItem(title);
        child->setData(lines, SideBarRoles::SideBarLinesRole);
        child->setData(number, SideBarRoles::SideBarIdRole);
        const int row = findSideBarGroup(model, title);
        if (row >= 0) {
            QStandardItem *group = model.item(row);
            // data() hands out a copy of the list, so the extended list has to be set again. Marks
            // tagged A, B, A give group A the IDs 0 and 2, and group B the ID 1.
            QList<int> ids = group->data(SideBarRoles::SideBarIdRole).value<QList<int>>();
            ids.append(number);
            group->setData(QVariant::fromValue(ids), SideBarRoles::SideBarIdRole);
            group->appendRow(child);
        } else {
            auto *group = new QStandardItem(title);
            group->setData(QVariant::fromValue(QList<int>{number}), SideBarRoles::SideBarIdRole);
            group->appendRow(child);
            model.appendRow(group);
        }
    }
}

int findSideBarGroup(const QStandardItemModel &model, const QString &title)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.item(row)->text() == title)
            return row;
    }
    return -1;
}

}  // namespace marksidebar
