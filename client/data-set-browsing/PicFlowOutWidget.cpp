#include "data-set-browsing/PicFlowOutWidget.h"

#include "data-set-browsing/singleviewpart.h"
#include "hub/CDataCenter.h"
#include "hub/CWorkerThreadReleaser.h"
#include "tags/QFlowLayout.h"

#include "Tarnet.h"

#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <thread>

namespace {
const char kModule[] = "TalveroUI";
}

PicFlowOutWidget::PicFlowOutWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PicFlowOutWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("PicFlowOutWidget"));
    initWorker();
    createThumbnails(kPoolSize);
    updateShowPicNumber(10);
    CDataCenter::instance()->addWorkThread(this);
}

PicFlowOutWidget::~PicFlowOutWidget()
{
    // A running fill reads the pool's bookkeeping: let it end first.
    m_show = false;
    m_fillTask.waitForFinished();
    endWorker(200);
}

void PicFlowOutWidget::initWorker()
{
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
    if (!m_layout) {
        m_layout = new QFlowLayout(-1, -1, -1);
        setLayout(m_layout);
    }
    m_worker = new QThread;
    m_timer = new QTimer;
    m_timer->setInterval(1000);
    m_timer->moveToThread(m_worker);
    connect(m_timer, &QTimer::timeout, this, &PicFlowOutWidget::updateQueue, Qt::DirectConnection);
    connect(m_worker, &QThread::started, m_timer, QOverload<>::of(&QTimer::start));
    // The timer is stopped on its own thread before that thread ends.
    connect(m_worker, &QThread::finished, m_timer, &QTimer::stop, Qt::DirectConnection);
}

void PicFlowOutWidget::createThumbnails(int count)
{
    m_pool.clear();
    m_slots.assign(count, Slot());
    for (int i = 0; i < count; ++i) {
        auto *part = new singleviewpart;
        connect(part, &singleviewpart::signalPartClicked, this, &PicFlowOutWidget::signalPartClicked);
        connect(part, &singleviewpart::signalDeleteBtnClicked, this, &PicFlowOutWidget::signalDeleteBtnClicked);
        connect(part, &singleviewpart::signalMultiDeleteChoosed, this, &PicFlowOutWidget::signalMultiDeleteChoosed);
        m_layout->addWidget(part);
        m_pool.push_back(part);
        part->hide();
    }
}

void PicFlowOutWidget::updateShowPicNumber(int number)
{
    if (m_pool.empty() || number < 1 || number > kPoolSize)
        return;
    m_shownNumber = number;
    for (int i = 0; i < kPoolSize && i < static_cast<int>(m_pool.size()); ++i)
        m_pool[i]->setVisible(i < number);
}

void PicFlowOutWidget::excuteShowPicTask(const QList<_DownloadPicInfo_> &list)
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] excuteShowPicTask Begin", "PicFlowOutWidget::excuteShowPicTask",
              __LINE__);
    if (!m_fillTask.isFinished()) {
        m_show = false;
        m_fillTask.waitForFinished();
    }
    m_show = true;
    m_fillTask = QtConcurrent::run(this, &PicFlowOutWidget::showPicIndfoList, list);
}

void PicFlowOutWidget::waitForFill()
{
    m_fillTask.waitForFinished();
}

void PicFlowOutWidget::showPicIndfoList(QList<_DownloadPicInfo_> list)
{
    std::lock_guard<std::mutex> fill(m_fillMutex);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int generation = m_generation;
    if (resetSlots())
        postReset(generation);
    if (list.size() > kPoolSize)
        return;
    for (const _DownloadPicInfo_ &record : list) {
        if (!m_show)
            break;
        const int index = placeRecord(record);
        if (index < 0)
            continue;
        // Read and scale here, so the GUI thread only sets the pixmap.
        post(index, record, singleviewpart::loadThumbnail(QString::fromStdString(record.localPath)), generation);
    }
}

int PicFlowOutWidget::placeRecord(const _DownloadPicInfo_ &record)
{
    std::lock_guard<std::mutex> lock(m_thumbMutex);
    for (int i = 0; i < static_cast<int>(m_slots.size()); ++i) {
        if (!m_show)
            return -1;
        Slot &slot = m_slots[i];
        if (!slot.occupied || (!slot.loaded && slot.picID == record.PicID)) {
            slot.picID = record.PicID;
            slot.occupied = true;
            slot.loaded = !record.imgName.empty();
            return i;
        }
    }
    return -1;
}

