// The precompiled header of the suite's larger targets (see talvero_pch in
// Talvero.cmake). It holds only standard and Qt headers, chosen by the Qt
// modules a target links (their QT_*_LIB definitions come with the link), so
// one header serves the core libraries, the widget libraries and the tests.
// Project headers stay out: they change often, and every change would rebuild
// the whole target.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#if defined(QT_CORE_LIB)
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QVector>
#endif

#if defined(QT_GUI_LIB)
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#endif

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#endif

#if defined(QT_TESTLIB_LIB)
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#endif

#if defined(TALVERO_PCH_GTEST)
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
