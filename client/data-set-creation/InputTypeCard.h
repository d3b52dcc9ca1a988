#pragma once

#include <QFrame>

class QLabel;

// A card of the import dialog's first step: picture, title and text; a
// dashed border that turns blue while hovered.
class InputTypeCard : public QFrame
{
    Q_OBJECT
public:
    explicit InputTypeCard(QWidget *parent = nullptr);

    // 0 with marks, 1 without marks.
    void setCardType(int type);
    QString title() const;
    bool isHovered() const { return m_hovered; }

signals:
    void CardFrameClicked(int TypeValue);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initUi();

    QLabel *m_picture = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    bool m_hovered = false;
    int m_cardValue = 1;
};
