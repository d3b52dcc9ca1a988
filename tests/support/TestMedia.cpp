/*
 * Builds test clips by running ffmpeg on generated sources, blocking until it ends, and reads
 * files back as bytes.
 */
#include "TestMedia.h"

#include <QFile>
#include <QProcess>

QString TestMedia::make(const QStringList &inputs, const QStringList &outputArgs, const QString &path)
{
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    for (const QString &input : inputs)
        args << "-f" << "lavfi" << "-i" << input;
    args << outputArgs << path;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", args);
    // Also false when ffmpeg cannot be started. After kill(), the second wait lets the process end
    // before its QProcess is destroyed.
    if (!ffmpeg.waitForFinished(30000)) {
        ffmpeg.kill();
        ffmpeg.waitForFinished();
        return "ffmpeg did not finish";
    }
    // The appended exit code keeps the failure text non-empty even if ffmpeg printed nothing.
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QString::fromLocal8Bit(ffmpeg.readAllStandardError()) + " (exit " + QString::number(ffmpeg.exitCode()) + ")";
    return {};
}

QString TestMedia::makeStandardClip(const QString &path)
{
    // Both sources are endless, so "-t 2" sets the length: 2 * 25 = 50 frames.
    return make({"testsrc=size=640x360:rate=25", "sine=frequency=440:sample_rate=32000"},
                {"-t", "2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0", "-pix_fmt", "yuv420p",
                 "-c:a", "aac", "-ac", "1", "-shortest"},
                path);
}

QByteArray TestMedia::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
