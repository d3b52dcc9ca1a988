// The core serves a GUI but must not depend on one: with the core loaded
// (and this test program is nothing but the core and its test helpers), no
// Qt GUI or widgets library is mapped into the process.

#include "TalveroCore.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(FacadeLinkage, NoGuiOrWidgetsLibraryIsLoadedWithTheCore)
{
    TalveroCore core;  // the core library is in use
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray mapped = maps.readAll();

    ASSERT_TRUE(mapped.contains("libTalveroCore")) << "the check must see the core itself";
    EXPECT_FALSE(mapped.contains("libQt5Widgets"));
    EXPECT_FALSE(mapped.contains("libQt5Gui"));
}
