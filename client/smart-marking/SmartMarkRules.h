#pragma once

#include "DataSetDefine.h"

#include <QString>

// The readiness rows of the smart-marking pages: which of the data set's
// conditions hold, from its mark statistics.
namespace smartmark {

struct ReadinessRow
{
    bool met = false;
    QString text;
    QString iconStyle;
};

// The tick and cross icons of a readiness row.
QString okIconStyle();
QString failedIconStyle();

// Enough marked pictures: at least 40, or at least 5 % of all pictures.
ReadinessRow markedRow(const _DataSetPicInfo_ &info);
// Something left to mark: an unmarked picture.
ReadinessRow unmarkedRow(const _DataSetPicInfo_ &info);
// Nothing waiting for confirmation. waitingText is the page's own wording of
// the unmet row.
ReadinessRow waitingRow(const _DataSetPicInfo_ &info, const QString &waitingText);

QString waitingTextOfActiveLearning();  // "当前数据集存在待确认图片"
QString waitingTextOfPreAnnotation();   // "当前数据集存在确认图片"

}  // namespace smartmark
