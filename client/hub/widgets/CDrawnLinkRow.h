#pragma once

#include "hub/widgets/CTableOperatorCell.h"

#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>

#include <functional>

class QStyleOptionButton;

namespace Lumafold {
class CLinkButton;
}

// A table cell's link buttons drawn and answered by one widget. Each link is
// drawn after a link button of its own (its look, never shown), through that
// button's style and style sheet, so it looks as that button would in every
// state; it takes the mouse, the pointer's shape, the focus (Tab, the arrow
// keys) and Space as the button does and reports its code with
// TableIndexButtonClicked. A page of rows then paints one widget a cell
// instead of a button and a frame for every link.
class CDrawnLinkRow : public CTableOperatorCell
{
    Q_OBJECT

public:
    struct Link
    {
        QPointer<Lumafold::CLinkButton> look;
        int code = 0;
        // Where the link sits in the cell; an empty one fills the cell.
        QRect rect;
    };
    // The links of a cell of the given size, at their places.
    using Placer = std::function<QVector<Link>(const QSize &)>;

    explicit CDrawnLinkRow(QWidget *parent = nullptr);
    ~CDrawnLinkRow() override;

    void setLinks(Placer placer);
    // The text a link shows in place of its look's own.
    void setLinkText(int code, const QString &text);

    QVector<int> codes() const;
    QRect linkRect(int code) const;
    QString linkText(int code) const;
    // The code of the link under the mouse, held down, or with the focus;
    // -1 for none.
    int hoveredCode() const { return codeAt(m_hovered); }
    int downCode() const { return m_downShown ? codeAt(m_down) : -1; }
    int focusedCode() const;
    // What holds the keyboard's focus for the links (the cell itself takes
    // none: a table gives the focus to a cell under the moving mouse that
    // takes it).
    QWidget *focusStop() const { return m_stop; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The option a link is drawn from: its look's, with this cell's state.
    QStyleOptionButton linkOption(int index) const;
    QRect rectOf(int index) const;
    int linkAt(const QPoint &pos) const;
    int codeAt(int index) const;
    void setHovered(int index);
    void updateLink(int index);
    // Releases the link held down, without a click; its index.
    int letGo();
    void click(int index);

    void placeLinks();
    // Moves the focus to the next or the previous link; false past the ends.
    bool moveFocus(bool next);

    QWidget *m_stop = nullptr;
    Placer m_placer;
    QVector<Link> m_links;
    QMap<int, QString> m_texts;
    int m_hovered = -1;
    int m_down = -1;  // the link pressed, by the mouse or Space
    bool m_downShown = false;  // the mouse that pressed it is over it
    bool m_downByKey = false;
    int m_focused = -1;  // the link that has the focus while the cell has it
};
