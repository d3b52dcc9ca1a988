#pragma once

#include "smart-marking/SmartMarkRules.h"

#include <initializer_list>

#include "ModelDefine.h"

#include <QMap>

class QComboBox;
class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace Lumafold {
class CLabel;
class CModalTipDialog;
class CScrollArea;
class CSearchComboBox;
}

// The form the two pre-annotation pages share: on the left, in a scroll
// area, the model chooser, the version chooser and the label heading above
// the place of the page's label list or tree; on the right the description
// and the two readiness rows.
namespace smartmark {

struct ConditionRow
{
    QLabel *icon = nullptr;
    QLabel *text = nullptr;
};

struct PreAnnotationForm
{
    Lumafold::CScrollArea *scrollArea = nullptr;
    QWidget *contents = nullptr;
    QWidget *modelPart = nullptr;
    Lumafold::CSearchComboBox *modelCombo = nullptr;
    Lumafold::CLabel *modelTip = nullptr;
    QWidget *versionPart = nullptr;
    Lumafold::CSearchComboBox *versionCombo = nullptr;
    Lumafold::CLabel *versionTip = nullptr;
    Lumafold::CLabel *tagCaption = nullptr;
    QLabel *tagStar = nullptr;
    QLabel *tagNote = nullptr;
    QVBoxLayout *tagArea = nullptr;  // the label list or tree goes here
    QFrame *rightFrame = nullptr;
    ConditionRow unmarked;
    ConditionRow waiting;
};

// Builds the form on the page (its layout included).
PreAnnotationForm buildPreAnnotationForm(QWidget *page);
// A readiness row: a 24 x 24 icon and its text, added to the layout.
ConditionRow addConditionRow(QVBoxLayout *layout, QWidget *parent, int height, const QString &text);
// Shows a readiness row's state.
void showCondition(const ConditionRow &row, const ReadinessRow &state);
// The text of the first row shown as not met, on one line: why marking
// cannot start. Empty when every row is met (or has not been shown yet).
QString firstUnmetCondition(std::initializer_list<ConditionRow> rows);
// Why the chosen version (the box's text, a key of versions) cannot mark:
// it has not finished training. Empty when it can or none is chosen.
QString versionBlocker(const QComboBox *versionBox, const QMap<QString, _ModelVerInfo_> &versions);
// The model's versions by the texts of their entries in the version box
// (made by ModelChoice::addVersionEntry), the pages' look-up of a choice.
QMap<QString, _ModelVerInfo_> versionsByEntry(const QComboBox *versionBox, const _ModelInfo_ &model);
// Takes the renewed states of the trainings under way into models; when the
// chosen model's changed, its entries change their texts in place (the
// version chosen stays) and versions is read again. True when it did.
bool takeRenewedVersions(const PreAnnotationForm &form, QMap<QString, _ModelInfo_> &models,
                         QMap<QString, _ModelVerInfo_> &versions);
// The choosers' search settings.
void setUpModelChooser(Lumafold::CSearchComboBox *combo);

// A pre-annotation started with no tag ticked would mark nothing: the pages
// ask for one ("请选择标签") in a notice over the page that does not block.
Lumafold::CModalTipDialog *askForTag(QWidget *page);

}  // namespace smartmark
