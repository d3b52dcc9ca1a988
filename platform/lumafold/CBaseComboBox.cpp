#include "CBaseComboBox.h"

#include <QAbstractItemView>
#include <QEvent>

namespace Lumafold {

namespace {

// A wheel turned over a chooser the user has not picked goes to what holds
// it: scrolling a form must never change the choices it passes over.
class WheelPassesUnlessPicked : public QObject
{
public:
    explicit WheelPassesUnlessPicked(QComboBox *combo)
        : QObject(combo)
        , m_combo(combo)
    {
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_combo && event->type() == QEvent::Wheel && !m_combo->hasFocus()) {
            // Consumed here, but not accepted: the application hands it on
            // to the chooser's parent.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox *m_combo;
};

} // namespace

CBaseComboBox::CBaseComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Taken by a click or the tab key, never by a passing wheel.
    setFocusPolicy(Qt::StrongFocus);
    new WheelPassesUnlessPicked(this);
}

void CBaseComboBox::setListViewExpand(bool expand, int size)
{
    if (size <= 0)
        return;
    if (expand)
        m_listMaxHeight = size;
    else
        m_listWidth = size;
}

void CBaseComboBox::showPopup()
{
    QComboBox::showPopup();
    QAbstractItemView *list = view();
    if (!list || (m_listWidth <= 0 && m_listMaxHeight <= 0))
        return;
    QWidget *popup = list->window();
    if (popup == window())
        return;
    // QComboBox sizes the popup from the box and its entries; apply the
    // asked width and height limit on top of that.
    QRect geometry = popup->geometry();
    if (m_listWidth > 0)
        geometry.setWidth(m_listWidth);
    if (m_listMaxHeight > 0 && geometry.height() > m_listMaxHeight) {
        const bool opensUpwards = geometry.bottom() < mapToGlobal(QPoint(0, 0)).y();
        if (opensUpwards)
            geometry.setTop(geometry.bottom() - m_listMaxHeight + 1);
        else
            geometry.setHeight(m_listMaxHeight);
    }
    popup->setMinimumSize(0, 0);
    popup->setGeometry(geometry);
}

} // namespace Lumafold
