/*
 * Keeps a row of radio buttons in which an item's number is at once its id in the button group and
 * its position in the layout. addItem() sets up that match, and the other methods rely on it by
 * asking the group for the id. The group also enforces the single choice and passes clicks on as
 * buttonClicked.
 */
#include "CRadioGroup.h"

#include "CRadioButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>

namespace Lumafold {

CRadioGroup::CRadioGroup(QWidget *parent)
    : QFrame(parent)
    , m_group(new QButtonGroup(this))
    , m_layout(new QHBoxLayout(this))
{
    m_group->setExclusive(true);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(24);
    m_layout->addStretch(1);
    // idClicked follows clicks only; setChecked() does not raise it, which keeps setCheckedItem()
    // silent.
    connect(m_group, &QButtonGroup::idClicked, this, &CRadioGroup::buttonClicked);
}

int CRadioGroup::addItem(const QString &text)
{
    // The count before adding is the next free number: the first item gets 0, the second 1. This
    // works because items are only ever appended here.
    const int index = count();
    auto *button = new CRadioButton(text, this);
    button->setObjectName(QStringLiteral("radioItem%1").arg(index));
    m_group->addButton(button, index);
    // Before the closing stretch, so items stay left-aligned.
    m_layout->insertWidget(index, button);
    return index;
}

void CRadioGroup::setCheckedItem(int index)
{
    // The group returns null for an id it does not know, so an index outside the items ends here.
    if (QAbstractButton *button = m_group->button(index))
        button->setChecked(true);
}

int CRadioGroup::checkedItem() const
{
    return m_group->checkedId();
}

int CRadioGroup::count() const
{
    return m_group->buttons().size();
}

CRadioButton *CRadioGroup::item(int index) const
{
    // An unknown index gives null, which the cast passes through, so callers must check the
    // result.
    return qobject_cast<CRadioButton *>(m_group->button(index));
}

} // namespace Lumafold
