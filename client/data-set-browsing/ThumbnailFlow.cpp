#include "data-set-browsing/ThumbnailFlow.h"

#include "data-set-browsing/BrowsingResources.h"

#include "hub/ClientConstants.h"

#include "hub/CDataCenter.h"
#include "hub/CWorkerThreadReleaser.h"
#include "tags/QFlowLayout.h"

#include "Tarnet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>

namespace {

// How long a page's fill waits before it places the page; a newer page cuts
// the wait short.
constexpr qint64 kFillPauseMs = 100;

// The pictures of one page, read side by side on the global pool while the
// fill waits out its pause. The fill takes them in list order and reads any
// that no helper has started itself, so it never waits for work that is not
// running. Helpers touch only this shared state, never the flow.
class ThumbnailPageReads
{
public:
    ThumbnailPageReads(const QStringList &paths, const QSize &size)
        : m_paths(paths)
        , m_size(size)
        , m_pictures(static_cast<size_t>(paths.size()))
        , m_states(static_cast<size_t>(paths.size()), Pending)
    {
    }

    static std::shared_ptr<ThumbnailPageReads> start(const QStringList &paths, const QSize &size)
    {
        auto reads = std::make_shared<ThumbnailPageReads>(paths, size);
        int readable = 0;
        for (const QString &path : paths)
            readable += path.isEmpty() ? 0 : 1;
        const int helpers = std::min(readable, std::max(1, QThread::idealThreadCount() - 1));
        for (int i = 0; i < helpers; ++i)
            QThreadPool::globalInstance()->start([reads]() { reads->help(); });
        return reads;
    }

    // The picture of entry `index`, each taken once, in increasing order.
    QImage take(int index)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const size_t at = static_cast<size_t>(index);
        if (m_states[at] == Pending) {
            m_states[at] = Taken;
            lock.unlock();
            return ThumbnailFlow::loadScaled(m_paths.at(index), m_size);
        }
        m_read.wait(lock, [this, at]() { return m_states[at] == Read; });
        m_states[at] = Taken;
        return std::move(m_pictures[at]);
    }

    // Helpers start no further reads.
    void stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
    }

private:
    enum State
    {
        Pending,
        Reading,
        Read,
        Taken
    };

    void help()
    {
        for (;;) {
            int index = -1;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                while (!m_stopped && m_next < m_paths.size() && m_states[static_cast<size_t>(m_next)] != Pending)
                    ++m_next;
                if (m_stopped || m_next >= m_paths.size())
                    return;
                index = m_next++;
                m_states[static_cast<size_t>(index)] = Reading;
            }
            QImage picture = ThumbnailFlow::loadScaled(m_paths.at(index), m_size);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_pictures[static_cast<size_t>(index)] = std::move(picture);
                m_states[static_cast<size_t>(index)] = Read;
            }
            m_read.notify_all();
        }
    }

    const QStringList m_paths;
    const QSize m_size;
    std::mutex m_mutex;
    std::condition_variable m_read;
    std::vector<QImage> m_pictures;
    std::vector<State> m_states;
    int m_next = 0;
    bool m_stopped = false;
};

} // namespace

std::atomic<int> ThumbnailFlow::s_offGuiThreadChanges{0};

void ThumbnailFlow::noteThumbnailChange()
{
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        ++s_offGuiThreadChanges;
}

ThumbnailFlow::ThumbnailFlow(const QSize &pictureSize, QWidget *parent)
    : QWidget(parent)
    , m_pictureSize(pictureSize)
{
    initBrowsingResources();
    initWorker();
    CDataCenter::instance()->addWorkThread(this);
}

ThumbnailFlow::~ThumbnailFlow()
{
    // A running fill reads the pool's bookkeeping: let it end first.
    m_show = false;
    m_fillTask.waitForFinished();
    endWorker(200);
}

QImage ThumbnailFlow::loadScaled(const QString &path, const QSize &size)
{
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize full = reader.size();
    // Let the decoder shrink large pictures while reading when it can.
    if (full.isValid() && (full.width() > size.width() || full.height() > size.height()))
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (image.width() > size.width() || image.height() > size.height())
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
    return readyForScreen(std::move(image));
}

QImage ThumbnailFlow::readyForScreen(QImage image)
{
    // A raster pixmap holds an opaque picture as RGB32 and one with alpha as
    // premultiplied ARGB32; made so here, the GUI thread's pixmap takes the
    // data as it is instead of copying or converting it.
    const QImage::Format format = image.format();
    if (format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return image;
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) {
                opaque = false;
                break;
            }
        }
    }
    if (opaque)
        return image.convertToFormat(QImage::Format_RGB32);
    return format == QImage::Format_ARGB32 ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
}

