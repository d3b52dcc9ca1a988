/*
 * Asks for a data set's name and stores it in the core through CDataCenter. The field's validator
 * limits what can be typed, and save() turns the text into a create or a rename according to the
 * id in the record passed in. The caller keeps that record and has to pass the same one on later
 * saves, because its id is what tells an existing set from a new one. The field's colour and the
 * label below it are changed together, so they show the same state.
 */
#include "CDataSetNameStep.h"

#include "data-set-creation/CreationForm.h"

#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"

#include "CLineEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegExpValidator>

CDataSetNameStep::CDataSetNameStep(const QString &namePattern, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("m_FirstAddSetView"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    auto *caption = new QLabel(QString::fromUtf8("数据集名称<font color=#ff0000> *</font>"), this);
    caption->setMinimumSize(70, 20);
    m_nameEdit = new Lumafold::CLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("ModelSetNameEdit"));
    m_nameEdit->setMinimumSize(480, 32);
    m_nameEdit->setPlaceholder(QString::fromUtf8("请输入数据集名称"));
    m_nameEdit->setValidator(new QRegExpValidator(QRegExp(namePattern), m_nameEdit));
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("Tips_err1"));
    m_errorLabel->setFixedHeight(16);
    m_errorLabel->setStyleSheet(QStringLiteral("color:#ff0000;\nmargin-left:4px;"));
    grid->addWidget(caption, 0, 0);
    grid->addWidget(m_nameEdit, 0, 1);
    grid->addWidget(m_errorLabel, 1, 1);
}

void CDataSetNameStep::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // A read-only field gets no focus, since typing could not change it.
    if (!m_nameEdit->isReadOnly())
        m_nameEdit->setFocus(Qt::OtherFocusReason);
}

// {0,20} also matches an empty text, so the field can be emptied while editing; save() is where an
// empty name is refused. QRegExpValidator matches the whole input, so the pattern needs no closing
// anchor.
QString CDataSetNameStep::namePattern(bool underscore)
{
    return underscore ? QString::fromUtf8("^[a-z0-9A-Z_\\x4e00-\\x9fa5]{0,20}")
                      : QString::fromUtf8("^[a-z0-9A-Z\\x4e00-\\x9fa5]{0,20}");
}

void CDataSetNameStep::setError(const QString &text)
{
    m_nameEdit->setModelColor(31, Qt::red);
    m_errorLabel->setText(text);
}

void CDataSetNameStep::clearError()
{
    m_nameEdit->setModelColor(47, Qt::red);
    m_errorLabel->clear();
}

void CDataSetNameStep::clear()
{
    m_nameEdit->clear();
    clearError();
}

// With id -1 the first save creates the set and puts its new id, say 57, into record; the next
// save then renames set 57.
bool CDataSetNameStep::save(_DataSetVerInfo_ &record, _DataSetNature_ nature)
{
    const QString name = m_nameEdit->text();
    if (name.isEmpty()) {
        setError(QString::fromUtf8("数据集名称必填"));
        return false;
    }
    CDataCenter *center = CDataCenter::instance();
    std::string error;
    if (record.dataSetID < 0) {
        _DataSetVerInfo_ created;
        int code = 0;
        // The new set takes the type and sub-type that CDataCenter holds at this moment, so both
        // must be set before the first save. The result goes into a local, which keeps the
        // caller's id negative after a failure, and a retry creates again.
        if (!center->CreateDataSet(name.toStdString(), center->getDataSetType(), center->getDataSetBirdType(),
                                   created, code, error, nature)) {
            if (unverifiedCode(code))
                ShowMessageTip::instance()->showUnverifiedUserTip(1, QString::fromStdString(error));
            else
                setError(QString::fromStdString(error));
            return false;
        }
        record = created;
        clearError();
        return true;
    }
    if (!center->ModifyDataSet(record.dataSetID, name.toStdString(), error)) {
        setError(QString::fromStdString(error));
        return false;
    }
    // The renamed set is read back so that record carries the core's current data; the caller's
    // copy is replaced only when that read succeeds.
    _DataSetVerInfo_ renamed;
    if (!center->getDataSetByID(record.dataSetID, renamed))
        return false;
    record = renamed;
    clearError();
    return true;
}
