#pragma once

// The item models from which the picture marking page fills its tag side
// bar: one group per mark (detection and OCR data sets) or one group per
// first-level tag with a row per mark (mixed data sets). The marks are
// numbered from 0 in list order; these numbers are the IDs the side bar
// reports back, the outside mark indices of the picture pane.

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QString>
#include <QStringList>

#include <vector>

class QStandardItemModel;

namespace marksidebar {

// The tag of a mark: the quadrilateral's for quadrilaterals, else the rectangle's.
const _MarkLabel_ &tagOf(const _PicMark_ &mark);
// "second-level:third-level" per sub-tag of the tag.
QStringList tagLines(const _MarkLabel_ &tag);

// One group per mark, titled by its tag name, with a child row of its
// sub-tag lines when it has any. The model is cleared first.
void fillMarkItems(QStandardItemModel &model, const std::vector<_PicMark_> &marks, const _DataSetTagInfo_ &tags,
                   int dataSetType, int subType);
// One group per first-level tag name (in the order first met) with one row
// per mark; a mark without sub-tags shows its shape, "(矩形标注)" or
// "(四边形标注)". The model is cleared first.
void fillBlendMarkItems(QStandardItemModel &model, const std::vector<_PicMark_> &marks, const _DataSetTagInfo_ &tags,
                        int dataSetType, int subType);
// The first top-level row whose title is `title`, or -1.
int findSideBarGroup(const QStandardItemModel &model, const QString &title);

}  // namespace marksidebar
