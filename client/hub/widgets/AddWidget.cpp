/*
 * Wraps the generated form of a name dialog and tells the owner whether the name field holds any
 * text. Typing reaches emitConfirmEnabled through a queued connection, setTagName calls it
 * directly, and both judge the text in the field at that moment.
 */
#include "hub/widgets/AddWidget.h"

#include "ui_AddWidget.h"

#include <QRegExp>
#include <QRegExpValidator>
#include <QShowEvent>

AddWidget::AddWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::AddWidget)
{
    m_ui->setupUi(this);
    m_ui->lineEdit->setPlaceholder(QString::fromUtf8("请输入标签名称"));
    connect(m_ui->lineEdit, &QLineEdit::textChanged, this, &AddWidget::ontextChanged, Qt::QueuedConnection);
}

// Defined here, where Ui::AddWidget is a complete type, as QScopedPointer needs to delete it.
AddWidget::~AddWidget() = default;

void AddWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_ui->lineEdit->setFocus(Qt::OtherFocusReason);
}

void AddWidget::setTitle(const QString &title)
{
    m_ui->label->SetText(title);
}

void AddWidget::setPlaceholder(const QString &text)
{
    m_ui->lineEdit->setPlaceholder(text);
}

QString AddWidget::namePattern(int maxLength)
{
    // A limit of 20 ends the pattern in {0,20}; the zero lets the field be emptied. The four-digit
    // \x form is QRegExp syntax, which QRegularExpression reads differently.
    return QStringLiteral("^[a-z0-9A-Z_\\x4e00-\\x9fa5]{0,%1}").arg(maxLength);
}

void AddWidget::setNameLimit(int maxLength)
{
    // Qt's line edit then refuses any keystroke or paste that breaks the rule.
    const QValidator *previous = m_ui->lineEdit->validator();
    auto *validator = new QRegExpValidator(QRegExp(namePattern(maxLength), Qt::CaseSensitive), this);
    // The new validator goes in before the old one is deleted, so the field never points to a
    // deleted object.
    m_ui->lineEdit->setValidator(validator);
    if (previous && previous->parent() == this)
        delete previous;
}

void AddWidget::setNameLimit20()
{
    setNameLimit(20);
}

void AddWidget::setNameLimit32()
{
    setNameLimit(32);
}

void AddWidget::setTagName(const QString &name)
{
    m_ui->lineEdit->setText(name);
    // Reports at once, and also when the name equals the old text and textChanged stays silent.
    emitConfirmEnabled();
}

QString AddWidget::getTagName() const
{
    return m_ui->lineEdit->text();
}

void AddWidget::showError(const QString &text)
{
    m_ui->errorMsg->setText(text);
    m_ui->errorMsg->setStyleSheet(QStringLiteral("color:red"));
}

void AddWidget::ontextChanged(QString)
{
    // The text now in the field, not the queued argument, decides.
    emitConfirmEnabled();
}

void AddWidget::emitConfirmEnabled()
{
    emit signalConfirmBtnEnabled(!m_ui->lineEdit->text().isEmpty());
}
