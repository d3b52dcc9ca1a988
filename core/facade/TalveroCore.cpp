#include "TalveroCore.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "CRequestScheduler.h"
#include "FacadeTexts.h"
#include "Tarnet.h"
#include "workers/CBinLoadThread.h"
#include "workers/CheckPicThread.h"
#include "workers/DownloadModelMgr.h"
#include "workers/DownloadPicMgr.h"
#include "workers/CVideoManager.h"
#include "workers/ExporeDataMgr.h"
#include "workers/ExporeDataThread.h"
#include "workers/ModelWarrantMgr.h"

#include <curl/curl.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QList>
#include <QMetaType>
#include <QMutexLocker>
#include <QThreadPool>

#include <algorithm>

using namespace FacadeTexts;

TalveroCore::TalveroCore(QObject *parent)
    : QObject(parent)
    , m_picNameFilters({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.bmp"),
                        QStringLiteral("*.png")})
    , m_videoNameFilters({QStringLiteral("*.mp4")})
    , m_picFilterText(QString::fromUtf8("图片 (*.jpg *.jpeg *.png *.bmp)"))
    , m_videoFilterText(QString::fromUtf8("视频 (*.mp4)"))
    , m_jobPool(new QThreadPool(this))
{
    registerMetaTypes();
}

TalveroCore::~TalveroCore()
{
    // A holder that forgets Finit must not leave work running on a dead
    // object; jobs started without Init are waited for as well.
    if (m_initialised)
        Finit();
    else
        waitForJobs();
}

void TalveroCore::registerMetaTypes()
{
    qRegisterMetaType<_UploadPicProcess_>("UploadPicProcess");
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo");
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
    qRegisterMetaType<_DownloadPicInfo_>("_DownloadPicInfo_");
    qRegisterMetaType<QList<_DownloadPicInfo_>>("QList<DownloadPicInfo>");
    qRegisterMetaType<_DownloadPicParam_>("DownloadPicParam");
    qRegisterMetaType<_DataSetVerInfo_>("DataSetVerInfo");
    qRegisterMetaType<_DataSetTagInfo_>("DataSetTagInfo");
    qRegisterMetaType<_BasicTag_>("BasicTag");
    qRegisterMetaType<_BasicTag_>("_BasicTag_");
    qRegisterMetaType<_CheckModelResult_>("CheckModelResult");
    qRegisterMetaType<_StartModelCheckResult_>("StartModelCheckResult");
    qRegisterMetaType<_ContrastCheckResult_>("ContrastCheckResult");
    qRegisterMetaType<_CheckVideoUploadResult_>("CheckVideoUploadResult");
    qRegisterMetaType<_VedioFrameInfo_>("VedioFrameInfo");
    qRegisterMetaType<_SmartMarkProcess_>("SmartMarkProcess");
    qRegisterMetaType<_SmartMarkProcess_>("_SmartMarkProcess_");
    qRegisterMetaType<SmartMarkType>("SmartMarkType");
    qRegisterMetaType<_ClientVerInfo_>("ClientVerInfo");
}

QString TalveroCore::programFolder() const
{
    return QString::fromStdString(programFolderPath());
}

std::string TalveroCore::platformAddress()
{
    return CPublicData::getInstance()->getPlatAddr();
}

std::string TalveroCore::programFolderPath()
{
    return CPublicData::getInstance()->getModulePath();
}

std::string TalveroCore::checkVideoKey()
{
    return CPublicData::getInstance()->getCheckVideoKey();
}

// ---------------------------------------------------------------------------
// Start-up and teardown

