/*
 * Takes a dying page out of the data centre's registry.
 */
#include "hub/CWorkThread.h"

#include "hub/CDataCenter.h"

CWorkThread::~CWorkThread()
{
    CDataCenter::instance()->removeWorkThread(this);
}
