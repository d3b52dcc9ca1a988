#pragma once

#include "DataSetDefine.h"
#include "hub/CWorkThread.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QThreadPool;
class TalveroCore;

// Hands a user's zip package to the core off the GUI thread: before the core
// answers it reads the package's listing, which takes its time for a large
// package and longer on a slow disk, and the window must answer meanwhile.
// The answer comes back on the GUI thread. Registered with the data centre,
// which waits for a start under way before the core goes; a page that owns
// one waits for its starts when it goes.
class ZipUploadStarter : public QObject, public CWorkThread
{
    Q_OBJECT
public:
    // The core's call that takes the package; false with the user's text.
    using Start = std::function<bool(TalveroCore &core, std::string &error)>;
    // Runs on the GUI thread with the core's answer.
    using Answer = std::function<void(bool started, const QString &error)>;

    explicit ZipUploadStarter(QObject *parent = nullptr);
    // Waits for the starts still under way.
    ~ZipUploadStarter() override;

    // Starts the upload of the package at `path` into the data set;
    // `answered` follows. Without a core the answer (refused, no text) comes
    // at once.
    void start(const _DataSetVerInfo_ &dataSet, const QString &path);
    // Runs `start` on the starter's thread and `answer` on the GUI thread
    // with its outcome, unless the starter is gone by then. Without a core
    // `answer` gets a refusal with no text at once.
    void start(Start start, Answer answer);
    void waitForStarts();
    void stopWork() override { waitForStarts(); }

    // Whether a file the user chose is a zip package, as the upload dialogs
    // ask: judged by its ending, so that a bare video or picture is told
    // apart before the core tries to unpack it.
    static bool isZipPackage(const QString &path);
    // What the user is told when it is not.
    static QString notAPackageText();

signals:
    // Whether the core took the package; the user's text when it did not.
    void answered(const QString &path, bool started, const QString &error);

private:
    QList<QFuture<void>> m_starts;
    QThreadPool *m_pool = nullptr;
};
