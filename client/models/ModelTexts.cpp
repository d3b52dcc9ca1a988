/*
 * Turns figures, model kinds, version records and training states into the Chinese texts the model
 * screens show. The functions keep no state, and only versionLabel builds on another of them,
 * markTypeSuffix. A model kind, tagging mode or training state without a case of its own gets the
 * last text of its function.
 */
#include "ModelTexts.h"

#include "hub/CDataCenter.h"

namespace modeltexts {

QString percentText(double fraction)
{
    // asprintf writes the decimal point as a dot whatever the locale.
    return QString::asprintf("%.1lf%%", fraction * 100);
}

QString mainFigureCaption(int modelType)
{
    switch (modelType) {
    case MODEL_DETECTION:
    case MODEL_BLEND:
        return QString::fromUtf8("评估性能");
    case MODEL_IMAGE_CONTRAST:
        return QString::fromUtf8("比对性能");
    case MODEL_OCR:
        return QString::fromUtf8("文本定位性能");
    default:
        return QString::fromUtf8("平均分类准确率");
    }
}

QString markTypeSuffix(int taggingMode)
{
    return taggingMode == MARKTYPE_QUAD ? QString::fromUtf8("(四边形标注)") : QString::fromUtf8("(矩形标注)");
}

QString versionLabel(const _ModelVerInfo_ &version, const QString &applicationType)
{
    return QStringList{QString::fromStdString(version.version), applicationType,
                       CDataCenter::getDeployTypeName(version.platform), markTypeSuffix(version.taggingMode)}
        .join(QLatin1Char(' '));
}

QString unfinishedText(int trainState)
{
    if (trainState == TRAIN_STATE_STOPPED)
        return QString::fromUtf8("模型已停止训练");
    if (trainState == TRAIN_STATE_FAILED)
        return QString::fromUtf8("模型训练失败");
    return QString::fromUtf8("模型正在训练中");
}

}  // namespace modeltexts
