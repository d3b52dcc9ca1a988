/*
 * Keeps a row of chips in a layout and finds them by the caller's ids through a map. addLabel()
 * makes a chip or updates the one under that id, and both deleteLabel() and a click on a chip's
 * close button end in removeLabel(). The map holds guarded pointers, so a chip deleted elsewhere
 * reads as null instead of dangling.
 */
#include "CMultipleLabelWidget.h"

#include "CLabelWidget.h"

#include <QHBoxLayout>

namespace Lumafold {

namespace {
constexpr int kSpacing = 8;
} // namespace

CMultipleLabelWidget::CMultipleLabelWidget(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
    m_layout->addStretch(1);
}

void CMultipleLabelWidget::addLabel(const QString &text, int id, bool closable)
{
    // Null for an unknown id and for a chip that has been deleted meanwhile; either way a new chip
    // takes the id.
    CLabelWidget *label = m_labels.value(id).data();
    if (!label) {
        label = new CLabelWidget(this);
        label->setObjectName(QStringLiteral("pLabelWidget"));
        connect(label, &CLabelWidget::sigLabelWidgetClose, this, &CMultipleLabelWidget::onLabelClosed);
        // The stretch from the constructor must stay the last item to keep the chips at the left.
        // With two chips the count is 3, so the new one goes in at index 2, before the stretch.
        m_layout->insertWidget(m_layout->count() - 1, label);
        m_labels.insert(id, label);
    }
    label->setLabelText(QString(), text);
    label->setClosable(closable);
    label->show();
    updateGeometry();
}

void CMultipleLabelWidget::deleteLabel(int id)
{
    removeLabel(id);
}

CLabelWidget *CMultipleLabelWidget::getLabelWidgetPointer(int id) const
{
    return m_labels.value(id).data();
}

bool CMultipleLabelWidget::labelContent(int id, QString &first, QString &second) const
{
    const CLabelWidget *label = getLabelWidgetPointer(id);
    if (!label)
        return false;
    first = label->labelFirstText();
    second = label->labelContent();
    return true;
}

int CMultipleLabelWidget::labelWidgetWidth() const
{
    int width = 0;
    int shown = 0;
    for (const auto &label : m_labels) {
        if (!label)
            continue;
        width += label->sizeHint().width();
        ++shown;
    }
    // Spacing lies only between chips: widths of 60, 80 and 50 give 190 + 2 * 8 = 206, and a
    // single chip adds none.
    return width + (shown > 1 ? (shown - 1) * kSpacing : 0);
}

void CMultipleLabelWidget::removeLabel(int id)
{
    // Taken out of the map at once, so the id is free for a new chip while the old one still waits
    // for its deletion.
    CLabelWidget *label = m_labels.take(id).data();
    if (!label)
        return;
    m_layout->removeWidget(label);
    label->hide();
    // Later: the chip's close button is still delivering its click.
    label->deleteLater();
    updateGeometry();
}

void CMultipleLabelWidget::onLabelClosed(CLabelWidget *label)
{
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        if (it.value() == label) {
            // Copied first, because removeLabel() erases the entry the iterator points to. The
            // loop must not go on after that, hence the return.
            const int id = it.key();
            removeLabel(id);
            emit labelClosed(id);
            return;
        }
    }
}

} // namespace Lumafold
