/*
 * Translates edit parameters, where -1 means absent, into the setup calls of a repacking handle.
 */
#include "QuenlowEditParam.h"

#include "MRKEditSDK.h"
#include "Quenlow.h"

bool ApplyQuenlowEditParam(std::uint64_t handle, const MRK_EDIT_PARAM& param, unsigned value3)
{
    bool timeGiven = true;
    QUENLOW_GLOBAL_TIME time{};
    for (int i = 0; i < 7; ++i) {
        timeGiven = timeGiven && param.globalTime[i] != -1;
        time.values[i] = param.globalTime[i];
    }
    QUENLOW_INIT_PARAM init{};
    init.nFlagA = param.initOption1 != -1;
    init.nValueA = param.initOption1;
    init.nFlagB = param.initOption2 != -1;
    init.nValueB = param.initOption2;
    init.nValue3 = value3;
    // An absent group counts as success, so parameters with nothing given return true without a
    // call; a refused global time keeps the init options from being sent.
    return (!timeGiven || QUENLOW_SetGlobalTime(handle, &time) == QUENLOW_OK)
        && ((!init.nFlagA && !init.nFlagB) || QUENLOW_SetInitParam(handle, &init) == QUENLOW_OK);
}
