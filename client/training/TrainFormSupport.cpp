/*
 * Holds the steps training forms share: filling the model and data set combos, finding the row a
 * text names, checking the choices and showing notices. The functions keep no state; the form
 * passes in its widgets and record vectors. loadChoices comes first, and checkChoices later judges
 * what the user picked or typed.
 */
#include "training/TrainFormSupport.h"

#include "hub/CDataCenter.h"
#include "training/CApplicationTypeWidgets.h"

#include "CModalTipDialog.h"
#include "CSearchComboBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>

namespace trainform {

QString startedText()
{
    return QStringLiteral("请至第4步对模型进行校验或者第5步发布/导出模型");
}

void setUpSearchCombo(Lumafold::CSearchComboBox *combo)
{
    combo->setEditable(true);
    combo->setPlaceholder(QStringLiteral("请进行搜索"));
    combo->setClearEnable(true);
    combo->setListViewExpand(true, 320);
    combo->setListViewExpand(false, 480);
}

int namedRow(const QComboBox *combo)
{
    return rowNamed(combo, combo->currentText());
}

// The combos are made editable, so the text may name no row, which gives -1. The current row is
// tried first because names can repeat: with rows A, B, A and row 2 selected, "A" gives 2, while
// findText alone would give 0.
int rowNamed(const QComboBox *combo, const QString &text)
{
    if (text.isEmpty())
        return -1;
    const int current = combo->currentIndex();
    if (current >= 0 && combo->itemText(current) == text)
        return current;
    return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// The data set combo is only emptied here; the caller adds its rows, so it can store its own
// records first. The result depends on the models alone, not on whether there are data sets.
bool loadChoices(QComboBox *modelCombo, QComboBox *dataSetCombo, std::vector<_ModelInfo_> &models,
                 std::vector<_DataSetVerInfo_> &dataSets)
{
    CDataCenter *center = CDataCenter::instance();
    std::vector<_ModelInfo_> fetched;
    dataSets.clear();
    center->getModelList(center->getModelType(), fetched);
    center->getDataSetList(center->getDataSetType(), center->getDataSetBirdType(), dataSets, DATASET_NATURE_TRAIN);
    modelCombo->clear();
    dataSetCombo->clear();
    models = fetched;
    for (const _ModelInfo_ &model : models)
        modelCombo->addItem(QString::fromStdString(model.modelName));
    if (!models.empty())
        modelCombo->setCurrentIndex(0);
    return !models.empty();
}

namespace {

// The start button sits below the form, which may be scrolled far from a
// hint: the form scrolls back until the hint and its field are in view.
void revealHint(QLabel *hint, const QWidget *field)
{
    for (QWidget *parent = hint->parentWidget(); parent; parent = parent->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(parent);
        if (!area)
            continue;
        QWidget *contents = area->widget();
        // mapTo needs an ancestor of the widget, so both have to lie inside the scrolled contents.
        if (!contents || !contents->isAncestorOf(hint) || !contents->isAncestorOf(field))
            return;
        // The hint's text was set just now; without this its size and position could still be the
        // old ones.
        if (QLayout *layout = contents->layout())
            layout->activate();
        const QRect hintRect(hint->mapTo(contents, QPoint(0, 0)), hint->size());
        const QRect fieldRect(field->mapTo(contents, QPoint(0, 0)), field->size());
        const QRect both = hintRect.united(fieldRect);
        // Bottom first, then top: if both do not fit in the view, the top edge wins.
        area->ensureVisible(both.left(), both.bottom(), 0, 20);
        area->ensureVisible(both.left(), both.top(), 0, 20);
        return;
    }
}

}  // namespace

// All three hints are rewritten on each call, so solved ones disappear, but only the first missing
// choice is scrolled to.
bool checkChoices(const QComboBox *models, CApplicationTypeWidgets *types, const QComboBox *dataSets,
                  QLabel *modelTip, QLabel *typeTip, QLabel *dataSetTip)
{
    const bool model = !models->currentText().isEmpty();
    modelTip->setText(model ? QString() : QStringLiteral("请选择模型"));
    const bool type = types->IsLocalApplyChecked();
    typeTip->setText(type ? QString() : QStringLiteral("请选择应用类型"));
    const bool dataSet = !dataSets->currentText().isEmpty();
    dataSetTip->setText(dataSet ? QString() : QStringLiteral("请选择数据集"));
    // The hints in the form's order: application type, model, data set.
    if (!type)
        revealHint(typeTip, types);
    else if (!model)
        revealHint(modelTip, models);
    else if (!dataSet)
        revealHint(dataSetTip, dataSets);
    return model && type && dataSet;
}

namespace {

void showTrainNotice(QWidget *form, int model, const QString &title, const QString &text)
{
    auto *dialog = new Lumafold::CModalTipDialog(form);
    // show() returns at once and nobody keeps the pointer, so the dialog has to delete itself when
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(false);
    dialog->setDialogModel(model);
    // showTrainError passes no title and so keeps the dialog's own.
    if (!title.isEmpty())
        dialog->setContentTitle(title);
    dialog->setContentText(QStringLiteral("%1").arg(text));
    dialog->show();
}

}  // namespace

void showStartedNotice(QWidget *form, const QString &text)
{
    showTrainNotice(form, 0, QStringLiteral("已开始训练"), text);
}

void showTrainError(QWidget *form, const std::string &error)
{
    showTrainNotice(form, 1, QString(), QString::fromStdString(error));
}

}  // namespace trainform
