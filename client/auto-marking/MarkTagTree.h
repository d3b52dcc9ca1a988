#pragma once

#include "DataSetDefine.h"
#include "ModelDefine.h"

#include <QMap>
#include <QString>

#include <vector>

class QLabel;
class QStandardItemModel;
class QWidget;
namespace Lumafold {
class CLabel;
class CSearchComboBox;
class CTreeView;
}

// The checkable tag trees of the auto-mark dialog and the mixed
// pre-annotation page, the version entry texts of their choosers and their
// failure tip.
namespace marktags {

// Item data roles of the tag trees: the ids of an item's path, as text.
constexpr int kFirstLevelIdRole = 1267;   // Qt::UserRole + 1011
constexpr int kSecondLevelIdRole = 1268;  // Qt::UserRole + 1012
constexpr int kThirdLevelIdRole = 1269;   // Qt::UserRole + 1013

// "(四边形标注)" for quadrilateral versions, "(矩形标注)" for any other.
QString markShapeText(int taggingMode);
// A version as the model-version choosers list it: its name directly
// followed by the mark shape text, e.g. "V3(四边形标注)".
QString versionEntryText(const _ModelVerInfo_ &version);

// Empties the model, then one checkable, tristate top-level row per tag
// (role 1267 = its id). Nothing is built from an empty list.
void fillFlatTags(QStandardItemModel *model, const std::vector<_BasicTag_> &tags);
// Empties the model, then tags, sub-tags and labels as three levels, every
// item checkable and tristate and carrying the ids of its path.
void fillMixedTags(QStandardItemModel *model, const std::vector<_BlendOfBlendTag_> &tags);

// The checked top-level rows (fully checked only); false without a model.
bool checkedFlatTags(const QStandardItemModel *model, std::vector<_BasicTag_> &tags);
// The checked leaves of a three-level tree, in their tag and sub-tag: a tag
// or sub-tag with items below it is taken only through its checked items;
// one without is taken when itself checked. False without a model.
bool checkedMixedTags(const QStandardItemModel *model, std::vector<_BlendOfBlendTag_> &tags);

// The failure tip of the marking screens: a window-modal, non-blocking
// notice dialog with a title and a text, shown at once. An empty text (a
// failed request the core gave no words for) reads "请检查网络，稍后再试".
QWidget *showFailureTip(QWidget *parent, const QString &title, const QString &text);
QString failureText(const std::string &error);

// The red "*" beside a required field's caption.
QLabel *requiredStar(QWidget *parent, const QString &objectName);
// The red error line under a chooser, empty at first.
Lumafold::CLabel *errorLine(QWidget *parent, const QString &objectName);

// Puts the tag model (created once, a child of the view) on a tag tree
// view: check boxes apart from the text, no header, every row expanded,
// column 0 as wide as its texts.
void setUpTagTree(Lumafold::CTreeView *view, QStandardItemModel *&model);
// The look of a flat list (no indentation) or a three-level tree.
void styleTagTree(Lumafold::CTreeView *view, bool threeLevel);
// The red lines under empty choosers: "请选择模型" and, when a version is
// needed, "请选择对应版本". True when nothing is missing.
bool checkChoosers(Lumafold::CSearchComboBox *models, Lumafold::CLabel *modelTip,
                   Lumafold::CSearchComboBox *versions, Lumafold::CLabel *versionTip, bool versionNeeded = true);

// Fills a model chooser with the current kind's models (only those with a
// trained version when trainedOnly) and records each by its name, before its
// entry is added: the first entry runs the chooser's change slot at once.
// Selects the first entry; false when the data centre lists no model.
bool fillModelCombo(Lumafold::CSearchComboBox *combo, QMap<QString, _ModelInfo_> &models, bool trainedOnly);

}  // namespace marktags
