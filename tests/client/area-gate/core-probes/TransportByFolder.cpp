// An inner header of the core, by its folder.
#include "transport/CPublicData.h"