void PicFlowOutWidget::showPicIndfo(DownloadPicInfo &record)
{
    const int index = placeRecord(record);
    if (index >= 0)
        m_pool[index]->setPicInfo(record);
}

void PicFlowOutWidget::enqueuePicture(const _DownloadPicInfo_ &record)
{
    if (!m_worker)
        return;
    if (!m_worker->isRunning())
        m_worker->start(QThread::InheritPriority);
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.append(record);
}

void PicFlowOutWidget::updateQueue()
{
    if (!m_fillTask.isFinished())
        return;
    for (;;) {
        _DownloadPicInfo_ record;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            if (m_queue.isEmpty())
                return;
            record = m_queue.takeFirst();
        }
        updateThumbnail(record);
        if (!m_run)
            return;
    }
}

void PicFlowOutWidget::updateThumbnail(const _DownloadPicInfo_ &record)
{
    std::unique_lock<std::mutex> lock(m_thumbMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    const int generation = m_generation;
    int index = -1;
    for (int i = 0; i < static_cast<int>(m_slots.size()); ++i) {
        if (!m_run)
            return;
        Slot &slot = m_slots[i];
        if (slot.occupied && !slot.loaded && slot.picID == record.PicID) {
            slot.loaded = !record.imgName.empty();
            index = i;
            break;
        }
    }
    lock.unlock();
    if (index >= 0)
        post(index, record, singleviewpart::loadThumbnail(QString::fromStdString(record.localPath)), generation);
}

bool PicFlowOutWidget::resetSlots()
{
    std::unique_lock<std::mutex> lock(m_thumbMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    for (Slot &slot : m_slots) {
        if (!m_run)
            return false;
        slot.occupied = false;
        slot.loaded = false;
    }
    return true;
}

void PicFlowOutWidget::resetAllThumbnails()
{
    if (!m_run || !resetSlots())
        return;
    applyReset(++m_generation);
}

void PicFlowOutWidget::post(int index, const _DownloadPicInfo_ &record, const QImage &picture, int generation)
{
    QMetaObject::invokeMethod(
        this, [this, index, record, picture, generation]() { applyRecord(index, record, picture, generation); },
        Qt::QueuedConnection);
}

void PicFlowOutWidget::postReset(int generation)
{
    QMetaObject::invokeMethod(this, [this, generation]() { applyReset(generation); }, Qt::QueuedConnection);
}

void PicFlowOutWidget::applyRecord(int index, const _DownloadPicInfo_ &record, const QImage &picture, int generation)
{
    if (generation != m_generation)
        return;
    if (picture.isNull() && !record.localPath.empty())
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] load picture failed, %s", "singleviewpart::setLabelPic",
                  __LINE__, record.localPath.c_str());
    m_pool[index]->setPicInfo(record, picture);
}

void PicFlowOutWidget::applyReset(int generation)
{
    if (generation != m_generation)
        return;
    for (singleviewpart *part : m_pool)
        part->resetPicInfo();
}

void PicFlowOutWidget::setMultiSelectMode(bool on)
{
    std::unique_lock<std::mutex> lock(m_thumbMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    for (singleviewpart *part : m_pool) {
        if (!m_run)
            return;
        if (part->isLoaded())
            part->setMultiSelectMode(on);
    }
}

void PicFlowOutWidget::setThumbnailChecked(int PicID, bool selected)
{
    std::unique_lock<std::mutex> lock(m_thumbMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    for (singleviewpart *part : m_pool) {
        if (!m_run)
            return;
        if (part->isLoaded() && part->picID() == PicID) {
            lock.unlock();
            part->setChecked(selected);
            return;
        }
    }
}

void PicFlowOutWidget::stopShowTask()
{
    if (!m_worker)
        return;
    m_show = false;
    if (m_worker->isRunning()) {
        // The worker's loops look at the run flag between records.
        m_run = false;
        m_worker->wait(200);
        m_run = true;
    }
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.clear();
}

void PicFlowOutWidget::stopWork()
{
    m_run = false;
    m_show = false;
    m_fillTask.waitForFinished();
    endWorker(1000);
}

void PicFlowOutWidget::endWorker(int waitMs)
{
    if (!m_worker)
        return;
    m_worker->quit();
    const bool ended = CWorkerThreadReleaser::release(m_worker, waitMs);
    m_worker = nullptr;
    if (ended)
        delete m_timer;
    else
        m_timer->deleteLater();
    m_timer = nullptr;
}
