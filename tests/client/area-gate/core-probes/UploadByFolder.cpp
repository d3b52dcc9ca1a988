// An inner header of the core, by its folder.
#include "upload/UploadPicMgr.h"
