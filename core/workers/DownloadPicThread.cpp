/*
 * Fetches one listed picture on a pool thread and hands the filled record on by signal. run()
 * copies the listed entry into m_picture, which the later steps fill in place:
 * downloadDecodePicture() stores and deciphers the file, then fetchMarks() adds labels and marks.
 * Both steps are repeated up to kTries times. The shutdown flag is read between steps and also
 * handed to the transfer, while the task's own stop flag counts only before the job begins.
 */
#include "DownloadPicThread.h"

#include "CCurlDownload.h"
#include "CHttpClient.h"
#include "JobLog.h"
#include "Tarnet.h"
#include "common/CCryptoText.h"
#include "common/CPictureCheck.h"
#include "common/CoreLogModule.h"

#include <QFile>
#include <QMetaType>
#include <QSaveFile>
#include <QThread>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>

namespace {

// Opening at the end lets tellg() give the size before a byte is read, so an oversized file is
// refused without allocating for it. A file of exactly `limit` bytes still passes. tooLarge
// separates that refusal from an unreadable file, which matters to the caller's log only. A short
// read also gives false.
bool readWhole(const std::string& path, long long limit, std::string& bytes, bool& tooLarge)
{
    tooLarge = false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size > limit) {
        tooLarge = true;
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(&bytes[0], size));
}

// QSaveFile writes to a temporary file and renames it at commit(), so `path` holds either its
// earlier content or the complete new one. downloadDecodePicture() relies on this when it reuses a
// deciphered file it finds.
bool writeReplacing(const std::string& path, const std::string& bytes)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// atoi of the text after the n-th single space (0: from the start); 0 when
// there are fewer spaces.
int numberAfterSpace(const std::string& text, int n)
{
    // For "10 20 30 40" and n = 2, the spaces at 2 and 5 are passed, `at` becomes 6 and atoi reads
    // 30, stopping at the next space. Two spaces in a row count as two and shift the numbers.
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
        at = text.find(' ', at);
        if (at == std::string::npos)
            return 0;
        ++at;
    }
    return std::atoi(text.c_str() + at);
}

} // namespace

DownloadPicThread::DownloadPicThread(const Param& param, QObject* parent)
    : QObject(parent)
    , m_param(param)
{
    // The signal leaves a pool thread, and a queued connection finds the argument type by the name
    // written in the signal's signature, hence the "&".
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
}

// Looks at the shutdown flag only: stopping the task does not interrupt a job that already runs.
// Without a flag the answer is false.
bool DownloadPicThread::stopRequested() const
{
    return m_param.shutdown && m_param.shutdown->load();
}

std::string DownloadPicThread::localExtension(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return ".jpg";
    std::string extension = fileName.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The size counts the dot, so one to eight characters may follow it. "a.tar.gz" gives ".gz";
    // "photo." leaves a lone dot and falls back to ".jpg".
    bool plain = extension.size() >= 2 && extension.size() <= 9;
    for (size_t i = 1; plain && i < extension.size(); ++i)
        plain = std::isalnum(static_cast<unsigned char>(extension[i])) != 0;
    if (!plain || extension == ".mp4")
        return ".jpg";
    return extension;
}

// The id is joined into a path as it stands; refusing dots and slashes keeps the result within the
// two picture folders.
bool DownloadPicThread::validFileId(const std::string& fileId)
{
    if (fileId.empty() || fileId.size() > 64)
        return false;
    for (char c : fileId) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            return false;
    }
    return true;
}

bool DownloadPicThread::decipher(const std::string& stored, const std::string& key, std::string& picture,
                                 std::string& error)
{
    picture.clear();
    // The key's length chooses AES-128, -192 or -256; any other is refused
    // by the cipher.
    std::string plain;
    if (!CCryptoText::aesEcbDecrypt(key, CCryptoText::base64Decode(stored), plain, error))
        return false;
    // In "data:image/jpeg;base64,/9j/" the comma is at 22 and the picture's Base64 starts at 23.
    // Text without a comma is decoded from its start.
    const size_t comma = plain.find(',');
    const size_t start = comma == std::string::npos ? 0 : comma + 1;
    // The data URL's Base64 may lack its padding: the decoder needs none (and
    // skips "=").
    picture = CCryptoText::base64Decode(plain.data() + start, plain.size() - start);
    if (picture.empty()) {
        error = "empty picture";
        return false;
    }
    return true;
}