void TalveroCore::Init()
{
    if (m_initialised)
        return;
    // Before any request: the transfer library's global state and the
    // configuration that every request and the login read.
    const CURLcode curlResult = curl_global_init(CURL_GLOBAL_ALL);
    if (curlResult != CURLE_OK)
        TARNET_LOG(TARNET_ERROR, kModule, "curl_global_init failed: %d", int(curlResult));
    CPublicData::getInstance()->loadConfig();

    for (const std::string *name : {&m_uploadPicEncodeFolder, &m_picFolder, &m_picDecodeFolder, &m_uploadPicFolder,
                                    &m_videoFramePicFolder}) {
        ClearTempFloder(*name);
    }
    // Created stopped; the first successful login starts it.
    if (!m_binLoadThread)
        m_binLoadThread = new CBinLoadThread(this);
    createAutoMarkThread();
    createConfigMarquell();
    startUploadPipeline();
    if (!m_checkPicThread) {
        m_checkPicThread = new CheckPicThread(this);
        connect(m_checkPicThread, &CheckPicThread::checkResult, this, &TalveroCore::checkResult);
        connect(m_checkPicThread, &CheckPicThread::checkContrastResult, this, &TalveroCore::checkContrastResult);
        connect(m_checkPicThread, &CheckPicThread::startModelCheckSuccess, this,
                &TalveroCore::startModelCheckSuccess);
        connect(m_checkPicThread, &CheckPicThread::signalUploadCheckVideoResult, this,
                &TalveroCore::signalUploadCheckVideoResult);
    }
    DownloadPicMgr *downloads = DownloadPicMgr::getInstance();
    downloads->initConnection();
    connect(downloads, &DownloadPicMgr::downloadPicRes, this, &TalveroCore::downloadPicRes, Qt::UniqueConnection);
    connect(DownloadModelMgr::getInstance(), &DownloadModelMgr::signalDownloadModelFinish, this,
            &TalveroCore::signalDownloadModelFinish, Qt::UniqueConnection);
    connect(DownloadModelMgr::getInstance(), &DownloadModelMgr::signalDownloadModelStopped, this,
            &TalveroCore::signalDownloadModelStopped, Qt::UniqueConnection);
    connect(ExporeDataMgr::getInstance(), &ExporeDataMgr::signalFinishExportData, this,
            &TalveroCore::signalFinishExportData, Qt::UniqueConnection);
    connect(ModelWarrantMgr::getInstance(), &ModelWarrantMgr::signalModelWarrantFinish, this,
            &TalveroCore::signalModelWarrantFinish, Qt::UniqueConnection);
    if (!m_exportDataThread) {
        m_exportDataThread = new ExporeDataThread(this);
        m_exportDataThread->setAutoDelete(false);
    }
    CVideoManager *video = CVideoManager::getInstance();
    connect(video, &CVideoManager::PraseVideoFrame, this, &TalveroCore::PraseVideoFrame, Qt::UniqueConnection);
    connect(video, &CVideoManager::VideoTimeAddOneSecond, this, &TalveroCore::VideoTimeAddOneSecond,
            Qt::UniqueConnection);
    connect(video, &CVideoManager::signalVideoOver, this, &TalveroCore::signalVideoOver, Qt::UniqueConnection);
    m_initialised = true;
}

void TalveroCore::Finit()
{
    if (!m_initialised)
        return;
    // Every worker and pool job ends before the transfer library is cleaned
    // up and the folders they write into are removed.
    CHttpClient::getInstance()->stopRefresh();
    CVideoManager::getInstance()->stopAll();
    DownloadPicMgr::getInstance()->shutdown();
    if (m_checkPicThread) {
        // Cancelled by its flag, never terminated: it ends at its next test.
        m_checkPicThread->setCancel(true);
        m_checkPicThread->wait();
        delete m_checkPicThread;
        m_checkPicThread = nullptr;
    }
    stopBinLoadThread();
    stopAutoMarkThread(true);
    stopConfigMarquell();
    stopUploadPipeline();
    waitForJobs();
    // After the jobs: an export job still listing could start pictures.
    ExporeDataMgr::getInstance()->shutdown();
    // A package export goes on to its end; only its report is dropped.
    DownloadModelMgr::getInstance()->cancel();
    // Authorization files are small and their transfers bounded by the
    // low-speed limit: they end before the transfer library is cleaned up.
    ModelWarrantMgr::getInstance()->waitForDone();
    CRequestScheduler::releaseThreads();
    curl_global_cleanup();
    // "VideoFramePic" stays: the frames captured last remain for the next run.
    for (const std::string *name : {&m_uploadPicEncodeFolder, &m_picFolder, &m_picDecodeFolder, &m_uploadPicFolder})
        removeTempFolder(*name);
    m_initialised = false;
}

