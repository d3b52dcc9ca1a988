#pragma once

#include "ModelDefine.h"

#include <QWidget>

class QLabel;
class QStandardItemModel;

namespace Lumafold {
class CRadioGroup;
class CTableView;
}

// The report page of the evaluation report window: the model's name and
// version, the evaluation text and, by model kind, summary figures or one or
// two tables of per-label figures. It shows copies of the records it is
// given and calls nothing of the core.
class COrliskVideoModelWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 40;           // LabelRateView: per row and for the header
    static constexpr int kAttributeRowHeight = 36;  // attribute sub-tables

    explicit COrliskVideoModelWidget(QWidget *parent = nullptr);
    ~COrliskVideoModelWidget() override;

    void showReport(const _ModelVerInfo_ &version, const _VideoModelEvaluateResult_ &report);

    // The height the evaluation text needs at a label width: one line per
    // whole label width the text spans on one line, plus one; each line is
    // the height of "2" plus 8 px, and never less than minimumHeight. A
    // label without width yet counts as one line.
    static int evaluationTextHeight(const QFontMetrics &metrics, const QString &text, int labelWidth,
                                    int minimumHeight);

    QLabel *label(const char *objectName) const;
    Lumafold::CTableView *labelTable() const { return m_labelView; }
    Lumafold::CTableView *classTable() const { return m_classView; }
    QStandardItemModel *labelModel() const { return m_labelModel; }
    QStandardItemModel *classModel() const { return m_classModel; }
    Lumafold::CRadioGroup *partChoice() const { return m_partChoice; }
    QWidget *metricsRow() const { return m_metricsRow; }
    QWidget *recognitionRow() const { return m_recognitionRow; }

public slots:
    void SlotShowCheckResult();
    void SlotShowClassifyResult();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void initPage();
    void showModelAnalysis(const _ModelVerInfo_ &version);
    void setEvaluationText(const QString &text);
    void resetTable(QStandardItemModel *model, Lumafold::CTableView *view, const QStringList &titles,
                    const QList<int> &widths);
    void fitLabelTable();
    void showSingleLabelReport();
    void showDetectReport();
    void showVideoReport(int modelType);
    void showMultiLabelReport();
    void showMixedReport();
    void appendLabelRow(const _EvaluateClass_ &entry);
    void fillAttributeTable(const std::vector<_EvaluateItem_> &attributes);

    _VideoModelEvaluateResult_ m_report;
    QLabel *m_bgLabel = nullptr;
    QLabel *m_modelName = nullptr;
    QLabel *m_modelVersion = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_modelType = nullptr;
    QLabel *m_evaluateCaption = nullptr;
    QLabel *m_evaluateText = nullptr;
    Lumafold::CRadioGroup *m_partChoice = nullptr;
    QWidget *m_metricsRow = nullptr;
    QLabel *m_metricCaptions[3] = {nullptr, nullptr, nullptr};
    QLabel *m_metricValues[3] = {nullptr, nullptr, nullptr};
    QWidget *m_recognitionRow = nullptr;
    QLabel *m_recognitionCaption = nullptr;
    QLabel *m_recognitionValue = nullptr;
    Lumafold::CTableView *m_labelView = nullptr;
    Lumafold::CTableView *m_classView = nullptr;
    QStandardItemModel *m_labelModel = nullptr;
    QStandardItemModel *m_classModel = nullptr;
};
