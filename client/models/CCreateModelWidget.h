#pragma once

#include "CModalTipDialog.h"
#include "CNomalMessage.h"

#include <QPointer>
#include <QWidget>

class AILabel;
class QFrame;
class QLabel;
class QSpacerItem;
class QVBoxLayout;

namespace Lumafold {
class CCheckBox;
class CFieldTextEdit;
class CLineEdit;
class CPrimaryButton;
class CPushButton;
}

// The form that creates a model of the open model kind, or changes an
// existing model's name, phone and description (the authorization choice
// is made once, at creation). The model area shows it as a page with its
// own buttons; the model list puts it into its pop-up and drives saveContent
// from the pop-up's confirm button.
class CCreateModelWidget : public QWidget
{
    Q_OBJECT

public:
    enum SaveMode { CreateMode = 0, EditMode = 1 };

    explicit CCreateModelWidget(QWidget *parent = nullptr);
    ~CCreateModelWidget() override;

    // false hides the form's own buttons and pulls them 10 px under the rows.
    void setBottomVisible(bool visible);

    int saveMode() const { return m_saveMode; }
    int modelId() const { return m_modelId; }
    Lumafold::CLineEdit *nameEdit() const { return m_nameEdit; }
    Lumafold::CLineEdit *phoneEdit() const { return m_phoneEdit; }
    Lumafold::CFieldTextEdit *descriptionEdit() const { return m_descriptionEdit; }
    Lumafold::CCheckBox *authorizedBox() const { return m_authorizedBox; }
    QLabel *nameTip() const { return m_nameTip; }
    Lumafold::CPrimaryButton *saveButton() const { return m_saveButton; }
    Lumafold::CPushButton *cancelButton() const { return m_cancelButton; }
    // The last toast and failure dialog of a save; null before the first.
    Lumafold::CNomalMessage *toast() const { return m_toast; }
    Lumafold::CModalTipDialog *failureDialog() const { return m_failureDialog; }

public slots:
    void ClearContent();
    void showParticularModelInfo(int ModelType, int ModelIndex);
    // Empties the form for a new model; the name takes the keyboard.
    void showCreateModelInfo();
    void saveContent();

signals:
    void signalModelCreated();
    void signalModelModfied();
    void signalCancelBtnClicked();
    void signalModelNameHaveContents(bool IsTrue);

private slots:
    void slotsModelNameFocusOut(const QString &text);
    void onModelNameEditChanged(const QString &qstrName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Typing goes into the name from the start: at once when the form shows,
    // else as soon as it does.
    void focusName();
    void buildForm();
    void showNameError(bool error);
    void showToast(int width, int height, int state, const QString &text);

    int m_saveMode = CreateMode;
    int m_modelId = -1;
    bool m_focusNameWhenShown = false;

    QVBoxLayout *m_column = nullptr;
    QSpacerItem *m_bottomGap = nullptr;
    QLabel *m_requiredMark = nullptr;
    Lumafold::CLineEdit *m_nameEdit = nullptr;
    QLabel *m_nameTip = nullptr;
    Lumafold::CLineEdit *m_phoneEdit = nullptr;
    AILabel *m_phoneHint = nullptr;
    QLabel *m_phoneTip = nullptr;
    Lumafold::CFieldTextEdit *m_descriptionEdit = nullptr;
    QLabel *m_descriptionTip = nullptr;
    QFrame *m_powerFrame = nullptr;
    Lumafold::CCheckBox *m_authorizedBox = nullptr;
    QLabel *m_authorizedHint = nullptr;
    QFrame *m_bottomFrame = nullptr;
    Lumafold::CPrimaryButton *m_saveButton = nullptr;
    Lumafold::CPushButton *m_cancelButton = nullptr;
    QPointer<Lumafold::CNomalMessage> m_toast;
    QPointer<Lumafold::CModalTipDialog> m_failureDialog;
};
