// An inner header of the core, by its name.
#include "CPublicData.h"
