#pragma once

// The prompt dialog: a picture for its kind beside a bold title and a text,
// above the cancel and confirm buttons. Every button closes it; exec()
// returns 1 on confirm. The kind changes the picture only, never which
// buttons are visible.

#include "CBaseDialogWithBottom.h"

namespace Lumafold {

class CFrame;

class CModalTipDialog : public CBaseDialogWithBottom
{
    Q_OBJECT

public:
    explicit CModalTipDialog(QWidget *parent = nullptr);

    // 0 success, 1 failure or notice, 2 and 3 question, 5 warning
    // (ModalTipDialogModel). Other values leave the dialog as it was.
    void setDialogModel(int model);
    int dialogModel() const { return m_model; }
    void setContentTitle(const QString &title);
    // Plain text with line breaks or rich text.
    void setContentText(const QString &text);
    // Lets the user select and copy the text (an address to open by hand).
    void setContentTextSelectable(bool selectable);
    bool isContentTextSelectable() const;
    // Replaces the kind's picture with the SVG picture at path.
    void setDialogPicture(const QString &path);
    // 1 small, 2 medium (ModalTipDialogSize): a starting size that a later
    // setFixedSize overrides.
    void setDialogSize(int size);

    QString contentTitle() const;
    QString contentText() const;
    QString dialogPicture() const { return m_picturePath; }

    // Grows (never shrinks) the dialog, a size the caller fixed included, so
    // that title and text show whole on lines no wider than a readable
    // measure. Showing the dialog does it.
    void fitToText();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPicture();

    CFrame *m_contentFrame = nullptr;
    CLabel *m_pictureLabel = nullptr;
    CLabel *m_titleText = nullptr;
    CLabel *m_contentText = nullptr;
    QString m_picturePath;
    int m_model = -1;
};

} // namespace Lumafold
