#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Test media are made with the ffmpeg program into the test's temporary folder.
namespace TestMedia {

// Runs ffmpeg with a lavfi test source (e.g. "testsrc=size=640x360:rate=25")
// and the given output arguments; empty on success, else ffmpeg's message.
QString make(const QStringList &inputs, const QStringList &outputArgs, const QString &path);

// The two-second 640×360 H.264 clip with AAC sound that most tests use:
// 25 frames per second, a key frame every second, no B-frames.
QString makeStandardClip(const QString &path);

QByteArray readFile(const QString &path);

} // namespace TestMedia
