/*
 * Drives a MarkSideBar the way its pages and a user would, and checks what it shows and which
 * signals it sends. A QStandardItemModel of groups and rows goes in through initSideBarItems; the
 * bar's widgets are then read back out of that same model through SideBarWidgetRole, so groupOf
 * and rowOf work only after a fill. Recorder turns the bar's signals into short strings, which
 * each step takes and compares before the next one. The later tests refill a bar and compare its
 * widgets, pixels and signals with those of a bar built from scratch.
 */
#include "tags/MarkSideBar.h"
#include "tags/MarkSiderSubctrl.h"

#include "hub/widgets/AILabel.h"

#include "CLabel.h"

#include <QApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace SideBarRoles;

// Builds a top-level item whose SideBarIdRole holds a whole QList<int>, unlike a child row, which
// holds a single int under the same role. With an empty confidence the role stays unset instead of
// holding an empty string. The caller owns the item until it is appended to a model.
QStandardItem *group(const QString &title, const QList<int> &ids, const QString &confidence = QString())
{
    auto *item = new QStandardItem(title);
    item->setData(QVariant::fromValue(ids), SideBarIdRole);
    if (!confidence.isEmpty())
        item->setData(confidence, SideBarConfidenceRole);
    return item;
}

// The row gets no item text: its texts travel as a string list in SideBarLinesRole, one entry for
// each line shown. appendRow hands the child to the parent, so nothing has to delete it here.
void addChild(QStandardItem *parent, const QStringList &lines, int id)
{
    auto *child = new QStandardItem();
    child->setData(lines, SideBarLinesRole);
    child->setData(id, SideBarIdRole);
    parent->appendRow(child);
}

// "行人" [0, 1] with rows 0 (one line) and 1 (two lines); "车辆" [2] with the
// single row 2; "信号灯" [3] without rows.
void fill(QStandardItemModel &model, const QString &confidence)
{
    QStandardItem *people = group("行人", {0, 1}, confidence);
    addChild(people, {"行人 1"}, 0);
    addChild(people, {"行人 2", "遮挡"}, 1);
    QStandardItem *cars = group("车辆", {2}, confidence);
    addChild(cars, {"车辆 1"}, 2);
    model.appendRow(people);
    model.appendRow(cars);
    model.appendRow(group("信号灯", {3}, confidence));
}

// Logs the signals of one bar as text, so that a test can compare order and arguments in one step.
// The select and hover entries print the selected ids first and the hovered ids second:
// "select[1,2][]" means 1 and 2 are selected and nothing is hovered.
struct Recorder
{
    explicit Recorder(MarkSideBar &bar)
    {
        // Writes ids as a bracketed list: {1, 2} gives "[1,2]" and an empty vector gives "[]", so
        // an empty argument still leaves a mark in the log.
        auto vec = [](const QVector<int> &v) {
            QStringList parts;
            for (int i : v)
                parts << QString::number(i);
            return "[" + parts.join(',') + "]";
        };
        // The lambdas hold a copy of vec but reach log through the captured this pointer. A
        // Recorder must therefore stay where it was built for as long as the bar sends signals; a
        // copy would not receive them.
        QObject::connect(&bar, &MarkSideBar::select, [=](QVector<int> &s, QVector<int> &h) {
            log << "select" + vec(s) + vec(h);
        });
        QObject::connect(&bar, &MarkSideBar::hover, [=](QVector<int> &s, QVector<int> &h) {
            log << "hover" + vec(s) + vec(h);
        });
        QObject::connect(&bar, &MarkSideBar::leave, [=] { log << "leave"; });
        QObject::connect(&bar, &MarkSideBar::Tagdelete, [=](int id) { log << QString("Tagdelete(%1)").arg(id); });
        QObject::connect(&bar, &MarkSideBar::rootTagDelete, [=](QVector<int> &ids) { log << "rootTagDelete" + vec(ids); });
    }
    // Gives the entries since the last call and empties the log, so each expectation covers just
    // the step before it.
    QStringList take()
    {
        // Pending events run first, so signals that the bar sends from the event loop are also in
        // the result.
        QCoreApplication::processEvents();
        QStringList out = log;
        log.clear();
        return out;
    }
    mutable QStringList log;
};

