// The pictures are photographs at 1920 x 1080 (OpenCV's example photographs,
// scaled up and saved as JPEG of quality 95, about half a megabyte each), as
// users upload them; random noise of that size when the examples are not
// installed.
//
// 1. Writes a detection mark file of 10,000 frames with 5 boxes each over
//    links to 20 distinct photographs, and parses it into jobs
//    with the upload parse task: once with the pictures checked on one
//    thread (the parse as it ran before, the peer of the same run), once on
//    4 threads and once on every core this process may use; prints the
//    times, the rates against the one-thread rate, the aims, and the peak
//    memory the parse added.
// 2. Checks 2,000 pictures (links to 20 distinct ones) with the upload's
//    picture check and does the same work bare, file by file in the same run:
//    reads each file and decodes it with OpenCV at the check's scale (an
//    eighth); prints both rates and their ratio (aim >= 0.8).
#include "CalibInfoFile.h"
#include "FakePlatform.h"

#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"
#include "upload/CPictureCheckAhead.h"
#include "upload/CUploadFileCheck.h"
#include "upload/ParseUploadPicTask.h"
#include "upload/UploadPicMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

const int kFrames = 10000;
const int kBoxesPerFrame = 5;
const int kDistinctFramePictures = 20;
const double kAimSeconds = 2.5;
const double kAimRateOn4 = 3.0;
const int kPictures = 2000;
const int kDistinctPictures = 20;
const double kAimShareOfBare = 0.8;
const int kPictureWidth = 1920;
const int kPictureHeight = 1080;
const char kPhotoFolder[] = "/usr/share/doc/opencv-doc/examples/data/";
const char* const kPhotos[] = {"leuvenA.jpg", "aloeR.jpg",    "leuvenB.jpg", "starry_night.jpg", "baboon.jpg",
                               "fruits.jpg",  "building.jpg", "messi5.jpg",  "ela_original.jpg", "board.jpg"};

long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// CPU time of the whole process so far, in seconds.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU time of the calling thread so far, in seconds.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The index-th distinct picture: a photograph scaled to 1080p (mirrored on
// the second round, so that no two files are alike), or noise.
bool writePicture(const std::string& path, int index)
{
    const int photos = int(sizeof kPhotos / sizeof kPhotos[0]);
    cv::Mat photo = cv::imread(std::string(kPhotoFolder) + kPhotos[index % photos], cv::IMREAD_COLOR);
    cv::Mat picture;
    if (photo.empty()) {
        picture.create(kPictureHeight, kPictureWidth, CV_8UC3);
        cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
    } else {
        cv::resize(photo, picture, cv::Size(kPictureWidth, kPictureHeight), 0, 0, cv::INTER_CUBIC);
        if ((index / photos) % 2)
            cv::flip(picture, picture, 1);
    }
    return cv::imwrite(path, picture, {cv::IMWRITE_JPEG_QUALITY, 95});
}

// Average size of the distinct pictures, in KB.
long averageKb(const std::string& prefix, int count)
{
    qint64 bytes = 0;
    for (int i = 0; i < count; ++i)
        bytes += QFile(QString::fromStdString(prefix + std::to_string(i) + ".jpg")).size();
    return long(bytes / count / 1024);
}

Brannock::clsCalibInfo markFile()
{
    Brannock::clsCalibInfo info;
    info.FormatVersion = "1.0";
    Brannock::clsVideoChannel channel;
    channel.MediaInfo.MediaType = Brannock::kMediaPictureFolder;
    Brannock::clsPropertyPage page;
    page.PropertyPageDescript = "car";
    for (int f = 0; f < kFrames; ++f) {
        Brannock::clsFrameInfo frame;
        frame.FrameNum = "p" + std::to_string(f) + ".jpg";
        for (int b = 0; b < kBoxesPerFrame; ++b) {
            Brannock::clsTarget target;
            target.TargetID = b;
            target.TargetType = 1;
            const float x = 0.1f * float(b);
            target.Vertex = {{x, 0.1f}, {x + 0.1f, 0.1f}, {x + 0.1f, 0.6f}, {x, 0.6f}};
            target.PropertyPages.push_back(page);
            frame.mapTargets[b] = target;
        }
        channel.VideoInfo.mapFrameInfos[Brannock::clsFrameKey(frame.FrameNum, Brannock::kMediaPictureFolder)] = frame;
    }
    info.VideoChannels.push_back(channel);
    return info;
}

