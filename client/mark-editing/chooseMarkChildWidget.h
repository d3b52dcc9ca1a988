#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
namespace Lumafold {
class CLabel;
}

// One card of a mark-mode chooser: picture, title and description, with a
// border that shows hover and selection. It reports hover and left clicks
// with its number.
class chooseMarkChildWidget : public QWidget
{
    Q_OBJECT
public:
    explicit chooseMarkChildWidget(QWidget *parent = nullptr);

    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    void setTitle(const QString &title);
    void setDescribe(const QString &describe);
    void setPicture(const QString &path);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The frame's present border rule.
    QString frameStyleSheet() const;

    // The hover shadow of a chooser: index 1 lights the first card, 2 the
    // second; the other card's shadow is emptied. The shadow stays until the
    // other card is entered.
    static void showHoverShadow(QWidget *chooser, chooseMarkChildWidget *first, chooseMarkChildWidget *second,
                                int index);
    // Paints a plain widget's style-sheet background, as QWidget does not.
    static void paintStyleSheetBackground(QWidget *widget);

signals:
    void SignalMarkChildWidgetEntered(int iIndex);
    void SignalMarkChildWidgeteaved();
    void SignalMouseClick(int Index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setFrameStyle(const QString &styleSheet);

    QFrame *m_frame = nullptr;
    QLabel *m_picture = nullptr;
    Lumafold::CLabel *m_title = nullptr;
    Lumafold::CLabel *m_describe = nullptr;
    int m_index = -1;
    bool m_selected = false;
};
