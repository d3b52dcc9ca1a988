#pragma once

#include "model-check-results/CheckSetReport.h"

#include "CheckDefine.h"
#include "DataSetDefine.h"
#include "ModelDefine.h"

#include <QScopedPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QStandardItemModel;

namespace Ui {
class CChechSetResultWidget;
}
namespace Lumafold {
class CTableView;
}

// The outcome of checking a model version against a check set: which set,
// model and version, the platform's evaluation text and a table of per-label
// figures, exported as CSV. "更改" checks the same version against another
// check set. Kinds 1 and 2 (single-label classification, detection) get one
// table level, kind 0 (multi-label classification) nested second-level
// tables; other kinds are submitted but not shown.
class CChechSetResultWidget : public QWidget
{
    Q_OBJECT
public:
    // Asks for the file to save to; an empty text when cancelled. The file
    // dialog by default.
    using SaveFileChooser = std::function<QString(const QString &caption, const QString &folder, const QString &filter)>;

    explicit CChechSetResultWidget(QWidget *parent = nullptr);
    ~CChechSetResultWidget() override;

    // Shows the check set, model and version with an empty table and has the
    // core check the version against the check set (replacing a running
    // check). A check set the core has not listed is only logged.
    void setCheckPrama(const _ModelVerInfo_ &version, int checkSetId);
    // Reads and shows the result of a check-set check (state 2).
    void showCheckResult(const _CheckModelResult_ &result);

    void setSaveFileChooser(SaveFileChooser chooser) { m_saveFileChooser = std::move(chooser); }
    QStandardItemModel *tableModel() const { return m_model; }
    const CheckSetReport &report() const { return m_report; }
    const CheckSetMultiLabelReport &multiLabelReport() const { return m_multiLabelReport; }

signals:
    void signalStartModelCheck();

public slots:
    void SlotCutCheckSet(bool bChecked);
    void SlotSelectCheckSet(int iSetID);
    void SlotExport(bool bChecked);

private:
    void initPage();
    void resetTable(int columns, const QStringList &headers, const std::vector<int> &widths);
    void fillLabelTable(const CheckSetReport &report);
    void initTableHeader(const CheckSetMultiLabelReport &report);
    void appendFirstLevelRow(const FirstLevelLabelEvaluation &entry);
    Lumafold::CTableView *createSecondLevelTable(const std::vector<LabelEvaluation> &labels);

    QScopedPointer<Ui::CChechSetResultWidget> m_ui;
    _ModelVerInfo_ m_modelVersion;
    _DataSetVerInfo_ m_checkSet;
    CheckSetReport m_report;
    CheckSetMultiLabelReport m_multiLabelReport;
    QStandardItemModel *m_model = nullptr;
    SaveFileChooser m_saveFileChooser;
};