// With a picture of 200 x 100, "50 20 150 80" becomes 0.25, 0.2, 0.75, 0.8. The text is cleared
// afterwards, so a second call on the same marks would turn them all to zero; callers must pass
// fresh ones. Without a positive width and height the marks stay untouched.
void DownloadPicThread::normalizeContrastMarks(_DownloadPicInfo_& picture)
{
    const int width = picture.width;
    const int height = picture.height;
    if (width <= 0 || height <= 0)
        return;
    for (_PicMark_& mark : picture.marks) {
        const std::string& text = mark.coordText;
        mark.rect.x1 = static_cast<float>(double(numberAfterSpace(text, 0)) / width);
        mark.rect.y1 = static_cast<float>(double(numberAfterSpace(text, 1)) / height);
        mark.rect.x2 = static_cast<float>(double(numberAfterSpace(text, 2)) / width);
        mark.rect.y2 = static_cast<float>(double(numberAfterSpace(text, 3)) / height);
        mark.coordText.clear();
    }
}

// Makes one attempt; run() repeats it on false. localPath is set only once the deciphered file is
// in place. The enciphered download stays in "pic" after a success, but is removed when it cannot
// be read or deciphered.
bool DownloadPicThread::downloadDecodePicture(_DownloadPicInfo_& picture)
{
    if (!validFileId(picture.fileID)) {
        JOB_LOG(TARNET_ERROR, "file id not usable as a file name, picture skipped");
        return false;
    }
    const std::string extension = localExtension(picture.imgName);
    const std::string downloadPath = m_param.folder + "pic/" + picture.fileID + extension;
    const std::string decodedPath = m_param.folder + "picDecode/" + picture.fileID + extension;

    // A deciphered picture from an earlier download serves as it is.
    if (QFile::exists(QString::fromStdString(decodedPath)) && CPictureCheck::isPicture(decodedPath)) {
        picture.localPath = decodedPath;
        return true;
    }

    CCurlDownload::Request request;
    request.url = picture.imgUrl;
    request.caFile = m_param.caFile;
    request.maxBytes = kMaxFileBytes;
    request.lowSpeedLimit = 1000;
    request.lowSpeedTimeS = 10;
    // A plain pointer will do here: m_param holds the shared flag for as long as this job exists.
    request.cancel = m_param.shutdown.get();
    const CCurlDownload::Outcome outcome = CCurlDownload::toFile(request, downloadPath);
    if (!outcome.ok) {
        if (outcome.timedOut)
            JOB_LOG(TARNET_ERROR, "download pic timeout");
        else if (outcome.tooLarge)
            JOB_LOG(TARNET_INFO, "[%s]pisture size over 8M", downloadPath.c_str());
        else
            JOB_LOG(TARNET_ERROR, "download %s failed: %s", downloadPath.c_str(), outcome.error.c_str());
        return false;
    }
    JOB_LOG(TARNET_INFO, "decode:%s,%s", downloadPath.c_str(), decodedPath.c_str());

    std::string stored;
    bool tooLarge = false;
    if (!readWhole(downloadPath, kMaxFileBytes, stored, tooLarge)) {
        if (tooLarge)
            JOB_LOG(TARNET_INFO, "[%s]pisture size over 8M", downloadPath.c_str());
        else
            JOB_LOG(TARNET_ERROR, "open file failde errorCode:cannot read %s", downloadPath.c_str());
        QFile::remove(QString::fromStdString(downloadPath));
        return false;
    }
    std::string bytes;
    std::string error;
    if (!decipher(stored, picture.key, bytes, error)) {
        JOB_LOG(TARNET_ERROR, "aes_decrypt failed, sourceSize:%d, errorMsg:%s", int(stored.size()), error.c_str());
        QFile::remove(QString::fromStdString(downloadPath));
        return false;
    }
    if (!writeReplacing(decodedPath, bytes)) {
        JOB_LOG(TARNET_ERROR, "open file failde errorCode:cannot write %s", decodedPath.c_str());
        return false;
    }
    picture.localPath = decodedPath;
    return true;
}

