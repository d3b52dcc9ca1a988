#pragma once

#include "ModelDefine.h"

#include <QString>

// Texts the model screens show for a figure or a version, in one place so
// that every screen writes them alike.
namespace modeltexts {

// A fraction as a percentage with one decimal: 0.9234 gives "92.3%", 1
// gives "100.0%". Figures far outside 0..1 are written in full.
QString percentText(double fraction);

// The caption of a version's main evaluation figure, by model kind: the
// classification and video kinds report their top-1 accuracy
// ("平均分类准确率"), detection and mixed models their mAP ("评估性能", as
// the report window heads the detection figures), comparison models their
// comparison figure ("比对性能") and OCR models their text location figure
// ("文本定位性能").
QString mainFigureCaption(int modelType);

// "(四边形标注)" for quadrilateral marks, else "(矩形标注)".
QString markTypeSuffix(int taggingMode);

// The label of a version in the version boxes: the version text, the
// application type, the deploy-target name and the mark type, joined by
// single blanks (empty parts keep their blanks).
QString versionLabel(const _ModelVerInfo_ &version, const QString &applicationType);

// Why a version that is not finished cannot be exported or published:
// "模型已停止训练", "模型训练失败", or "模型正在训练中" for the other states.
QString unfinishedText(int trainState);

}  // namespace modeltexts