// Reads the group widget that the bar stored in the model during its fill; gives null when the
// index or the role holds no such widget.
MarkSiderSubctrl *groupOf(const QStandardItemModel &model, int row)
{
    return model.index(row, 0).data(SideBarWidgetRole).value<MarkSiderSubctrl *>();
}

// The child index lies below the group's index, so both numbers are positions in the model, not
// ids. After a deletion the same position can mean another row.
QFrame *rowOf(const QStandardItemModel &model, int row, int child)
{
    return model.index(child, 0, model.index(row, 0)).data(SideBarWidgetRole).value<QFrame *>();
}

// Delivers a bare event synchronously, so Enter and Leave can be tested without moving a real
// pointer.
void send(QObject *target, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(target, &event);
}

// Finds the first "delBtn" anywhere below the owner. Pass a row or a header frame, not a whole
// group, or the button found may belong to another part of it.
QPushButton *deleteButton(QWidget *owner)
{
    return owner->findChild<QPushButton *>("delBtn");
}

} // namespace

// Runs one scenario for each set of options. The steps within a case build on each other: the
// selection left by one press is the starting point of the next, so their order matters.
TEST(TagSideBar, EachUsersOptionsShapeTheRowsAndTheSignals)
{
    struct Case
    {
        const char *user;
        int style;
        bool deleteDisabled;
        int minWidth;
        QString confidence;
    };
    const Case cases[] = {
        {"picture marking", 0, false, -1, QString()},
        {"large viewer", 1, true, -1, QString()},
        {"check results", 0, true, 120, QStringLiteral("0.93")},
        {"multi-label marking", 0, false, -1, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        QStandardItemModel model;
        fill(model, c.confidence);
        MarkSideBar bar;
        // Style and delete option are set before the fill, so the rows are built with them already
        // in place.
        bar.setSideBarStyle(c.style);
        bar.setTagDeleteDisabled(c.deleteDisabled);
        Recorder recorder(bar);
        bar.initSideBarItems(&model, c.minWidth);
        bar.resize(300, 600);
        bar.show();
        ASSERT_EQ(bar.groups().size(), 3);

        MarkSiderSubctrl *people = groupOf(model, 0);
        MarkSiderSubctrl *lights = groupOf(model, 2);
        ASSERT_TRUE(people && lights);
        EXPECT_EQ(people->childRows().size(), 2);
        EXPECT_FALSE(people->findChild<Lumafold::CLabel *>("m_flexibleLabel")->isHidden());
        EXPECT_TRUE(lights->findChild<Lumafold::CLabel *>("m_flexibleLabel")->isHidden());
        // Any style other than 0 has to use the "_f.svg" icon; style 0 must not.
        EXPECT_EQ(people->findChild<Lumafold::CLabel *>("m_flexibleLabel")->styleSheet().contains("_f.svg"), c.style != 0);

        QFrame *second = rowOf(model, 0, 1);
        const QList<AILabel *> lines = second->findChildren<AILabel *>("childNameLabel");
        ASSERT_EQ(lines.size(), 2);
        for (AILabel *line : lines) {
            // A minWidth of -1 asks for the default of 67 pixels, while another value is taken as
            // given, such as 120 in the third case.
            EXPECT_EQ(line->minimumWidth(), c.minWidth == -1 ? 67 : c.minWidth);
            EXPECT_EQ(line->height(), 20);
            EXPECT_EQ(line->styleSheet().contains("255,255,255"), c.style != 0);
        }
        // Confidence is repeated for each text line of a row: the second row has two lines, so it
        // shows two labels, or none without a confidence.
        EXPECT_EQ(second->findChildren<AILabel *>("childconfidenceLabelLabel").size(), c.confidence.isEmpty() ? 0 : 2);
        // Only a group without rows shows its confidence beside the title.
        bool headerConfidence = false;
        for (AILabel *label : lights->headerFrame()->findChildren<AILabel *>())
            headerConfidence |= label->fullText() == c.confidence && label->size() == QSize(65, 24);
        EXPECT_EQ(headerConfidence, !c.confidence.isEmpty());
        // Without a confidence the comparison uses "-", because an ordinary label with empty text
        // would otherwise equal the empty confidence and fail.
        for (AILabel *label : people->headerFrame()->findChildren<AILabel *>())
            EXPECT_NE(label->fullText(), c.confidence.isEmpty() ? QString("-") : c.confidence);

        send(second, QEvent::Enter);
        // Hovering reveals the delete button only if deleting is allowed; leaving hides it in both
        // cases.
        EXPECT_EQ(deleteButton(second)->isHidden(), c.deleteDisabled);
        EXPECT_EQ(recorder.take(), QStringList({"hover[][1]"}));
        send(second, QEvent::Leave);
        EXPECT_TRUE(deleteButton(second)->isHidden());
        EXPECT_EQ(recorder.take(), QStringList({"leave"}));

        QTest::mousePress(second, Qt::LeftButton);
        EXPECT_EQ(recorder.take(), QStringList({"select[1][]"}));
        EXPECT_TRUE(second->styleSheet().contains("rgba(53,105,244,0.08)"));
        // Ctrl adds to the selection across groups: row 1 of the first group stays selected and
        // row 2 of the second joins it, giving "[1,2]".
        QTest::mousePress(rowOf(model, 1, 0), Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(recorder.take(), QStringList({"select[1,2][]"}));
        EXPECT_TRUE(second->styleSheet().contains("rgba(53,105,244,0.08)"));

        // A plain press on a header replaces the selection by the group's ids, here [0,1]. The
        // single rows lose their fill, even row 1, whose id is still among those reported.
        QTest::mousePress(people->headerFrame(), Qt::LeftButton);
        EXPECT_EQ(recorder.take(), QStringList({"select[0,1][]"}));
        EXPECT_TRUE(second->styleSheet().contains("transparent"));
        EXPECT_TRUE(rowOf(model, 1, 0)->styleSheet().contains("transparent"));
        // Entering a header is reported by select, not by hover, with the group's ids in the
        // second list. The first list is empty, although [0,1] was selected just before.
        send(lights->headerFrame(), QEvent::Enter);
        EXPECT_EQ(recorder.take(), QStringList({"select[][3]"}));
    }
}

// Deletes a row, a group without rows and the last row of a group in turn. Each step shifts
// positions in the model, so the later lookups count on the earlier deletions.
TEST(TagSideBar, DeletingKeepsTheOtherIdsAndTheOutsideStateStillFindsThem)
{
    QStandardItemModel model;
    fill(model, QString());
    MarkSideBar bar;
    Recorder recorder(bar);
    bar.initSideBarItems(&model, -1);
    bar.show();

    QTest::mouseClick(deleteButton(rowOf(model, 0, 0)), Qt::LeftButton);
    EXPECT_EQ(recorder.take(), QStringList({"Tagdelete(0)"}));
    ASSERT_EQ(model.rowCount(model.index(0, 0)), 1);
    // Row id 1 has moved up to position 0 but keeps its id; ids are not renumbered after a
    // deletion.
    EXPECT_EQ(model.index(0, 0, model.index(0, 0)).data(SideBarIdRole).toInt(), 1);

    // Deleting through a header reports the group's whole id list by rootTagDelete, where a row
    // reports its single id by Tagdelete.
    QTest::mouseClick(deleteButton(groupOf(model, 2)->headerFrame()), Qt::LeftButton);
    EXPECT_EQ(recorder.take(), QStringList({"rootTagDelete[3]"}));
    EXPECT_EQ(model.rowCount(), 2);

    // The only row of a group takes the group with it, reported as the row.
    QTest::mouseClick(deleteButton(rowOf(model, 1, 0)), Qt::LeftButton);
    EXPECT_EQ(recorder.take(), QStringList({"Tagdelete(2)"}));
    ASSERT_EQ(model.rowCount(), 1);
    // The model is checked straight after the deletion; the bar's own groups are counted after
    // another round of events.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.groups().size(), 1);

    QFrame *remaining = rowOf(model, 0, 0);
    // The state set from outside addresses rows by id, so 1 finds the remaining row at position 0.
    // The header keeps its "0.00" fill because this group still has a row to show the selection.
    bar.setSideBarSelectState({1}, {});
    EXPECT_TRUE(remaining->styleSheet().contains("rgba(53,105,244,0.08)"));
    EXPECT_TRUE(groupOf(model, 0)->headerFrame()->styleSheet().contains("0.00"));
    bar.setSideBarSelectState({}, {});
    EXPECT_TRUE(remaining->styleSheet().contains("transparent"));
    // Setting the state from outside must not send signals back, or a page that answers select by
    // setting the state would hear its own change.
    EXPECT_TRUE(recorder.take().isEmpty());
}

TEST(TagSideBar, AHeaderShowsOutsideSelectionOnlyWithoutRowsAndFillsNeverPileUp)
{
    QStandardItemModel model;
    model.appendRow(group("信号灯", {2}));
    model.appendRow(group("", {5}));
    MarkSideBar bar;
    bar.initSideBarItems(&model, -1);
    bar.setSideBarSelectState({2}, {});
    EXPECT_TRUE(groupOf(model, 0)->headerFrame()->styleSheet().contains("rgba(53,105,244,0.08)"));
    // A group may have no header at all, so callers of headerFrame() have to expect null.
    EXPECT_EQ(groupOf(model, 1)->headerFrame(), nullptr);

    // A null model leaves the present groups alone, whereas a model without rows, as below, clears
    // the bar.
    bar.initSideBarItems(nullptr, -1);
    EXPECT_EQ(bar.groups().size(), 2);
    QStandardItemModel empty;
    bar.initSideBarItems(&empty, -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.groups().size(), 0);
    // One layout item that is not a group stays behind. A higher count would mean that each fill
    // leaves something in the layout.
    EXPECT_EQ(bar.findChild<QVBoxLayout *>("vboxlayout")->count(), 1);
}

namespace {

// What a user can see of a bar: per group in list order, each widget's
// class, name, visibility, style, text and tool tip, and the grabbed pixels.
struct BarLook
{
    // One "class|name|visibility|style|text|tool tip" string for each widget, in an order that two
    // bars must share to compare equal.
    QStringList widgets;
    QImage pixels;
};

// Takes the look after a few rounds of events, since showing and laying out can post further
// events that one round would not finish.
BarLook lookOf(MarkSideBar &bar)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    BarLook look;
    auto *rows = bar.findChild<QVBoxLayout *>("vboxlayout");
    for (int i = 0; i < rows->count(); ++i) {
        // Layout items without a widget give null here and are skipped.
        QWidget *group = rows->itemAt(i)->widget();
        if (!group)
            continue;
        // The group itself comes first, then its descendants at every depth.
        QList<QWidget *> widgets{group};
        widgets += group->findChildren<QWidget *>();
        for (QWidget *w : widgets) {
            // Only labels have a text to record; other widgets leave that field empty, which keeps
            // the fields in the same places.
            const auto *label = qobject_cast<QLabel *>(w);
            look.widgets << QStringList{w->metaObject()->className(), w->objectName(),
                                        w->isHidden() ? "hidden" : "shown", w->styleSheet(),
                                        label ? label->text() : QString(), w->toolTip()}
                                .join('|');
        }
    }
    look.pixels = bar.grab().toImage();
    return look;
}

// Refills the model with equal groups and hands out ids in sequence. With firstId 100 and two rows
// each, the first group gets 100 and 101 and the next 102 and 103. With no rows each group takes
// one id for itself, so two groups from 7 get 7 and 8.
void fillTitled(QStandardItemModel &model, const QStringList &titles, int rowsEach, const QString &confidence,
                int firstId)
{
    model.clear();
    int id = firstId;
    for (const QString &title : titles) {
        QStandardItem *item = group(title, {}, confidence);
        QList<int> ids;
        for (int r = 0; r < rowsEach; ++r) {
            addChild(item, {title + QString::number(r), "属性:一个很长很长很长很长很长很长很长的值"}, id);
            ids << id++;
        }
        if (ids.isEmpty())
            ids << id++;
        // Replaces the empty list given to group(), since the ids are known only once the rows
        // have been numbered.
        item->setData(QVariant::fromValue(ids), SideBarIdRole);
        model.appendRow(item);
    }
}

} // namespace

// Stepping to the next picture refills the bar: the groups already built
// show the new ones where they are made alike, and the bar then looks, and
// answers the pointer, exactly as one built anew for the new picture.
TEST(TagSideBar, ARefilledBarLooksAndAnswersAsOneBuiltAnew)
{
    struct Case
    {
        const char *step;
        QStringList before;
        int rowsBefore;
        QStringList after;
        int rowsAfter;
        QString confidence;
        // Whether the first group's widget must survive the refill. In these cases a change in the
        // number of groups does not prevent that, but another row count does.
        bool reused;
    };
    const QStringList three{"行人", "车辆", "信号灯"};
    const QStringList other{"自行车", "一个很长很长很长很长很长很长的标签名", "狗"};
    const Case cases[] = {
        {"same make-up, new texts", three, 1, other, 1, QString(), true},
        {"groups without rows", three, 0, other, 0, QString(), true},
        {"with confidence", three, 1, other, 1, QStringLiteral("87%"), true},
        {"fewer groups", three, 1, {"狗"}, 1, QString(), true},
        {"more groups", {"狗"}, 1, three + other, 1, QString(), true},
        {"another row count", three, 1, other, 2, QString(), false},
    };
    for (const Case &c : cases) {
        // Each case runs with four histories, because hover or selection left on a reused widget
        // would only show after an interaction.
        for (int interaction = 0; interaction < 4; ++interaction) {
            SCOPED_TRACE(std::string(c.step) + " / interaction " + std::to_string(interaction));
            QStandardItemModel oldModel;
            fillTitled(oldModel, c.before, c.rowsBefore, c.confidence, 0);
            MarkSideBar bar;
            bar.resize(300, 700);
            bar.initSideBarItems(&oldModel, -1);
            bar.show();
            QCoreApplication::processEvents();
            // Kept only to compare the address after the refill; the widget may be gone by then,
            // so it must not be used.
            MarkSiderSubctrl *firstBefore = groupOf(oldModel, 0);
            // What happened on the old picture: nothing; a row selected and
            // a header hovered (the pointer then went on to the picture);
            // the selection cleared, and cleared again after the refill (as
            // the marking page does) or not.
            if (interaction == 1) {
                if (c.rowsBefore > 0)
                    QTest::mousePress(rowOf(oldModel, 0, 0), Qt::LeftButton);
                send(groupOf(oldModel, 0)->headerFrame(), QEvent::Enter);
                send(groupOf(oldModel, 0)->headerFrame(), QEvent::Leave);
            } else if (interaction >= 2) {
                bar.setSideBarSelectState({}, {});
            }
            QCoreApplication::processEvents();

            QStandardItemModel newModel;
            // New ids start at 100 and the old ones at 0, so an old id kept by a reused group
            // would show up in the signals below.
            fillTitled(newModel, c.after, c.rowsAfter, c.confidence, 100);
            bar.initSideBarItems(&newModel, -1);
            EXPECT_EQ(groupOf(newModel, 0) == firstBefore, c.reused);
            // The second bar needs a model of its own, since a model carries the widgets of the
            // bar it filled.
            QStandardItemModel freshModel;
            fillTitled(freshModel, c.after, c.rowsAfter, c.confidence, 100);
            MarkSideBar fresh;
            fresh.resize(300, 700);
            fresh.initSideBarItems(&freshModel, -1);
            fresh.show();
            if (interaction == 2) {
                // The marking page clears the selection after every fill.
                bar.setSideBarSelectState({}, {});
                fresh.setSideBarSelectState({}, {});
            }
            ASSERT_EQ(bar.groups().size(), c.after.size());
            const BarLook refilled = lookOf(bar);
            const BarLook built = lookOf(fresh);
            // Compared as text, one widget to a line, so that a failure shows which widget
            // differs; the pixel check only says that something does.
            EXPECT_EQ(refilled.widgets.join('\n').toStdString(), built.widgets.join('\n').toStdString());
            EXPECT_TRUE(refilled.pixels == built.pixels);

            // Connected only now, so signals from the fill and the earlier interaction stay out of
            // the log.
            Recorder recorder(bar);
            const int last = c.after.size() - 1;
            if (c.rowsAfter > 0) {
                // Uses the last group, whose ids depend on correct counting through the groups
                // before it. For three groups of two rows from 100 it holds 104 and 105: the row
                // press gives "select[104][]" and the header press "select[104,105][]".
                QTest::mousePress(rowOf(newModel, last, 0), Qt::LeftButton);
                const int id = newModel.index(0, 0, newModel.index(last, 0)).data(SideBarIdRole).toInt();
                EXPECT_EQ(recorder.take(), QStringList({QString("select[%1][]").arg(id)}));
            }
            QTest::mousePress(groupOf(newModel, last)->headerFrame(), Qt::LeftButton);
            QStringList ids;
            for (int id : newModel.index(last, 0).data(SideBarIdRole).value<QList<int>>())
                ids << QString::number(id);
            EXPECT_EQ(recorder.take(), QStringList({"select[" + ids.join(',') + "][]"}));
        }
    }
}

// A group built anew under a resting pointer is entered when it shows; a
// refilled one under the pointer is entered again, for its new IDs.
TEST(TagSideBar, ARefilledGroupUnderThePointerIsHoveredForItsNewIds)
{
    QStandardItemModel oldModel;
    fillTitled(oldModel, {"行人", "车辆"}, 0, QString(), 0);
    MarkSideBar bar;
    bar.initSideBarItems(&oldModel, -1);
    bar.show();
    QFrame *header = groupOf(oldModel, 1)->headerFrame();
    send(header, QEvent::Enter);
    Recorder recorder(bar);
    // Drains whatever is still pending from the first fill and the Enter, so that the next take
    // shows the refill alone.
    recorder.take();

    QStandardItemModel newModel;
    fillTitled(newModel, {"狗", "猫"}, 0, QString(), 7);
    bar.initSideBarItems(&newModel, -1);
    // The same frame must be reused, otherwise the hover expected below would not be that of a
    // refilled group.
    ASSERT_EQ(groupOf(newModel, 1)->headerFrame(), header);
    EXPECT_TRUE(header->styleSheet().contains("rgba(0,0,0,0.04)"));
    // Ids start at 7, so the second group has 8. The signal comes without a new Enter from the
    // test: the refill itself has to report the hover again.
    EXPECT_EQ(recorder.take(), QStringList({"select[][8]"}));
    EXPECT_FALSE(groupOf(newModel, 0)->headerFrame()->styleSheet().contains("0.04"));
}
