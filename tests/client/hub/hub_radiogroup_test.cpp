// The segmented filter row of the marking and browsing pages.
#include "ClientTestSupport.h"

#include "hub/widgets/CAIRadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

int buttonsWidth(const CAIRadioGroup &group)
{
    int width = 0;
    for (QAbstractButton *button : group.buttonGroup()->buttons())
        width += button->isHidden() ? 0 : button->width();
    return width;
}

// Placed in a row as the pages place it, the frame is as wide as its visible
// buttons, also after a count in a text changed and a button was hidden: no
// empty box after the last button.
TEST(RadioGroup, ARowGivesTheFrameTheWidthOfItsButtons)
{
    const clienttest::ScopedBaseStyle style;
    ASSERT_TRUE(style.ok());
    QWidget page;
    auto *row = new QHBoxLayout(&page);
    auto *group = new CAIRadioGroup(&page);
    group->setFixedHeight(32);
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(group);
    row->addStretch(1);
    for (const char *text : {"全部", "有目标标注", "无目标标注", "未标注"})
        group->addButton(clienttest::utf8(text));
    page.resize(1040, 60);
    page.show();
    clienttest::settle();
    EXPECT_EQ(buttonsWidth(*group), group->width());

    group->setButtonText(0, clienttest::utf8("全部(4700)"));
    clienttest::settle();
    EXPECT_EQ(buttonsWidth(*group), group->width());

    group->setButtonHidden(2, true);
    clienttest::settle();
    EXPECT_EQ(buttonsWidth(*group), group->width());
}

} // namespace
