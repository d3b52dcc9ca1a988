/*
 * Declares the page that offers the two import modes; it only forwards the choice or the cancel,
 * so the owner decides what follows.
 */
#pragma once

#include <QFrame>

class InputTypeCard;

// Step 1 of the import dialog: the two import-mode cards and "取消".
class LoacalInputTypeFrame : public QFrame
{
    Q_OBJECT
public:
    explicit LoacalInputTypeFrame(QWidget *parent = nullptr);

    InputTypeCard *markedCard() const { return m_markedCard; }
    InputTypeCard *unmarkedCard() const { return m_unmarkedCard; }

signals:
    void cancelBtnClicked();
    void CardFrameClicked(int TypeValue);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Held as a plain QWidget because resizeEvent needs only its size and position.
    QWidget *m_cancelBtn = nullptr;
    InputTypeCard *m_markedCard = nullptr;
    InputTypeCard *m_unmarkedCard = nullptr;
};
