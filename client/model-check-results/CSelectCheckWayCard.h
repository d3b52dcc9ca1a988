#pragma once

#include "model-check-results/CheckWay.h"

#include <QWidget>

class CSelectCheckWayCardOver;
class QLabel;

// A white 205 x 278 card offering one check way with a picture, a title and
// a description. It reports a press and the pointer entering or leaving it;
// the host chooses the way, selects the card and gives it a shadow.
class CSelectCheckWayCard : public QWidget
{
    Q_OBJECT
public:
    explicit CSelectCheckWayCard(QWidget *parent = nullptr);

    void setCheckWay(CheckWay way);
    CheckWay checkWay() const { return m_checkWay; }
    void setCardText(const QString &title, const QString &description);
    QLabel *pictureLabel() const { return m_pictureLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    CSelectCheckWayCardOver *overlay() const { return m_overlay; }

signals:
    void SignalSelectCheckWay(CheckWay enCheckWay);
    void SignalShowShadow(CheckWay enCheckWay, bool bShowShadow);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_pictureLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    CheckWay m_checkWay = CHECK_WAY_LOCAL_UPLOAD;
    bool m_selected = false;
    CSelectCheckWayCardOver *m_overlay = nullptr;
};
