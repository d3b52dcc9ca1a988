/*
 * Runs two threads against one drawing window: a player thread hands over 1000 solid frames while
 * the test's own thread presses, drags, repaints and releases over a selected rectangle. The
 * manager and the done flag are what the two share. The end state is read after the join, when
 * just one thread is left.
 */
#include "CBaseShape.h"
#include "DrawWindowWidget.h"
#include "QtPrinters.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The player hands frames over from its own thread while the person paints
// and drags on the widget's thread.
TEST(DrawWindowThreads, FramesFromThePlayersThreadWhileAShapeIsDragged)
{
    DrawWindowWidget widget(QSize(320, 240));
    CShapeManager& manager = widget.manager;
    ShowFrame(manager, 320, 240, 9);
    MRK_SHAPE_INFO rect = MakeRecord(1, MRK_SHAPE_RECT, {{0.2f, 0.2f}, {0.4f, 0.4f}});
    rect.selected = 1;
    const QList<MRK_SHAPE_INFO*> records{&rect};
    ASSERT_EQ(manager.SetFrameShapesInfo(9, &records), 0);

    std::atomic<bool> done{false};
    std::thread player([&manager, &done]() {
        std::vector<QRgb> pixels(320 * 240);
        for (int i = 0; i < 1000; ++i) {
            std::fill(pixels.begin(), pixels.end(), qRgb(i % 256, 0, 0));
            manager.SetRGBData(reinterpret_cast<unsigned char*>(pixels.data()), 320, 240, 9);
        }
        done = true;
    });
    int drags = 0;
    // Dragging lasts as long as frames arrive, and for at least three rounds if the player
    // finishes first, so both drag directions get used.
    while (!done || drags < 3) {
        // The rectangle covers x 64 to 128 and y 48 to 96 in the 320x240 widget, so the press
        // lands in its middle.
        const QPoint from(95, 72);
        QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 5; ++step) {
            const QPoint to = from + QPoint(step * (drags % 2 ? -2 : 2), step);
            QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(to), Qt::NoButton, Qt::LeftButton,
                Qt::NoModifier);
            QCoreApplication::sendEvent(&widget, &move);
            widget.grab();
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, from);
        ++drags;
    }
    player.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.Shapes().size(), 1);
    EXPECT_EQ(manager.GetShownFrameNo(), 9u);
    EXPECT_EQ(qRed(manager.GetPicture().pixel(0, 0)), 999 % 256);
}
