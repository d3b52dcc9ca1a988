// The target table: whole lists, single changes, the current target,
// deletions and clicks, as the canvas drives them.
#include "TargetInfoList.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sets four fields; the others keep the values a default TargetInfo starts with.
TargetInfo row(int id, int width, int height, const QString &classText)
{
    TargetInfo info;
    info.targetID = id;
    info.width = width;
    info.height = height;
    info.classText = classText;
    return info;
}

// Files each row under its target ID, so a test may name the rows in any order. The default
// current ID of -1 means that no target is current.
TargetListInfoPtr list(std::initializer_list<TargetInfo> rows, int current = -1)
{
    auto made = TargetListInfoPtr::create();
    for (const TargetInfo &info : rows)
        made->targets.insert(info.targetID, info);
    made->currentTargetID = current;
    return made;
}

// Makes a fresh copy for each call, so the panel never shares an object with the test's own row.
TargetInfoPtr change(const TargetInfo &info)
{
    return TargetInfoPtr::create(info);
}

class TargetTable : public ::testing::Test
{
protected:
    // Widgets are found by object name, so renaming one in the panel breaks these lookups. The
    // label helper uses its result at once and therefore needs a name that exists.
    QTableWidget *table() const { return panel.findChild<QTableWidget *>(QStringLiteral("m_pTargetsInfoTable")); }
    QString label(const char *name) const { return panel.findChild<QLabel *>(QString::fromLatin1(name))->text(); }
    // Joins each row as "id|class|size" in table order, so one comparison checks the row count,
    // the order and the cell texts together. Each row must have an item in its three columns.
    QStringList rows() const
    {
        QStringList texts;
        for (int r = 0; r < table()->rowCount(); ++r)
            texts << table()->item(r, 0)->text() + QLatin1Char('|') + table()->item(r, 1)->text() + QLatin1Char('|')
                         + table()->item(r, 2)->text();
        return texts;
    }
    // Takes the row of the first selected item, or -1 when nothing is selected.
    int selectedRow() const
    {
        const QList<QTableWidgetItem *> selected = table()->selectedItems();
        return selected.isEmpty() ? -1 : selected.first()->row();
    }

    TargetInfoList panel;
};

// The pool counts follow from three cells a row: going from three rows to one frees 2 * 3 = 6
// cells, and growing to two rows takes 3 of them back, which leaves 3.
TEST_F(TargetTable, WholeListsFillRowsInAscendingOrderAndRecycleCells)
{
    ASSERT_NE(nullptr, table());
    EXPECT_EQ(QStringLiteral("序号"), table()->horizontalHeaderItem(0)->text());
    EXPECT_EQ(QStringLiteral("大小"), table()->horizontalHeaderItem(2)->text());

    // The IDs come unsorted, and 12 shows that they are ordered as numbers: sorted as text it
    // would stand before 3.
    panel.On_UpdateTargetInfoList(list({row(7, 5, 6, QStringLiteral("bus")), row(3, 120, 80, QStringLiteral("汽车")),
                                        row(12, 1, 2, QStringLiteral("人"))},
                                       3));
    EXPECT_EQ(QStringList({QStringLiteral("3|汽车|120*80"), QStringLiteral("7|bus|5*6"), QStringLiteral("12|人|1*2")}), rows());
    EXPECT_EQ(QStringLiteral("3"), label("m_pIDLabel"));
    // The label writes the size with spaces around the star, the table cell without.
    EXPECT_EQ(QStringLiteral("120 * 80"), label("m_pRectLabel"));
    EXPECT_EQ(QStringLiteral("汽车"), label("m_pTypeLabel"));
    EXPECT_EQ(0, selectedRow());

    // Fewer targets: the surplus rows go from the bottom, their cells to the pool.
    panel.On_UpdateTargetInfoList(list({row(9, 10, 10, QStringLiteral("a"))}, 9));
    EXPECT_EQ(QStringList({QStringLiteral("9|a|10*10")}), rows());
    EXPECT_EQ(6, panel.PooledCellCount());
    // More again: pooled cells come back first.
    panel.On_UpdateTargetInfoList(list({row(1, 1, 1, QStringLiteral("x")), row(2, 2, 2, QStringLiteral("y"))}));
    EXPECT_EQ(3, panel.PooledCellCount());
    EXPECT_EQ(2, rows().size());
    // A current ID of -1 empties the labels, the selection stays.
    EXPECT_TRUE(label("m_pIDLabel").isEmpty());

    // A null list empties the table, the labels and the held list.
    panel.On_SetCurTarget(2);
    EXPECT_EQ(QStringLiteral("2"), label("m_pIDLabel"));
    panel.On_UpdateTargetInfoList(nullptr);
    EXPECT_EQ(0, table()->rowCount());
    EXPECT_TRUE(label("m_pIDLabel").isEmpty());
    EXPECT_TRUE(label("m_pRectLabel").isEmpty());
    EXPECT_TRUE(label("m_pTypeLabel").isEmpty());
    EXPECT_TRUE(panel.HeldList().isNull());
}

