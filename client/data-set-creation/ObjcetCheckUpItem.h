#pragma once

#include <QFrame>
#include <QString>

class CTipsBtn;
class QHBoxLayout;
namespace Lumafold {
class CLineEdit;
}

// One row of an editable tag list: name field, save and delete buttons.
// The owning page decides what the buttons do; one row of a list can become
// the fixed no-target row ("无目标", not editable, an information icon in
// place of the delete button).
class ObjcetCheckUpItem : public QFrame
{
    Q_OBJECT
public:
    explicit ObjcetCheckUpItem(QWidget *parent = nullptr);

    QString getTagName() const;
    void setTagName(const QString &name);
    void clearTag();
    void setErrorMark(bool error);
    void focusTagName();
    void hideSaveBtn();
    void setNoTargetItem();

    Lumafold::CLineEdit *nameEdit() const { return m_tagNameEdit; }
    CTipsBtn *saveButton() const { return m_saveBtn; }
    CTipsBtn *deleteButton() const { return m_delBtn; }

signals:
    void sigDelBtnClicked();
    void sigSaveBtnClicked();

private:
    void initUi();
    void initLayout();

    Lumafold::CLineEdit *m_tagNameEdit = nullptr;
    CTipsBtn *m_saveBtn = nullptr;
    CTipsBtn *m_delBtn = nullptr;
    QHBoxLayout *m_layout = nullptr;
};
