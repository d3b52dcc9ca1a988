/*
 * Creates and styles the widgets that model pages have in common. The small helpers each make or
 * set up one piece, and buildChoiceForm joins several of them into a whole form and returns
 * pointers to the parts the page goes on using. Widgets are created as children of the page, which
 * therefore frees them. The hint bar is placed by hand, outside the layouts.
 */
#include "ModelFormParts.h"

#include "CBaseComboBox.h"
#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CPartAlertMsg.h"
#include "CPrimaryButton.h"
#include "CSearchComboBox.h"
#include "LumafoldGlobal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace modelform {

QHBoxLayout *requiredCaption(QWidget *parent, const char *text, const char *starName)
{
    // The row has no parent yet; the caller has to add it to a layout, as buildChoiceForm does.
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *caption = new QLabel(QString::fromUtf8(text), parent);
    caption->setFixedHeight(20);
    row->addWidget(caption);
    auto *star = new QLabel(QStringLiteral("*"), parent);
    star->setObjectName(QLatin1String(starName));
    star->setFixedHeight(20);
    // The star's object name is put in for %1, so the rule matches this label alone.
    star->setStyleSheet(QStringLiteral("QLabel#%1\n{\nfont-family: Microsoft YaHei UI;\nfont-size: 12px;\n"
                                       "color: #FE5332;\ntext-align: right;\n}")
                            .arg(QLatin1String(starName)));
    row->addWidget(star);
    row->addStretch(1);
    return row;
}

void addCentred(QVBoxLayout *column, QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    column->addLayout(row);
}

Lumafold::CLabel *errorLine(QWidget *parent, const char *objectName)
{
    auto *line = new Lumafold::CLabel(parent);
    line->setObjectName(QLatin1String(objectName));
    // The fixed height keeps the line's room while it is empty, so the fields below do not jump
    // when an error appears.
    line->setFixedHeight(16);
    line->setStyleSheet(QStringLiteral("color:#ff0000;\nmargin-left:4px;"));
    return line;
}

void setUpModelBox(Lumafold::CSearchComboBox *box)
{
    box->setEditable(true);
    box->setPlaceholder(QString::fromUtf8("请选择或搜索"));
    box->setClearEnable(true);
    box->setListViewExpand(false, 480);
}

Lumafold::CModalTipDialog *messageDialog(QWidget *page, int mode)
{
    auto *dialog = new Lumafold::CModalTipDialog(page);
    // The dialog is gone after closing, so a caller that keeps it needs a guarded pointer such as
    // QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // This resets the modality set just above, so the order counts: the other way round the dialog
    // would stay window-modal and block the page.
    dialog->setModal(false);
    dialog->setDialogModel(mode);
    return dialog;
}

ChoiceForm buildChoiceForm(QWidget *page, const char *buttonName, const QString &buttonText)
{
    ChoiceForm form;
    // Installs the page's layout, so the page must not have one yet; Qt accepts a single layout
    // per widget.
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 8, 16, 0);
    outer->setSpacing(0);
    // With the top margin of 8 the form starts at y = 80, clear of the hint bar, which ends at 8 +
    // 32 = 40.
    outer->addSpacing(72);
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addLayout(requiredCaption(page, "模型", "m_DataGetSlogan"));
    form.modelBox = new Lumafold::CSearchComboBox(page);
    form.modelBox->setObjectName(QStringLiteral("ModelcomboBox"));
    form.modelBox->setFixedSize(480, 32);
    column->addWidget(form.modelBox);
    form.modelTip = errorLine(page, "TipsLabel_1");
    column->addWidget(form.modelTip);
    column->addLayout(requiredCaption(page, "应用类型及版本", "m_DataGetSlogan_3"));
    form.versionBox = new Lumafold::CBaseComboBox(page);
    form.versionBox->setObjectName(QStringLiteral("VersionComBox"));
    form.versionBox->setFixedSize(480, 32);
    column->addWidget(form.versionBox);
    form.versionTip = errorLine(page, "TipsLabel_3");
    column->addWidget(form.versionTip);
    auto *buttonRow = new QHBoxLayout;
    form.button = new Lumafold::CPrimaryButton(page);
    form.button->setObjectName(QLatin1String(buttonName));
    form.button->setText(buttonText);
    form.button->setFixedSize(96, 32);
    form.button->showHoverCursor(true);
    buttonRow->addWidget(form.button);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    centre->addLayout(column);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);
    // Needs the box created above; its fixed size is already set by then.
    setUpModelBox(form.modelBox);
    return form;
}

Lumafold::CPartAlertMsg *makeHintBar(QWidget *page, const QString &text)
{
    auto *bar = new Lumafold::CPartAlertMsg(page);
    bar->setObjectName(QStringLiteral("hintBar"));
    bar->setState(Lumafold::MessageInformation);
    bar->setMsgText(text);
    bar->setCloseEable(true);
    placeHintBar(bar, page);
    return bar;
}

// No layout holds the bar, so it does not follow the page's width; this has to be called again
// after a resize.
void placeHintBar(Lumafold::CPartAlertMsg *bar, const QWidget *page)
{
    // A page 900 px wide gives a bar of 884 px, leaving 16 px free on the right like the form's
    // margin.
    bar->setGeometry(0, 8, page->width() - 16, 32);
}

}  // namespace modelform