void ThumbnailFlow::initWorker()
{
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
    if (!m_layout) {
        m_layout = new QFlowLayout(-1, -1, -1);
        // The thumbnails fill the page's width: in the default window four
        // columns fit from edge to edge, where the style's side margins
        // left room for three and a quarter of the width empty.
        m_layout->setFillsWidth(true);
        m_layout->setContentsMargins(0, -1, 0, -1);
        setLayout(m_layout);
    }
    m_worker = new QThread;
    m_timer = new QTimer;
    m_timer->setInterval(1000);
    m_timer->moveToThread(m_worker);
    connect(m_timer, &QTimer::timeout, this, &ThumbnailFlow::updateQueue, Qt::DirectConnection);
    connect(m_worker, &QThread::started, m_timer, QOverload<>::of(&QTimer::start));
    // The timer is stopped on its own thread before that thread ends.
    connect(m_worker, &QThread::finished, m_timer, &QTimer::stop, Qt::DirectConnection);
}

void ThumbnailFlow::createThumbnails(int count, bool buildShown)
{
    if (count <= 0)
        return;
    m_pool.clear();
    m_poolCapacity = count;
    m_slots.assign(count, Slot());
    m_buildLater = !buildShown;
    if (buildShown)
        buildThumbnails(std::min(count, m_shownNumber));
}

bool ThumbnailFlow::buildNextShownThumbnail()
{
    if (poolSize() >= std::min(m_shownNumber, m_poolCapacity)) {
        m_buildLater = false;
        return false;
    }
    buildThumbnails(poolSize() + 1);
    return true;
}

void ThumbnailFlow::buildThumbnails(int count) const
{
    auto *self = const_cast<ThumbnailFlow *>(this);
    count = std::min(count, m_poolCapacity);
    while (static_cast<int>(m_pool.size()) < count) {
        QWidget *part = self->createThumbnail();
        m_layout->addWidget(part);
        m_pool.push_back(part);
        // Shown right away when it is among the shown ones, as the shown
        // number would show it.
        part->setVisible(static_cast<int>(m_pool.size()) <= m_shownNumber);
    }
}

void ThumbnailFlow::setShownNumber(int number, int least, bool reset)
{
    if (m_poolCapacity == 0 || number < 1 || number > kPoolSize)
        return;
    m_shownNumber = std::max(number, least);
    if (!m_buildLater)
        buildThumbnails(m_shownNumber);
    for (int i = 0; i < poolSize(); ++i)
        m_pool[i]->setVisible(i < m_shownNumber);
    if (reset)
        resetAllThumbnails();
}

void ThumbnailFlow::startFill(const QList<_DownloadPicInfo_> &list)
{
    if (!m_fillTask.isFinished()) {
        m_show = false;
        m_fillTask.waitForFinished();
    }
    m_show = true;
    m_fillTask = QtConcurrent::run(this, &ThumbnailFlow::fillList, list);
}

void ThumbnailFlow::waitForFill()
{
    m_fillTask.waitForFinished();
}

void ThumbnailFlow::fillList(QList<_DownloadPicInfo_> list)
{
    std::lock_guard<std::mutex> fill(m_fillMutex);
    QElapsedTimer paused;
    paused.start();
    // The page's pictures are read during the pause, so that placing the
    // page after it is not held up by reading them one after the other.
    std::shared_ptr<ThumbnailPageReads> reads;
    if (list.size() <= kPoolSize) {
        QStringList paths;
        for (const _DownloadPicInfo_ &record : list)
            paths << QString::fromStdString(record.localPath);
        reads = ThumbnailPageReads::start(paths, m_pictureSize);
    }
    // A short pause before the page is placed; a newer page cuts it short,
    // so the GUI thread never waits out a page it has already left.
    for (qint64 left = kFillPauseMs; left > 0 && m_show; left = kFillPauseMs - paused.elapsed())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(5, left)));
    const int generation = m_generation;
    if (resetSlots())
        postReset(generation);
    if (!reads)
        return;
    for (int i = 0; i < list.size(); ++i) {
        if (!m_show)
            break;
        const _DownloadPicInfo_ &record = list.at(i);
        const int index = placeRecord(record);
        if (index < 0)
            continue;
        // Read and scaled off the GUI thread, which only sets the pixmap.
        post(index, record, reads->take(i), generation);
    }
    reads->stop();
    // Pictures downloaded while the page was being placed.
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        waiting = !m_queue.isEmpty();
    }
    if (waiting)
        QMetaObject::invokeMethod(this, [this]() { scheduleDrain(); }, Qt::QueuedConnection);
}

int ThumbnailFlow::placeRecord(const _DownloadPicInfo_ &record)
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

void ThumbnailFlow::placeNow(const _DownloadPicInfo_ &record)
{
    const int index = placeRecord(record);
    if (index >= 0) {
        noteThumbnailChange();
        applyThumbnail(index, record, loadScaled(QString::fromStdString(record.localPath), m_pictureSize));
    }
}