int parseBench(const std::string& root)
{
    FakePlatform fake;
    std::string error;
    if (!fake.start(&error)) {
        std::fprintf(stderr, "fake platform: %s\n", error.c_str());
        return 1;
    }
    fake.writeClientConfig(root);
    CPublicData* store = CPublicData::getInstance();
    store->setModulePath(root);
    store->loadConfig();
    store->setToken(fake.issueToken());
    _DataSetVerInfo_ dataSet;
    int code = 0;
    std::string id;
    // A detection data set on the platform with the one label the boxes use.
    {
        std::lock_guard<std::mutex> lock(fake.state().mutex);
        FakeDataSet record;
        record.id = fake.state().records.newId();
        record.dataSetType = 2;
        record.name = "bench";
        fake.state().records.dataSets.push_back(record);
        dataSet.dataSetID = record.id;
    }
    if (CHttpClient::getInstance()->AddLabelAPI(dataSet.dataSetID, "car", id, error) != 0) {
        std::fprintf(stderr, "label: %s (%d)\n", error.c_str(), code);
        return 1;
    }

    const std::string media = root + "media/";
    QDir().mkpath(QString::fromStdString(media + "Result"));
    for (int i = 0; i < kDistinctFramePictures; ++i) {
        if (!writePicture(media + "source" + std::to_string(i) + ".jpg", i))
            return 1;
    }
    for (int f = 0; f < kFrames; ++f)
        QFile::link(QString::fromStdString(media + "source" + std::to_string(f % kDistinctFramePictures) + ".jpg"),
                    QString::fromStdString(media + "p" + std::to_string(f) + ".jpg"));
    const std::string markPath = media + "Result/marks.json";
    const Brannock::clsCalibInfo info = markFile();
    if (!WriteCalibInfoToLocal(markPath.c_str(), &info, 0))
        return 1;
    std::printf("mark file: %d frames, %d boxes, %lld bytes; pictures %d x %d, %ld KB on average\n", kFrames,
                kFrames * kBoxesPerFrame, static_cast<long long>(QFile(QString::fromStdString(markPath)).size()),
                kPictureWidth, kPictureHeight, averageKb(media + "source", kDistinctFramePictures));
    // The page cache holds the pictures for every pass alike.
    for (int i = 0; i < kDistinctFramePictures; ++i)
        QFile(QString::fromStdString(media + "source" + std::to_string(i) + ".jpg")).open(QIODevice::ReadOnly);

    const int cores = CPictureCheckAhead::usableCores();
    std::vector<int> threadCounts{1, 4};
    if (cores != 1 && cores != 4)
        threadCounts.push_back(cores);
    std::vector<double> seconds;
    int result = 0;
    for (size_t pass = 0; pass < threadCounts.size(); ++pass) {
        _UploadTaskInfo_ task;
        task.taskId = int(pass) + 1;
        task.markFilePath = markPath;
        task.dataSetId = dataSet.dataSetID;
        task.dataSetType = 2;
        task.hasMark = 1;
        ParseUploadPicTask parser;
        parser.setCheckThreads(threadCounts[pass]);
        resetPeak();
        const long before = peakKb();
        QElapsedTimer timer;
        const double cpuBefore = cpuSeconds();
        const double parserCpuBefore = threadCpuSeconds();
        timer.start();
        parser.parseTask(task);
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        const double cpu = cpuSeconds() - cpuBefore;
        const double parserCpu = threadCpuSeconds() - parserCpuBefore;
        const long after = peakKb();
        int jobs = 0;
        int marks = 0;
        _UploadPicInfo_ job;
        while (UploadPicMgr::getInstance()->popJob(job)) {
            ++jobs;
            marks += int(job.marks.size());
        }
        std::printf("parse, pictures checked on %d thread(s): %.3f s (%.2f s of CPU, %.2f s of it on the parse "
                    "thread), %d jobs, %d marks, peak memory +%ld KB (%ld KB in all)\n",
                    threadCounts[pass], seconds.back(), cpu, parserCpu, jobs, marks, after - before, after);
        if (jobs != kFrames || marks != kFrames * kBoxesPerFrame)
            result = 1;
    }
    std::printf("rate on 4 threads: %.2f x the one-thread rate (aim >= %.1f)\n", seconds[0] / seconds[1], kAimRateOn4);
    std::printf("on all %d cores: %.3f s, %.2f x the one-thread rate (aim < %.1f s on 8 cores)\n", cores,
                seconds.back(), seconds[0] / seconds.back(), kAimSeconds);
    fake.stop();
    return result;
}

int checkBench(const std::string& root)
{
    const std::string folder = root + "pictures/";
    QDir().mkpath(QString::fromStdString(folder));
    for (int i = 0; i < kDistinctPictures; ++i) {
        if (!writePicture(folder + "d" + std::to_string(i) + ".jpg", i))
            return 1;
    }
    std::vector<std::string> paths;
    for (int i = 0; i < kPictures; ++i) {
        paths.push_back(folder + "p" + std::to_string(i) + ".jpg");
        QFile::link(QString::fromStdString(folder + "d" + std::to_string(i % kDistinctPictures) + ".jpg"),
                    QString::fromStdString(paths.back()));
    }
    // Warm the page cache so both passes read from memory.
    for (int i = 0; i < kDistinctPictures; ++i)
        QFile(QString::fromStdString(paths[size_t(i)])).open(QIODevice::ReadOnly);

    // Interleaved, file by file, so that a change of machine load between
    // two passes cannot favour one of them.
    QElapsedTimer timer;
    qint64 bareNs = 0;
    qint64 checkNs = 0;
    int decoded = 0;
    int legal = 0;
    for (const std::string& path : paths) {
        timer.start();
        QFile file(QString::fromStdString(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            const cv::Mat buffer(1, bytes.size(), CV_8UC1, const_cast<char*>(bytes.constData()));
            if (!cv::imdecode(buffer, cv::IMREAD_REDUCED_COLOR_8 | cv::IMREAD_IGNORE_ORIENTATION).empty())
                ++decoded;
        }
        bareNs += timer.nsecsElapsed();
        timer.start();
        int width = 0, height = 0, reason = 0;
        std::string text;
        if (CUploadFileCheck::judgePicLegal(path, width, height, reason, text))
            ++legal;
        checkNs += timer.nsecsElapsed();
    }
    const double bare = double(bareNs) / 1e9;
    const double checked = double(checkNs) / 1e9;
    const double bareRate = decoded / bare;
    const double checkRate = legal / checked;
    std::printf("bare read and decode at an eighth: %d pictures in %.3f s (%.0f/s)\n", decoded, bare, bareRate);
    std::printf("picture check: %d pictures in %.3f s (%.0f/s), %.2f of the bare rate (aim >= %.1f)\n", legal,
                checked, checkRate, checkRate / bareRate, kAimShareOfBare);
    return decoded == kPictures && legal == kPictures ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const std::string root = folder.path().toStdString() + "/";
    const int parsed = parseBench(root);
    const int checked = checkBench(root);
    return parsed != 0 ? parsed : checked;
}
