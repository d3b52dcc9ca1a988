// Authorization files of a model version for named devices.

#include "TalveroCore.h"

#include "workers/ModelWarrantMgr.h"

// Passes both requests, for one serial or a list of them, straight to ModelWarrantMgr; neither
// method returns a value, so callers get no result here.
void TalveroCore::SingleModelWarrant(_ModelVerInfo_ &version, std::string &saveFolder, std::string &serial)
{
    ModelWarrantMgr::getInstance()->singleWarrant(version, saveFolder, serial);
}

void TalveroCore::MultiModelWarrant(_ModelVerInfo_ &version, std::string &saveFolder, std::vector<std::string> &serials)
{
    ModelWarrantMgr::getInstance()->multiWarrant(version, saveFolder, serials);
}
