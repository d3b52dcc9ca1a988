/*
 * Gives the window tests a ready widget and a record of its shape-changed callbacks. The
 * constructor shows the frame and registers Reports::Collect with the address of the reports
 * member, so the callbacks raised by the mouse helpers end up in reports.all, where the tests read
 * them. Tests clear that list themselves when they want to look at one step alone.
 */
#pragma once

// A 400 x 400 drawing window showing frame 7 (a 400 x 400 picture) that
// collects every shape-changed report, with mouse helpers.

#include "CBaseShape.h"
#include "DrawWindowWidget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace drawwindow {

// What each shape-changed callback reported.
struct Report
{
    unsigned long long frameNo = 0;
    int shapeId = 0;
    int state = 0;
    int shapeType = 0;
    QVector<MRK_NORM_POINT> points;
};

struct Reports
{
    std::vector<Report> all;

    static void Collect(unsigned long long frameNo, const QList<MRK_SHAPE_INFO*>* shapes, unsigned long long user)
    {
        // The callback's user value carries the address of the Reports object as an integer.
        auto* self = reinterpret_cast<Reports*>(user);
        for (const MRK_SHAPE_INFO* info : *shapes) {
            // Records in the idle state are skipped, so the list holds changes and not the
            // untouched shapes passed with them.
            if (info->state != MRK_STATE_IDLE)
                self->all.push_back(Report{frameNo, info->shapeId, info->state, info->shapeType, info->points});
        }
    }
    std::vector<int> States() const
    {
        std::vector<int> states;
        for (const Report& r : all)
            states.push_back(r.state);
        return states;
    }
};

class DrawWindowTest : public ::testing::Test
{
protected:
    DrawWindowTest()
        : widget(QSize(400, 400))
    {
        ShowFrame(manager(), 400, 400, 7);
        manager().SetNotifyShapeChangeCb(&Reports::Collect, reinterpret_cast<unsigned long long>(&reports));
    }

    CShapeManager& manager() { return widget.manager; }

    // Works on its own copy of the records, so the pointers are good for the duration of the call
    // and the caller's records stay unchanged.
    void Load(QList<MRK_SHAPE_INFO> records)
    {
        QList<MRK_SHAPE_INFO*> pointers;
        for (MRK_SHAPE_INFO& r : records)
            pointers.append(&r);
        ASSERT_EQ(manager().SetFrameShapesInfo(7, &pointers), 0);
    }

    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&widget, button, Qt::NoModifier, at);
    }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(&widget, button, Qt::NoModifier, at);
    }
    void Move(QPoint to, Qt::MouseButtons held = Qt::LeftButton)
    {
        // A move changes no button, so that argument is NoButton, while the held buttons tell a
        // drag from a hover.
        QMouseEvent event(QEvent::MouseMove, QPointF(to), QPointF(widget.mapToGlobal(to)), Qt::NoButton, held,
            Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(at, button);
        Release(at, button);
    }

    DrawWindowWidget widget;
    Reports reports;
};

inline MRK_NORM_POINT N(float x, float y)
{
    return MRK_NORM_POINT{x, y};
}

} // namespace drawwindow
