#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    // Test discovery runs the binary outside ctest's environment too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As in the client: the chart plug-in's web engine needs shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    std::unique_ptr<QApplication> app;
    {
#if defined(__SANITIZE_ADDRESS__)
        // Qt 5.15's offscreen platform plugin never frees the screen objects
        // it makes while the application object starts; no test can.
        __lsan::ScopedDisabler platformStartUp;
#endif
        app = std::make_unique<QApplication>(argc, argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Qt starts some animations without an owner (a line edit's clear-button
    // fade, 160 ms) and frees them on later turns of the event loop: once
    // their widget is gone, the next tick stops them and they delete
    // themselves. A test that ends right after destroying such a widget
    // leaves them to a loop that never turns again; give them their turns,
    // so that the leak check at exit reports only blocks nothing would free.
    // Only leak-checking builds need it; the others end at once.
#if defined(__SANITIZE_ADDRESS__)
    QTest::qWait(250);
#endif
    return result;
}
