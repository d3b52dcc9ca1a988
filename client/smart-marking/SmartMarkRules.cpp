/*
 * Turns a data set's picture counts into readiness rows, each with its result, its wording and the
 * matching icon style. The functions keep no state, so a page calls them again whenever the counts
 * change.
 */
#include "smart-marking/SmartMarkRules.h"

namespace smartmark {

QString okIconStyle()
{
    return QStringLiteral("QLabel{border-image: url(:/picture/Resources/picture/ico_tag_selected.png);}");
}

QString failedIconStyle()
{
    return QStringLiteral("QLabel{border-image:url(:/picture/Resources/picture/ico_false_24.png);}");
}

ReadinessRow markedRow(const _DataSetPicInfo_ &info)
{
    const qint32 marked = info.validLabelFileNum + info.noTagFileNum;
    // The four counts together make up the total, and pictures waiting for confirmation do not
    // count as marked.
    const qint32 total = marked + info.noLabelFileNum + info.waitConfirmFileNum;
    ReadinessRow row;
    // Either test is enough: 40 of 1000 passes by number, 20 of 300 by share (the limit is 15), 10
    // of 300 fails both. With no pictures, 0 >= 0 holds and the row is met.
    row.met = marked >= 40 || static_cast<double>(marked) >= static_cast<double>(total) * 0.05;
    if (row.met) {
        row.text = QString::fromUtf8("当前数据集已标注图片数量≥40\n或≥图片总数的5%");
        row.iconStyle = okIconStyle();
    } else {
        row.text = QString::fromUtf8("当前数据集已标注图片数量未能\n≥40或≥图片总数的5%");
        row.iconStyle = failedIconStyle();
    }
    return row;
}

ReadinessRow unmarkedRow(const _DataSetPicInfo_ &info)
{
    ReadinessRow row;
    row.met = info.noLabelFileNum > 0;
    row.text = row.met ? QString::fromUtf8("当前数据集未标注图片数量＞0") : QString::fromUtf8("当前数据集未标注图片数量= 0");
    row.iconStyle = row.met ? okIconStyle() : failedIconStyle();
    return row;
}

ReadinessRow waitingRow(const _DataSetPicInfo_ &info, const QString &waitingText)
{
    ReadinessRow row;
    row.met = info.waitConfirmFileNum == 0;
    row.text = row.met ? QString::fromUtf8("当前数据集无待确认图片") : waitingText;
    row.iconStyle = row.met ? okIconStyle() : failedIconStyle();
    return row;
}

QString waitingTextOfActiveLearning()
{
    return QString::fromUtf8("当前数据集存在待确认图片");
}

QString waitingTextOfPreAnnotation()
{
    return QString::fromUtf8("当前数据集存在确认图片");
}

}  // namespace smartmark