void TalveroCore::stopBinLoadThread()
{
    if (!m_binLoadThread)
        return;
    m_binLoadThread->setStop(true);
    m_binLoadThread->wait();
    delete m_binLoadThread;
    m_binLoadThread = nullptr;
}

void TalveroCore::runJob(std::function<void()> job)
{
    m_jobPool->start(std::move(job));
}

void TalveroCore::waitForJobs()
{
    // Every job, a queued one too, runs on the pool's threads.
    m_jobPool->waitForDone();
}

void TalveroCore::ClearTempFloder(const std::string &folderName)
{
    const QString path = programFolder() + QString::fromStdString(folderName);
    QDir folder(path);
    if (folder.exists()) {
        const QFileInfoList entries =
            folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : entries) {
            const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.absoluteFilePath()).removeRecursively()
                                                                     : QFile::remove(entry.absoluteFilePath());
            if (!removed)
                TARNET_LOG(TARNET_INFO, kModule, "删除文件失败：%s", entry.absoluteFilePath().toUtf8().constData());
        }
    } else if (!QDir().mkpath(path)) {
        TARNET_LOG(TARNET_ERROR, kModule, "cannot create the folder %s", path.toUtf8().constData());
    }
}

void TalveroCore::removeTempFolder(const std::string &folderName)
{
    const QString path = programFolder() + QString::fromStdString(folderName);
    QDir folder(path);
    if (!folder.exists())
        return;
    if (!folder.removeRecursively()) {
        QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            TARNET_LOG(TARNET_INFO, kModule, "删除文件失败：%s", it.filePath().toUtf8().constData());
        }
    }
}

void TalveroCore::changeAccountAndExitClient()
{
    // A cache refresh of the account that leaves stores nothing more.
    CHttpClient::getInstance()->stopRefresh();
    // Nothing goes to the platform. The model-list refresh keeps running
    // until the next login or shutdown; the account's progress polling,
    // uploads, checks and picture downloads end.
    stopAutoMarkThread(false);
    stopUploadPipeline();
    cancelModelCheck();
    DownloadPicMgr::getInstance()->stopDownloadPic();
    DownloadModelMgr::getInstance()->cancel();
    CVideoManager::getInstance()->stopAll();
}

bool TalveroCore::IsExistTaskRunning(std::string &message)
{
    message.clear();
    if (DownloadModelMgr::getInstance()->isRunning()) {
        message = "仍有模型在导出";
        return true;
    }
    if (ModelWarrantMgr::getInstance()->isRunning()) {
        message = "仍有模型授权在导出";
        return true;
    }
    return uploadsRunning(message);
}

// ---------------------------------------------------------------------------
// Downloads and exports


// ---------------------------------------------------------------------------
// Training

void TalveroCore::GetTrainRecord(std::vector<_ModelVerInfo_> &records)
{
    // The last five versions trained in this run, newest first; a version that
    // has left the cache since is passed over.
    constexpr size_t kMaxEntries = 5;
    records.clear();
    CPublicData *config = CPublicData::getInstance();
    size_t entries = 0;
    for (auto it = m_trainedVersions.rbegin(); it != m_trainedVersions.rend() && entries < kMaxEntries;
         ++it, ++entries) {
        _ModelVerInfo_ version;
        if (config->getModelVerByID(it->first, it->second, &version))
            records.push_back(version);
    }
}

// ---------------------------------------------------------------------------
// Misc

void TalveroCore::getPicVideoFliter(QString &pictureFilter, QString &videoFilter)
{
    pictureFilter = m_picFilterText;
    videoFilter = m_videoFilterText;
}
