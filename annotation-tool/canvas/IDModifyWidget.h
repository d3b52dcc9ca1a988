#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// The small frameless box in which the user types a new ID for the selected
// target of a canvas. Digits only; every key the line edit does not use
// itself (Return, Enter, Escape) closes the box as accepted, and the caller
// reads the text whatever the result.
class IDModifyWidget : public QDialog
{
public:
    explicit IDModifyWidget(QWidget *parent = nullptr);

    // Shows the text selected, so typing replaces it.
    void SetText(const QString &text);
    QString GetText();
    int exec() override;

    QLineEdit *LineEdit() const { return m_lineEdit; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_text;
    QLineEdit *m_lineEdit = nullptr;
};
