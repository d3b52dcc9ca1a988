// What the client may include of the core: the facade and the small public headers.
#include "COutsideProgram.h"
#include "CUserInputInWaits.h"
#include "TalveroCore.h"
