/*
 * Declares a chooser that reports a picked card or a wish to go back through two signals and
 * leaves acting on them, including hiding the overlay, to its owner.
 */
#pragma once

#include <QWidget>

class ClassfyMaskCard;

namespace Lumafold {
class CIconPushButton;
class CLabel;
}

// The overlay over the whole home window that asks for single-label (UI type
// 9) or multi-label (UI type 8) image classification.
class FirstClassfyMaskWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FirstClassfyMaskWidget(QWidget *parent = nullptr);

    // The accessors return children owned by this widget through Qt parenting; callers must not
    // delete them. They are set once the constructor has run.
    ClassfyMaskCard *singleCard() const { return m_singleCard; }
    ClassfyMaskCard *multiCard() const { return m_multiCard; }
    Lumafold::CIconPushButton *returnButton() const { return m_returnBtn; }
    Lumafold::CLabel *titleLabel() const { return m_titleLabel; }

signals:
    void signalReturnBtnClicked();
    void signalChooseModelBtnClicked(int Index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Meant for the constructor's single call; running it again would create a second set of
    // children.
    void initWidget();
    ClassfyMaskCard *createCard(const char *objectName, const char *title, int uiType, const char *picture,
                                const char *description);
    static void createCardShadow(QWidget *card);

    Lumafold::CIconPushButton *m_returnBtn = nullptr;
    ClassfyMaskCard *m_multiCard = nullptr;
    ClassfyMaskCard *m_singleCard = nullptr;
    Lumafold::CLabel *m_titleLabel = nullptr;
};