// The second argument picks the cell: 0 writes the size, 1 the class text. Either way the target
// becomes current, which the labels and the selected row show.
TEST_F(TargetTable, SingleChangesTouchOnlyTheirCell)
{
    panel.On_UpdateTargetInfoList(list({row(3, 120, 80, QStringLiteral("car")), row(5, 4, 4, QStringLiteral("bus"))}));

    // The class text of a size change must not reach the table, hence the marker word that appears
    // in no expected row.
    panel.On_UpdateTargetInfoItem(change(row(5, 30, 20, QStringLiteral("ignored"))), 0);
    EXPECT_EQ(QStringList({QStringLiteral("3|car|120*80"), QStringLiteral("5|bus|30*20")}), rows());
    EXPECT_EQ(QStringLiteral("30 * 20"), label("m_pRectLabel"));
    EXPECT_EQ(1, selectedRow());

    panel.On_UpdateTargetInfoItem(change(row(3, 999, 999, QStringLiteral("truck"))), 1);
    EXPECT_EQ(QStringList({QStringLiteral("3|truck|120*80"), QStringLiteral("5|bus|30*20")}), rows());
    EXPECT_EQ(QStringLiteral("truck"), label("m_pTypeLabel"));
    // The label shows the size the list holds for target 3, not the 999 * 999 that came with the
    // class change.
    EXPECT_EQ(QStringLiteral("120 * 80"), label("m_pRectLabel"));

    // Another type only makes the target current.
    panel.On_UpdateTargetInfoItem(change(row(5, 1, 1, QStringLiteral("x"))), 7);
    EXPECT_EQ(QStringList({QStringLiteral("3|truck|120*80"), QStringLiteral("5|bus|30*20")}), rows());
    EXPECT_EQ(QStringLiteral("5"), label("m_pIDLabel"));

    // A target without a row is appended and made current; its row is found
    // by its ID although it stands out of order.
    panel.On_UpdateTargetInfoItem(change(row(1, 8, 9, QStringLiteral("new"))), 0);
    EXPECT_EQ(QStringLiteral("1|new|8*9"), rows().last());
    EXPECT_EQ(2, selectedRow());
    panel.On_SetCurTarget(3);
    EXPECT_EQ(0, selectedRow());
    panel.On_SetCurTarget(1);
    EXPECT_EQ(2, selectedRow());
    EXPECT_EQ(QStringLiteral("8 * 9"), label("m_pRectLabel"));
}

// Row 1 holds target 8, so a click in any of its three columns reports 8. Row -1 reports nothing,
// which leaves the count at three.
TEST_F(TargetTable, ClicksEmitTheRowsIdAndDeletionsEmptyTheLabelsOnlyAtTheEnd)
{
    panel.On_UpdateTargetInfoList(list({row(4, 1, 1, QStringLiteral("a")), row(8, 2, 2, QStringLiteral("b"))}, 8));
    QSignalSpy picked(&panel, &TargetInfoList::Sig_SetSelTarget);
    for (int column = 0; column < 3; ++column)
        panel.On_ItemClicked(1, column);
    panel.On_ItemClicked(-1, 0);
    ASSERT_EQ(3, picked.count());
    EXPECT_EQ(8, picked.at(2).at(0).toInt());

    // The real click needs a window on screen, since the cell's rectangle comes from the laid-out
    // table. That rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the table itself.
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QRect cell = table()->visualItemRect(table()->item(0, 1));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(4, picked.count());
    EXPECT_EQ(4, picked.last().at(0).toInt());

    // Target 8 is current, so removing 4 leaves the labels alone. The unknown ID 99 changes
    // nothing, and removing the last row empties the ID label.
    panel.On_DelCurTarget(4);
    EXPECT_EQ(QStringList({QStringLiteral("8|b|2*2")}), rows());
    EXPECT_EQ(QStringLiteral("8"), label("m_pIDLabel"));
    EXPECT_FALSE(panel.HeldList()->targets.contains(4));
    panel.On_DelCurTarget(99);
    EXPECT_EQ(1, rows().size());
    panel.On_DelCurTarget(8);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(label("m_pIDLabel").isEmpty());
}

// A queued call stores a copy of its argument, for which Qt must know the type by its registered
// name; without that the call never arrives.
TEST_F(TargetTable, QueuedListsArriveThroughTheRegisteredType)
{
    QMetaObject::invokeMethod(&panel, "On_UpdateTargetInfoList", Qt::QueuedConnection,
                              Q_ARG(TargetListInfoPtr, list({row(2, 3, 4, QStringLiteral("c"))}, 2)));
    // Runs the event loop until the row appears, for two seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([this] { return table()->rowCount() == 1; }, 2000));
    EXPECT_EQ(QStringLiteral("3 * 4"), label("m_pRectLabel"));
}

} // namespace
