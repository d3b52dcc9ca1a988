#pragma once

#include <QThread>

// Writes the queued saves one after the other through the annotation store
// and keeps a backup copy of each written file.
class SaveCalibInfoThread : public QThread
{
public:
    using QThread::QThread;

protected:
    void run() override;
};
