#pragma once

// Waiting for asynchronous Qt state inside GoogleTest.
//
// QtTest's QTRY_* / QVERIFY / QCOMPARE only `return` from the test body on
// failure, which GoogleTest counts as a pass. These macros spin the event loop
// like QTRY_* and fail the test through GoogleTest when the time runs out.

#include <QTest>

#include <gtest/gtest.h>

#include "TimeScale.h"

#define TALVERO_WAIT_TRUE(cond, timeoutMs) \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return static_cast<bool>(cond); }, (timeoutMs) * kTalveroTimeScale)) \
        << "timed out after " << (timeoutMs) * kTalveroTimeScale << " ms waiting for: " #cond

#define TALVERO_WAIT_EQ(actual, expected, timeoutMs) \
    do { \
        static_cast<void>( \
            QTest::qWaitFor([&]() { return (actual) == (expected); }, (timeoutMs) * kTalveroTimeScale)); \
        ASSERT_EQ((actual), (expected)) << "after waiting " << (timeoutMs) * kTalveroTimeScale << " ms"; \
    } while (false)
