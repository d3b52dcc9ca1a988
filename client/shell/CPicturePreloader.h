#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <mutex>

class QThread;

// Reads the pictures a window is about to need (the home page's card
// pictures, the logo) in a worker thread while the user is still busy
// elsewhere, decoded and already converted to the pixel format the screen's
// pixmaps use. install() then turns them into pixmaps on the GUI thread, which
// costs no reading and no conversion, and puts them into QPixmapCache under the
// name QPixmap's own loading looks for: a style sheet's url(...) and
// QPixmap(path) find them there instead of reading the file themselves.
// A picture the worker could not read, or had not read yet, is simply loaded
// by its user as before: the same pixels either way.
class CPicturePreloader : public QObject
{
    Q_OBJECT
public:
    // Reads one picture; a null image when it cannot.
    using Reader = std::function<QImage(const QString &path)>;

    explicit CPicturePreloader(const QStringList &paths, QObject *parent = nullptr);
    // Stops the worker after its current picture and waits for it.
    ~CPicturePreloader() override;

    // Replaces the reading of a file (before start()).
    void setReader(Reader reader);
    // Starts the worker (GUI thread, once).
    void start();
    bool isStarted() const { return m_thread != nullptr; }
    // Asks the worker to end after the picture it is reading; no wait.
    void stop() { m_stop = true; }
    // True once the worker has ended (finished() has been emitted).
    bool isFinished() const { return m_finished; }
    const QStringList &paths() const { return m_paths; }

    // GUI thread. Makes a pixmap of every picture read so far and not yet
    // installed and puts it into QPixmapCache; the pixmaps are also kept here,
    // so that the cache's limit cannot drop them before their users came,
    // and put back on every call. Returns how many pictures are installed.
    int install();

    // The key under which QPixmap::load(path) looks for and keeps its pixmap
    // in QPixmapCache.
    static QString pixmapCacheKey(const QString &path);

signals:
    void finished();

private:
    void work();
    QImage convertForPixmap(QImage image) const;

    QStringList m_paths;
    Reader m_reader;
    QThread *m_thread = nullptr;
    bool m_finished = false;
    std::atomic<bool> m_stop{false};
    QImage::Format m_opaqueFormat = QImage::Format_RGB32;
    QImage::Format m_alphaFormat = QImage::Format_ARGB32_Premultiplied;

    std::mutex m_mutex;
    QVector<QImage> m_images;  // by path; null until read (guarded)

    QVector<QPixmap> m_pixmaps;  // GUI thread only
};
