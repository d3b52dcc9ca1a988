#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace {

// Mesa's GL driver, which Qt loads for its shared GL context on an X
// display (the chart tests' web engine), keeps blocks for its whole life in
// its own globals and is unloaded, without freeing them, when the
// application closes its X connection. The leak check at exit would then
// see those blocks unreachable, with an allocation stack in a library no
// longer mapped, which no suppression can name. Keeping the drivers loaded
// to the end keeps their globals, and the blocks they hold, in sight.
void keepGlDriversLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            const std::string suffix = "_dri.so";
            if (name.find("/dri/") != std::string::npos && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            return 0;
        },
        &drivers);
    // Outside the walk, which holds the loader's list: each driver already
    // loaded gets a reference that is never given back and may never go.
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace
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
    keepGlDriversLoaded();
#endif
    return result;
}
