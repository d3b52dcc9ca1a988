#pragma once

#include "Quenlow.h"

// Packet callback of the repackaging job: appends the packet to the output,
// and in modes 3 and 5 keeps the time offset, the stream values and one
// index line per new frame that starts with a key-frame packet.
// pUser is the run's RepackState.
void OnDetailData(QUENLOW_DETAIL_DATA *pData, void *pUser);
