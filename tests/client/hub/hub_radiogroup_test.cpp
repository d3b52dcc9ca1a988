// The segmented filter row of the marking and browsing pages.
#include "ClientTestSupport.h"

#include "hub/widgets/CAIRadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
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

// The picture page's row of filters, shown.
void showPictureFilters(CAIRadioGroup &group)
{
    for (const char *text : {"全部", "有目标标注", "无目标标注", "未标注"})
        group.addButton(clienttest::utf8(text));
    group.show();
}

// Counts the times a button's style is worked out again.
class RestyleCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Hiding or showing a button moves the closing sheet to the new last
// visible button and gives the one that stopped being last the middle
// sheet; a page that sets the visibility the row already has (each time it
// opens) re-styles no button, since each sheet set polishes it anew.
TEST(RadioGroup, HidingAButtonRestylesOnlyTheButtonsWhoseSheetChanges)
{
    const clienttest::ScopedBaseStyle style;
    ASSERT_TRUE(style.ok());
    CAIRadioGroup group;
    showPictureFilters(group);
    clienttest::settle();
    QList<QAbstractButton *> buttons;
    for (int id = 0; id < 4; ++id)
        buttons.append(group.buttonGroup()->button(id));
    RestyleCounter counter;
    for (QAbstractButton *button : buttons)
        button->installEventFilter(&counter);

    struct Step
    {
        const char *what;
        int id;
        bool hidden;
        int lastVisible;
        int middle;  // the button that stopped being last, -1 for none
        bool restyles;
    };
    const Step steps[] = {
        {"the last button hidden", 3, true, 2, 3, true},
        {"hidden again", 3, true, 2, -1, false},
        {"a middle button hidden", 1, true, 2, -1, false},
        {"the last shown again", 3, false, 3, 2, true},
        {"shown again", 3, false, 3, -1, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        counter.count = 0;
        group.setButtonHidden(step.id, step.hidden);
        EXPECT_EQ(step.hidden, buttons[step.id]->isHidden());
        EXPECT_EQ(CAIRadioGroup::kCheckedLastStyle.simplified(), buttons[step.lastVisible]->styleSheet().simplified());
        if (step.middle >= 0) {
            EXPECT_EQ(CAIRadioGroup::kMiddleStyle, buttons[step.middle]->styleSheet());
        }
        if (step.restyles) {
            EXPECT_GT(counter.count, 0);
        } else {
            EXPECT_EQ(0, counter.count);
        }
    }
}

// The picture page, each time it opens, gives the row its visibility (the
// last button its hidden-row sheet) and then checks the first button (the
// last its unchecked sheet). The two sheets differ only in the blanks
// between their rules: the button keeps the one it has, unpolished.
TEST(RadioGroup, CheckingAfterHidingKeepsAnEquivalentSheetUnpolished)
{
    const clienttest::ScopedBaseStyle style;
    ASSERT_TRUE(style.ok());
    CAIRadioGroup group;
    showPictureFilters(group);
    group.setButtonHidden(3, false);
    group.setChecked(0);
    clienttest::settle();
    QAbstractButton *last = group.buttonGroup()->button(3);
    RestyleCounter counter;
    last->installEventFilter(&counter);
    for (int open = 0; open < 3; ++open) {
        SCOPED_TRACE(open);
        group.setButtonHidden(3, false);
        group.setChecked(0);
        EXPECT_EQ(CAIRadioGroup::kLastStyle.simplified(), last->styleSheet().simplified());
    }
    EXPECT_EQ(0, counter.count);
    ASSERT_NE(CAIRadioGroup::kLastStyle, CAIRadioGroup::kCheckedLastStyle);
}

} // namespace
