/*
 * Checks a MarkSideBar from the outside: how its options change the widgets it builds, which
 * signals follow from pointer events, and how deletions and outside selection affect it. Each test
 * fills a QStandardItemModel, gives it to the bar and then finds the built widgets through the
 * model's SideBarWidgetRole. Signals are collected as strings by Recorder and taken after each
 * step, so the expected values depend on the order of the steps. The colours looked for in style
 * sheets stand for the selected and the plain state.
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

// Stores the group's ids as a QList<int>; readers must ask for the same type. An empty confidence
// leaves its role unset, so the bar sees no value instead of an empty one.
QStandardItem *group(const QString &title, const QList<int> &ids, const QString &confidence = QString())
{
    auto *item = new QStandardItem(title);
    item->setData(QVariant::fromValue(ids), SideBarIdRole);
    if (!confidence.isEmpty())
        item->setData(confidence, SideBarConfidenceRole);
    return item;
}

// A child carries one int id and a list of text lines, and no text of its own. The parent item
// takes ownership.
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

// Collects the bar's signals in the order they arrive. For select and hover the first bracket
// holds the selected ids and the second the hovered ones, as in "hover[][1]".
struct Recorder
{
    explicit Recorder(MarkSideBar &bar)
    {
        auto vec = [](const QVector<int> &v) {
            QStringList parts;
            for (int i : v)
                parts << QString::number(i);
            return "[" + parts.join(',') + "]";
        };
        // The connections write through this, so the Recorder must not be copied or moved while
        // the bar can still send signals.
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
    // Returns what was logged since the previous call and starts afresh; a step whose signals are
    // not taken would spoil the next comparison.
    QStringList take()
    {
        // Lets signals that wait in the event loop arrive before the log is read.
        QCoreApplication::processEvents();
        QStringList out = log;
        log.clear();
        return out;
    }
    mutable QStringList log;
};

// Valid only after initSideBarItems has stored the widgets in this model; otherwise the result is
// null.
MarkSiderSubctrl *groupOf(const QStandardItemModel &model, int row)
{
    return model.index(row, 0).data(SideBarWidgetRole).value<MarkSiderSubctrl *>();
}

// Takes positions, not ids: the group's row in the model, then the child's row below it.
QFrame *rowOf(const QStandardItemModel &model, int row, int child)
{
    return model.index(child, 0, model.index(row, 0)).data(SideBarWidgetRole).value<QFrame *>();
}

// sendEvent returns after the target has handled the event, so widget state can be checked on the
// next line.
void send(QObject *target, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(target, &event);
}

// The search goes through all descendants and gives the first match, so the owner should be a
// single row or header.
QPushButton *deleteButton(QWidget *owner)
{
    return owner->findChild<QPushButton *>("delBtn");
}

} // namespace

// Goes through hover, press, Ctrl press and header press on the same bar for each set of options.
// The steps share one selection and cannot be reordered without changing the expected ids.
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
        EXPECT_EQ(people->findChild<Lumafold::CLabel *>("m_flexibleLabel")->styleSheet().contains("_f.svg"), c.style != 0);

        QFrame *second = rowOf(model, 0, 1);
        const QList<AILabel *> lines = second->findChildren<AILabel *>("childNameLabel");
        ASSERT_EQ(lines.size(), 2);
        for (AILabel *line : lines) {
            // -1 stands for the default minimum width of 67; the case with 120 must get exactly
            // 120.
            EXPECT_EQ(line->minimumWidth(), c.minWidth == -1 ? 67 : c.minWidth);
            EXPECT_EQ(line->height(), 20);
            EXPECT_EQ(line->styleSheet().contains("255,255,255"), c.style != 0);
        }
        // The row has two text lines and each brings its own confidence label, hence 2 with a
        // confidence and 0 without.
        EXPECT_EQ(second->findChildren<AILabel *>("childconfidenceLabelLabel").size(), c.confidence.isEmpty() ? 0 : 2);
        // Only a group without rows shows its confidence beside the title.
        bool headerConfidence = false;
        // The label is recognised by text and size together, since text alone would match other
        // empty labels when no confidence is given.
        for (AILabel *label : lights->headerFrame()->findChildren<AILabel *>())
            headerConfidence |= label->fullText() == c.confidence && label->size() == QSize(65, 24);
        EXPECT_EQ(headerConfidence, !c.confidence.isEmpty());
        for (AILabel *label : people->headerFrame()->findChildren<AILabel *>())
            EXPECT_NE(label->fullText(), c.confidence.isEmpty() ? QString("-") : c.confidence);

        send(second, QEvent::Enter);
        EXPECT_EQ(deleteButton(second)->isHidden(), c.deleteDisabled);
        EXPECT_EQ(recorder.take(), QStringList({"hover[][1]"}));
        send(second, QEvent::Leave);
        EXPECT_TRUE(deleteButton(second)->isHidden());
        EXPECT_EQ(recorder.take(), QStringList({"leave"}));

        QTest::mousePress(second, Qt::LeftButton);
        EXPECT_EQ(recorder.take(), QStringList({"select[1][]"}));
        EXPECT_TRUE(second->styleSheet().contains("rgba(53,105,244,0.08)"));
        // With Ctrl held the earlier row stays selected, so ids 1 and 2 are reported together
        // although they belong to different groups.
        QTest::mousePress(rowOf(model, 1, 0), Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(recorder.take(), QStringList({"select[1,2][]"}));
        EXPECT_TRUE(second->styleSheet().contains("rgba(53,105,244,0.08)"));

        // Without Ctrl the header's ids [0,1] replace [1,2], and both rows go back to transparent:
        // the selection is now the group's, not the rows'.
        QTest::mousePress(people->headerFrame(), Qt::LeftButton);
        EXPECT_EQ(recorder.take(), QStringList({"select[0,1][]"}));
        EXPECT_TRUE(second->styleSheet().contains("transparent"));
        EXPECT_TRUE(rowOf(model, 1, 0)->styleSheet().contains("transparent"));
        // A hovered header comes through select with its ids in the second list, while a hovered
        // row came through hover above.
        send(lights->headerFrame(), QEvent::Enter);
        EXPECT_EQ(recorder.take(), QStringList({"select[][3]"}));
    }
}

// Covers the three ways a deletion ends: the group keeps other rows, a group without rows goes, or
// a group goes along with its last row. Positions change after each one, but ids do not.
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
    // The row that was second is now first and still has id 1.
    EXPECT_EQ(model.index(0, 0, model.index(0, 0)).data(SideBarIdRole).toInt(), 1);

    QTest::mouseClick(deleteButton(groupOf(model, 2)->headerFrame()), Qt::LeftButton);
    EXPECT_EQ(recorder.take(), QStringList({"rootTagDelete[3]"}));
    EXPECT_EQ(model.rowCount(), 2);

    // The only row of a group takes the group with it, reported as the row.
    QTest::mouseClick(deleteButton(rowOf(model, 1, 0)), Qt::LeftButton);
    EXPECT_EQ(recorder.take(), QStringList({"Tagdelete(2)"}));
    ASSERT_EQ(model.rowCount(), 1);
    // Gives the bar another round of events before its groups are counted; the model was already
    // right before that.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.groups().size(), 1);

    QFrame *remaining = rowOf(model, 0, 0);
    // Selecting by id must still work after the deletions. Only the row is filled; its header
    // stays at "0.00".
    bar.setSideBarSelectState({1}, {});
    EXPECT_TRUE(remaining->styleSheet().contains("rgba(53,105,244,0.08)"));
    EXPECT_TRUE(groupOf(model, 0)->headerFrame()->styleSheet().contains("0.00"));
    bar.setSideBarSelectState({}, {});
    EXPECT_TRUE(remaining->styleSheet().contains("transparent"));
    // Neither of the two calls above may be echoed as a signal.
    EXPECT_TRUE(recorder.take().isEmpty());
}

// A group without rows has only its header to show a selection on, so there the header takes the
// fill that a row would otherwise get.
TEST(TagSideBar, AHeaderShowsOutsideSelectionOnlyWithoutRowsAndFillsNeverPileUp)
{
    QStandardItemModel model;
    model.appendRow(group("信号灯", {2}));
    model.appendRow(group("", {5}));
    MarkSideBar bar;
    bar.initSideBarItems(&model, -1);
    bar.setSideBarSelectState({2}, {});
    EXPECT_TRUE(groupOf(model, 0)->headerFrame()->styleSheet().contains("rgba(53,105,244,0.08)"));
    EXPECT_EQ(groupOf(model, 1)->headerFrame(), nullptr);

    // Null is ignored and both groups stay; only a real model, even an empty one, replaces the
    // content.
    bar.initSideBarItems(nullptr, -1);
    EXPECT_EQ(bar.groups().size(), 2);
    QStandardItemModel empty;
    bar.initSideBarItems(&empty, -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.groups().size(), 0);
    // After clearing, the layout is back to its single item that is not a group, so repeated fills
    // do not add to it.
    EXPECT_EQ(bar.findChild<QVBoxLayout *>("vboxlayout")->count(), 1);
}