void ThumbnailFlow::enqueue(const _DownloadPicInfo_ &record)
{
    if (!m_worker)
        return;
    if (!m_worker->isRunning())
        m_worker->start(QThread::InheritPriority);
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.append(record);
    }
    scheduleDrain();
}

void ThumbnailFlow::scheduleDrain()
{
    if (!m_worker || !m_timer || m_drainScheduled)
        return;
    const qint64 last = m_lastDrainMs;
    if (last >= 0 && QDateTime::currentMSecsSinceEpoch() - last < 1000)
        return;
    m_drainScheduled = true;
    // The timer lives on the worker thread: the drain runs there.
    QMetaObject::invokeMethod(m_timer, [this]() {
        m_drainScheduled = false;
        updateQueue();
    }, Qt::QueuedConnection);
}

void ThumbnailFlow::updateQueue()
{
    if (!m_fillTask.isFinished())
        return;
    std::lock_guard<std::mutex> drain(m_drainMutex);
    m_lastDrainMs = QDateTime::currentMSecsSinceEpoch();
    // Decide in queue order, read the pictures side by side, hand them to
    // the GUI thread in the order decided.
    struct Decision
    {
        int index;
        _DownloadPicInfo_ record;
        QImage picture;
    };
    std::vector<Decision> decided;
    const int generation = m_generation;
    for (;;) {
        _DownloadPicInfo_ record;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            if (m_queue.isEmpty())
                break;
            record = m_queue.takeFirst();
        }
        const int index = decideThumbnail(record);
        if (index >= 0)
            decided.push_back({index, record, QImage()});
        if (!m_run)
            break;
    }
    QtConcurrent::blockingMap(decided, [this](Decision &decision) {
        if (m_run)
            decision.picture = loadScaled(QString::fromStdString(decision.record.localPath), m_pictureSize);
    });
    if (!m_run)
        return;
    for (const Decision &decision : decided)
        post(decision.index, decision.record, decision.picture, generation);
}

int ThumbnailFlow::decideThumbnail(const _DownloadPicInfo_ &record)
{
    std::unique_lock<std::mutex> lock(m_thumbMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return -1;
    for (int i = 0; i < static_cast<int>(m_slots.size()); ++i) {
        if (!m_run)
            return -1;
        Slot &slot = m_slots[i];
        if (slot.occupied && !slot.loaded && slot.picID == record.PicID) {
            slot.loaded = !record.imgName.empty();
            return i;
        }
    }
    return -1;
}

bool ThumbnailFlow::resetSlots()
{
    std::unique_lock<std::mutex> lock(m_thumbMutex, std::defer_lock);
    if (m_resetWaits)
        lock.lock();
    else if (!lock.try_lock())
        return false;
    for (Slot &slot : m_slots) {
        if (!m_run)
            return false;
        slot.occupied = false;
        slot.loaded = false;
    }
    return true;
}

void ThumbnailFlow::resetAllThumbnails()
{
    if (!m_run || !resetSlots())
        return;
    applyReset(++m_generation);
}

void ThumbnailFlow::post(int index, const _DownloadPicInfo_ &record, const QImage &picture, int generation)
{
    QMetaObject::invokeMethod(
        this, [this, index, record, picture, generation]() { applyRecord(index, record, picture, generation); },
        Qt::QueuedConnection);
}

void ThumbnailFlow::postReset(int generation)
{
    QMetaObject::invokeMethod(this, [this, generation]() { applyReset(generation); }, Qt::QueuedConnection);
}

void ThumbnailFlow::applyRecord(int index, const _DownloadPicInfo_ &record, const QImage &picture, int generation)
{
    if (generation != m_generation)
        return;
    if (picture.isNull() && !record.localPath.empty())
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] setLabelPic load pic failed: %s", "ThumbnailFlow::applyRecord",
                  __LINE__, record.localPath.c_str());
    noteThumbnailChange();
    applyThumbnail(index, record, picture);
}

void ThumbnailFlow::applyReset(int generation)
{
    if (generation != m_generation)
        return;
    noteThumbnailChange();
    for (int i = 0; i < poolSize(); ++i)
        clearThumbnail(i);
}

void ThumbnailFlow::stopShowTask()
{
    if (!m_worker)
        return;
    m_show = false;
    if (m_worker->isRunning()) {
        // The worker's loops look at the run flag between records; wait for
        // the record in hand, not for the thread, whose loop goes on.
        m_run = false;
        { std::lock_guard<std::mutex> drain(m_drainMutex); }
        m_run = true;
    }
    // A new page: its first pictures need not wait for the tick.
    m_lastDrainMs = -1;
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.clear();
}

void ThumbnailFlow::stopWork()
{
    m_run = false;
    m_show = false;
    m_fillTask.waitForFinished();
    endWorker(1000);
}

void ThumbnailFlow::endWorker(int waitMs)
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
