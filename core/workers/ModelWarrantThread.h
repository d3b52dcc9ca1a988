#pragma once

#include "ModelDefine.h"

#include <QObject>
#include <QRunnable>
#include <QString>

#include <string>
#include <vector>

// One serial to export: the model version, the folder chosen by the user
// and the device serial without its quotes.
struct _ModelWarrantInfo_
{
    _ModelVerInfo_ version;
    std::string saveFolder;
    std::string serial;
};

// One authorization export: for every serial in order, asks the platform
// for the address of the device's authorization file, downloads it into the
// chosen folder as "<model><platform word><version><serial>.xml" and reports
// once, after the last serial, how many failed.
class ModelWarrantThread : public QObject, public QRunnable
{
    Q_OBJECT

public:
    static constexpr int kAddressTries = 3;
    static constexpr int kMaxNameBytes = 200;

    explicit ModelWarrantThread(QObject *parent = nullptr);

    void setWarrantList(std::vector<_ModelWarrantInfo_> list);
    void run() override;

    // "ABC" in double quotes gives ABC: at most one quote goes at each end.
    static std::string stripQuotes(const std::string &serial);
    static QString platformWord(int platform);
    // The file's path inside the folder; the name is one plain file name.
    static QString warrantPath(const _ModelWarrantInfo_ &info);
    // The summary of a finished job; false when nothing is to be reported.
    static bool summary(int exported, int failed, bool &ok, QString &message);

signals:
    void signalModelWarrantFinish(bool ok, QString message);

private:
    bool exportOne(const _ModelWarrantInfo_ &info);

    std::vector<_ModelWarrantInfo_> m_list;
};
