#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

using AnchorLevel = int;

// One entry of the workspace's navigation bar: a step of a vertical stepper
// (a marker on a line through all entries) with its title, highlighted under
// the mouse and when selected.
class CNavigetonChildBar : public QFrame
{
    Q_OBJECT
public:
    explicit CNavigetonChildBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    // Selected without a report.
    void setSelected();
    // Selected, and selectAchor reports it.
    void selectAndNotify();
    void clearSelected();
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    void setFirst(bool first) { m_first = first; }
    void setLast(bool last) { m_last = last; }

signals:
    void selectAchor(AnchorLevel anchorLevel, int nFirstIndex, int nSecondIndex);
    void loadStyle();

public slots:
    void on_LoadStateStyle();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initWidgets(AnchorLevel level);
    void updateTitleText();
    void alignTitle();

    QLabel *m_anchorIcon = nullptr;
    QLabel *m_anchorTitle = nullptr;
    int m_firstIndex = -1;
    int m_secondIndex = -1;
    AnchorLevel m_level = 0;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_selected = false;
    bool m_justDeselected = false;
    bool m_first = false;
    bool m_last = false;
    QString m_title;
    QHBoxLayout *m_rowLayout = nullptr;
};
