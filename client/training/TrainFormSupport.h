#pragma once

// What the three training forms share: the set-up of their search combos,
// the lookup of the entry a combo names, and how a training's outcome is
// reported.

#include "DataSetDefine.h"
#include "ModelDefine.h"

#include <QString>

#include <string>
#include <vector>

class CApplicationTypeWidgets;
class QComboBox;
class QLabel;
class QWidget;

namespace Lumafold {
class CSearchComboBox;
}

namespace trainform {

// The notice text after a started training.
QString startedText();

// Editable, "请进行搜索", clear button, list 480 wide and at most 320 high.
void setUpSearchCombo(Lumafold::CSearchComboBox *combo);

// The row of the entry the combo's text names: the current row when its text
// is the combo's text, else the first row with exactly that text; -1 for an
// empty text or one that names no entry.
int namedRow(const QComboBox *combo);
// The same for a given text.
int rowNamed(const QComboBox *combo, const QString &text);

// The record of the entry the combo names (rows and records in one order).
template <typename Record>
bool namedRecord(const QComboBox *combo, const std::vector<Record> &records, Record &record)
{
    const int row = namedRow(combo);
    if (row < 0 || row >= static_cast<int>(records.size()))
        return false;
    record = records[static_cast<size_t>(row)];
    return true;
}

// A refresh's lists: the current kind's models and training data sets are
// fetched, both combos emptied, and the models listed with the first chosen.
// The data sets come back for the form to list; false without a model.
bool loadChoices(QComboBox *modelCombo, QComboBox *dataSetCombo, std::vector<_ModelInfo_> &models,
                 std::vector<_DataSetVerInfo_> &dataSets);

// The three checks of a start, all run so every hint is brought up to date:
// a model, a target (with its version) and a data set chosen.
bool checkChoices(const QComboBox *models, CApplicationTypeWidgets *types, const QComboBox *dataSets,
                  QLabel *modelTip, QLabel *typeTip, QLabel *dataSetTip);

// The non-blocking, window-modal notices: "已开始训练" (model 0) and a
// refusal with the core's text (model 1, no title).
void showStartedNotice(QWidget *form, const QString &text);
void showTrainError(QWidget *form, const std::string &error);

}  // namespace trainform
