#pragma once

// A tag label that knows its position in a list and reports it when the
// mouse reaches it; presses do nothing.

#include <QLabel>

class CTagLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CTagLabel(QWidget *parent = nullptr);

    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

signals:
    void clickTag(int index);

protected:
    void enterEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_index = -1;
};
