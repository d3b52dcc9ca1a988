/*
 * Converts one check video with an external program and collects what the run leaves behind: the
 * cover picture and the frame rate. fromConfiguration() supplies program, folder and key;
 * getVideoPrama() clears old output, runs the program until an output file exists or the attempts
 * are used up, then copies the cover and has frameRateOfTotals() read the rate. The output path is
 * fixed per program folder, so runs that share a folder must not overlap.
 */
#include "CheckVideoReencoder.h"

#include "hub/ClientConstants.h"

#include "COutsideProgram.h"
#include "TalveroCore.h"
#include "Tarnet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>

namespace {

const char kCheckVideoCoreModule[] = "TalveroCore";
// Appended to the full output name, extension included, as in check_video.mp4-total.txt.
const char *const kSideFileEndings[] = {"-jpeg.jpeg", "-total.txt", "-index.txt"};
// Upper limit in bytes for what is read of the totals file; the sixth number has to lie within it.
constexpr qint64 kTotalsSizeLimit = 4096;

// The tool's output and its side files.
void removeOutput(const QString &output)
{
    QFile::remove(output);
    for (const char *ending : kSideFileEndings)
        QFile::remove(output + QLatin1String(ending));
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

CheckVideoEncoding CheckVideoEncoding::fromConfiguration()
{
    CheckVideoEncoding settings;
    settings.programFolder = QString::fromStdString(TalveroCore::programFolderPath());
    // Without the closing slash the relative paths appended later would fuse with the last folder
    // name.
    if (!settings.programFolder.endsWith(QLatin1Char('/')))
        settings.programFolder += QLatin1Char('/');
    settings.kolvexProgram = settings.programFolder + QStringLiteral("Kolvex/Kolvex");
    settings.key = TalveroCore::checkVideoKey();
    return settings;
}

QString CheckVideoEncoding::outputPath() const
{
    return programFolder + QStringLiteral("uploadPicEncode/check_video.mp4");
}

namespace CheckVideoReencoder {

std::string toLocalEncoding(std::string text)
{
    return text;
}

int frameRateOfTotals(const std::string &totals)
{
    // The rate is the sixth number: "1 2 3 4 5 25 7" gives 25. With fewer than six the default
    // stays, and a sixth field that is not a number gives 0. Exactly one blank must separate the
    // numbers, since an extra one shifts the count.
    int frameRate = CheckVideoEncoding::kDefaultFrameRate;
    std::string rest = totals;
    for (int count = 1; !rest.empty(); ++count) {
        const int number = std::atoi(rest.c_str());
        if (count == 6)
            frameRate = number;
        const size_t blank = rest.find(' ');
        rest = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
    }
    return frameRate;
}

// Returns whether the cover was copied, so a converted video without a cover also gives false.
// frameRate must not be null; it is left untouched when the run is stopped or yields no output.
bool getVideoPrama(const CheckVideoEncoding &settings, const std::string &source, const std::string &cover,
                   int *frameRate, const std::atomic<bool> *stop)
{
    const QString output = settings.outputPath();
    QDir().mkpath(QFileInfo(output).absolutePath());
    // A failed run must not pass off the previous video's cover or totals
    // as this one's.
    removeOutput(output);
    // Nor may an earlier check's file under the cover's name stand for it.
    const QString coverPath = QString::fromStdString(cover);
    // QFile::copy does not overwrite, so the copy at the end also needs this name to be free.
    QFile::remove(coverPath);
    QDir().mkpath(QFileInfo(coverPath).absolutePath());

    const QString sourcePath = QString::fromStdString(source);
    const QStringList arguments{QStringLiteral("3"), QString::fromStdString(settings.key), QStringLiteral("2"),
                                sourcePath, output};
    // The key stays out of the log.
    const QString logged = QStringLiteral("3 \"***\" 2 ") + quoted(sourcePath) + QLatin1Char(' ') + quoted(output);
    TARNET_LOG(TARNET_INFO, kModule, "视频加密命令,%s %s",
               toLocalEncoding(settings.kolvexProgram.toStdString()).c_str(),
               toLocalEncoding(logged.toStdString()).c_str());

    for (int attempt = 0; attempt < CheckVideoEncoding::kAttempts; ++attempt) {
        // Checked before each attempt and also handed to the running program's wrapper; a null
        // stop means the caller cannot cancel.
        if (stop && stop->load())
            return false;
        QString reason;
        switch (COutsideProgram::run(settings.kolvexProgram, arguments, settings.timeoutMs, &reason, stop)) {
        case COutsideProgram::Ended:
            break;
        case COutsideProgram::NotStarted:
            TARNET_LOG(TARNET_ERROR, kModule, "shell命令执行失败, %s", reason.toUtf8().constData());
            break;
        case COutsideProgram::TimedOut:
            // What a killed run left is no conversion: the attempt failed.
            TARNET_LOG(TARNET_ERROR, kModule, "Kolvex did not end in %d ms, killed", settings.timeoutMs);
            removeOutput(output);
            break;
        }
        // The output file alone decides about success; after a run that ended without one, the
        // next attempt starts.
        if (QFileInfo::exists(output))
            break;
    }
    if (!QFileInfo::exists(output)) {
        TARNET_LOG(TARNET_ERROR, kCheckVideoCoreModule, "视频加密失败");
        return false;
    }
    TARNET_LOG(TARNET_INFO, kCheckVideoCoreModule, "视频加密成功");
    const bool copied = QFile::copy(output + QStringLiteral("-jpeg.jpeg"), coverPath);

    *frameRate = CheckVideoEncoding::kDefaultFrameRate;
    QFile totals(output + QStringLiteral("-total.txt"));
    if (!totals.open(QIODevice::ReadOnly | QIODevice::Text)) {
        TARNET_LOG(TARNET_ERROR, kModule, "打开视频-total.txt文件失败");
        // Missing totals do not fail the video: the default rate set above stays and the cover
        // still decides the result.
        return copied;
    }
    *frameRate = frameRateOfTotals(totals.read(kTotalsSizeLimit).toStdString());
    return copied;
}

} // namespace CheckVideoReencoder
