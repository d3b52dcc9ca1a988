#pragma once

#include <QFrame>
#include <QString>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class AILabel;

namespace Lumafold {
class CCheckBox;
class CFancyLineEdit;
class CIconPushButton;
}

// One tag shown as a 32-pixel chip: icon, name, pin/lock/edit/delete buttons
// and an in-place editor. The chip knows nothing about where its tag lives:
// it reports the user's actions as signals and its owner calls back to show
// the outcome (for a rename, slotsSaveEditResult once the name is accepted).
class ChildTagFrame : public QFrame
{
    Q_OBJECT

public:
    explicit ChildTagFrame(QWidget *parent = nullptr);

    void setTagName(const QString &name);
    QString getTagName() const;

    void setSelected();
    void selectTag();
    void setUnselected();
    void clearSelectedFlag();
    bool isSelected() const { return m_isSelected; }

    // Wraps every case-insensitive match of keyword in the title in a font
    // tag of colour; the title shows the result as rich text.
    void setSearchHighlight(const QString &keyword, const QString &colour);
    void clearSearchHighlight();

    void setLockState(bool locked);
    bool isLockState() const { return m_isLocked; }
    void setAbnormalState(int value);
    int abnormalState() const { return m_abnormalState; }
    void setEditMode(bool on);
    bool isEditing() const { return m_isEditing; }

    void setEditButtonHidden(bool hidden);
    void setDeleteButtonHidden(bool hidden);
    void setLockButtonHidden(bool hidden);
    void setUpFirstButtonHidden(bool hidden);
    void setDeleteButtonEnabled(bool enabled);
    void setEditButtonEnabled(bool enabled);
    void setEditAndDeleteEnabled(bool enabled);
    bool isDeleteButtonEnabled() const;
    bool isEditButtonEnabled() const;
    void setLockButtonChecked(bool checked);
    void setCheckBoxHidden(bool hidden);
    void setCheckBoxState(int state);
    int checkBoxState() const;

    // The editor, for the owners' event filters and for tests.
    Lumafold::CFancyLineEdit *editor() const { return m_lineEdit; }

public slots:
    void HideStickAndLockBtn(bool IsHide);
    void setTopFirstBtnEnabled(bool Istrue);
    void slotsEditButtonClicked();
    void slotsEditFinshed();
    void slotsSaveEditResult();

signals:
    void TagSelected();
    void TagClicked();
    void TagDelected();
    void TagEditFinshed(const QString &qstrEditedName, bool IsFocusOut = false);
    void TagUpFirst();
    void TagLocked(bool locked);
    void checkStateChanged(int state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void onEditorTextChanged(const QString &text);

private:
    void initUi();
    void restyle(bool hovered = false);
    void styleTitle(const QString &colour);
    void setIcon(const QString &file);
    void repolish(QWidget *widget);

    QString m_tagName;
    QString m_savedName;
    QGridLayout *m_gridLayout = nullptr;
    QHBoxLayout *m_hLayout = nullptr;
    Lumafold::CIconPushButton *m_deleteButton = nullptr;
    Lumafold::CIconPushButton *m_editButton = nullptr;
    Lumafold::CIconPushButton *m_UpFirstButton = nullptr;
    Lumafold::CIconPushButton *m_LockButton = nullptr;
    Lumafold::CFancyLineEdit *m_lineEdit = nullptr;
    QLabel *m_Iconlabel = nullptr;
    AILabel *m_textLabel = nullptr;
    bool m_isSelected = false;
    bool m_isEditing = false;
    Lumafold::CCheckBox *m_checkBox = nullptr;
    bool m_isLocked = false;
    int m_abnormalState = 0;
};
