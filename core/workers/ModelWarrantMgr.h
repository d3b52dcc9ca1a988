#pragma once

#include "ModelDefine.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QThreadPool;

// The process-wide entry to authorization file exports: one job per call,
// run one at a time on a pool of one thread, each reporting once.
class ModelWarrantMgr : public QObject
{
    Q_OBJECT

public:
    static ModelWarrantMgr *getInstance();

    void singleWarrant(_ModelVerInfo_ version, std::string saveFolder, std::string &serial);
    void multiWarrant(_ModelVerInfo_ version, std::string saveFolder, std::vector<std::string> &serials);
    bool isRunning() const;
    // Waits for every export; used at shutdown and by tests.
    void waitForDone();

signals:
    void signalModelWarrantFinish(bool ok, QString message);

private:
    ModelWarrantMgr();
    void startJob(const _ModelVerInfo_ &version, const std::string &saveFolder, const std::vector<std::string> &serials);

    QThreadPool *m_pool = nullptr;
};
