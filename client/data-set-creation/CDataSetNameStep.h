#pragma once

#include "DataSetDefine.h"

#include <QFrame>

class QLabel;
namespace Lumafold {
class CLineEdit;
}

// The first step of the creation wizards: the data set's name, with its red
// error label. Saving creates the data set the first time and renames it
// when the user comes back to the step.
class CDataSetNameStep : public QFrame
{
    Q_OBJECT
public:
    // namePattern: the validator of the name field.
    CDataSetNameStep(const QString &namePattern, QWidget *parent = nullptr);

    Lumafold::CLineEdit *nameEdit() const { return m_nameEdit; }
    QLabel *errorLabel() const { return m_errorLabel; }

    // Creates (record id below 0) or renames the data set; on success record
    // is the core's record of it. Failures are shown on the field, except the
    // account-not-verified codes, which open their dialog.
    bool save(_DataSetVerInfo_ &record, _DataSetNature_ nature);
    // Empty field, normal look, no error.
    void clear();
    void setError(const QString &text);
    void clearError();

    // Names of data sets: with or without the underscore, at most 20.
    static QString namePattern(bool underscore);

protected:
    // Typing goes into the name from the start.
    void showEvent(QShowEvent *event) override;

private:
    Lumafold::CLineEdit *m_nameEdit = nullptr;
    QLabel *m_errorLabel = nullptr;
};
