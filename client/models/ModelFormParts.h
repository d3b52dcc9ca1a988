#pragma once

class QHBoxLayout;
class QVBoxLayout;
class QString;
class QWidget;

namespace Lumafold {
class CBaseComboBox;
class CLabel;
class CModalTipDialog;
class CPartAlertMsg;
class CPrimaryButton;
class CSearchComboBox;
}

// Pieces the model forms share: captions marked required, red error lines,
// the searchable model box and the page's message dialogs.
namespace modelform {

// A caption with a red "*" (object name `starName`) beside it.
QHBoxLayout *requiredCaption(QWidget *parent, const char *text, const char *starName);
// Adds `widget` to `column` in a row of its own, centred.
void addCentred(QVBoxLayout *column, QWidget *widget);
// A red line 16 px high under a field; empty while the field is fine.
Lumafold::CLabel *errorLine(QWidget *parent, const char *objectName);
// Editable, "请选择或搜索", a clear button and a 480 px list.
void setUpModelBox(Lumafold::CSearchComboBox *box);
// A tip dialog of `mode` over `page` that does not block (window-modal
// first, then not modal as a dialog) and frees itself when closed.
Lumafold::CModalTipDialog *messageDialog(QWidget *page, int mode);

// The export and publish tabs' form: below a 72 px gap that their hint bar
// covers, a centred column of the model box, the version box, their error
// lines and the action button.
struct ChoiceForm
{
    Lumafold::CSearchComboBox *modelBox = nullptr;
    Lumafold::CLabel *modelTip = nullptr;
    Lumafold::CBaseComboBox *versionBox = nullptr;
    Lumafold::CLabel *versionTip = nullptr;
    Lumafold::CPrimaryButton *button = nullptr;
};
ChoiceForm buildChoiceForm(QWidget *page, const char *buttonName, const QString &buttonText);
// The tabs' hint bar: state 3, closable, across the page's top.
Lumafold::CPartAlertMsg *makeHintBar(QWidget *page, const QString &text);
void placeHintBar(Lumafold::CPartAlertMsg *bar, const QWidget *page);

}  // namespace modelform
