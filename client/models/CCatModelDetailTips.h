#pragma once

#include "ModelDefine.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;

// A small read-only form that shows one trained version at a glance: name,
// version, application type, algorithm version, data set, picture count,
// and for a finished version the accuracy and the evaluation text read from
// the report the version record keeps ("reportData").
//
// The readers below turn report texts into the two values the tip shows;
// they are pure and report nothing.
class CCatModelDetailTips : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kValueWidth = 200;

    explicit CCatModelDetailTips(QWidget *parent = nullptr);
    ~CCatModelDetailTips() override;

    // Fills the eight values. extraLines grows by the text lines the model
    // name and the evaluation text need beyond one line each at the value
    // width; the caller sets it to 0 first.
    void setModelInfo(_ModelVerInfo_ version, int &extraLines);

    // Runs the reader of the model kind over every text; a kind without a
    // reader leaves the result empty.
    static void showEvaluateReport(MODEL_TYPE kind, std::vector<std::string> reports,
                                   _VideoModelEvaluateResult_ *result);
    static void showSingleLabelReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result);
    static void showMultiLabelReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result);
    static void showDetectReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result);
    static void showMixedReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result);
    static void showOcrReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result);
    static void showVideoReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result);
    static void showContrastReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result);

    // The width a text takes in `metrics`, counted as the tip counts it.
    static int textWidth(const QFontMetrics &metrics, const QString &text);

    enum Row { NameRow, VersionRow, TypeRow, AlgorithmRow, DataSetRow, PicturesRow, AccuracyRow, EvaluationRow, RowCount };
    QLabel *value(Row row) const { return m_values[row]; }

private:
    QLabel *m_titles[RowCount] = {};
    QLabel *m_values[RowCount] = {};
};