// False makes run() ask again. The classification and contrast kinds need no request, as their
// labels come from the task's parameters.
bool DownloadPicThread::fetchMarks(_DownloadPicInfo_& picture)
{
    CHttpClient* client = CHttpClient::getInstance();
    switch (m_param.dataSetType) {
    case DATASET_SINGLE_CLASSIFY:
    case DATASET_IMAGE_CONTRAST:
        picture.labelText = m_param.labelText;
        picture.labelItemId = m_param.tagFilter;
        if (m_param.dataSetType == DATASET_IMAGE_CONTRAST) {
            // Taken anew from the listed entry, because run() emptied the record's marks and
            // normalizing uses up the coordinate text.
            picture.marks = m_param.listed.marks;
            normalizeContrastMarks(picture);
        }
        return true;
    case DATASET_DETECTION:
        return client->GetPicMarkInfoExAPI(picture) == 0;
    case DATASET_BLEND:
        return client->GetPicMarkInfoAPI(picture, DATASET_BLEND, m_param.subKind) == 0;
    case DATASET_OCR:
        return client->GetOCRPicMarkInfoAPI(picture) == 0;
    case DATASET_MULTI_CLASSIFY:
        return client->GetMultiClassifyMarkInfoAPI(picture) == 0;
    default:
        return false;  // videos: no marks request
    }
}

void DownloadPicThread::run()
{
    // A job whose task was stopped before it started would have been taken
    // off the queue; it does nothing.
    if ((m_param.taskStopped && m_param.taskStopped->load()) || stopRequested())
        return;
    m_picture = m_param.listed;
    m_picture.dataSetID = m_param.dataSetId;
    m_picture.taskId = m_param.taskId;
    m_picture.PicID = m_param.index;
    m_picture.total = m_param.total;
    // Nothing from the listing may pass for a result: a path appears only after a download, marks
    // only after fetchMarks().
    m_picture.localPath.clear();
    m_picture.marks.clear();

    JOB_LOG(TARNET_INFO, "start downloadPic");
    bool downloaded = false;
    bool thrown = false;
    // The try encloses the whole loop, so an exception ends the remaining attempts too, whereas a
    // plain false leads to the next one.
    try {
        for (int attempt = 0; attempt < kTries && !downloaded && !stopRequested(); ++attempt)
            downloaded = downloadDecodePicture(m_picture);
    } catch (const std::exception& error) {
        JOB_LOG(TARNET_INFO, "download pic exception[%s]", error.what());
        thrown = true;
    } catch (...) {
        downloaded = false;
    }
    if (!downloaded) {
        if (!thrown)
            JOB_LOG(TARNET_ERROR, "download failed");
        // During a shutdown even a requested failure report is withheld.
        if (m_param.reportFailure && !stopRequested()) {
            m_picture.localPath.clear();
            m_picture.downloadFailed = true;
            emit downloadPicRes(m_picture);
        }
        return;
    }
    JOB_LOG(TARNET_INFO, "end downloadPic");
    JOB_LOG(TARNET_INFO, "start get mark");
    // Set here as well because fetchMarks() is skipped when the task did not ask for marks.
    if (m_param.dataSetType == DATASET_IMAGE_CONTRAST)
        m_picture.labelItemId = m_param.tagFilter;
    const bool markKind = m_param.dataSetType != DATASET_VIDEO_BEHAVIOR
                       && m_param.dataSetType != DATASET_VIDEO_CLASSIFY;
    if (m_param.fetchMarks && markKind) {
        // Marks are optional: if every pass fails, the picture is still emitted.
        for (int pass = 0; pass < kTries && !stopRequested(); ++pass) {
            if (fetchMarks(m_picture))
                break;
        }
    }
    JOB_LOG(TARNET_INFO, "end get mark");
    if (stopRequested())
        return;
    emit downloadPicRes(m_picture);
}
