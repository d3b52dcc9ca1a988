/*
 * Gives Qt the names under which the result types travel through queued signals; call_once turns
 * later calls into no-ops and makes concurrent callers wait for the registration.
 */
#include "media-viewer/CheckResultTypes.h"

#include <mutex>

void registerCheckResultTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<MarkAreaPoint>("MarkAreaPoint&");
        qRegisterMetaType<ClassInfo>("ClassInfo&");
        qRegisterMetaType<CheckResInfo>("CheckResInfo&");
        qRegisterMetaType<ResultRegion>("ResultRegion&");
        qRegisterMetaType<std::vector<CheckResInfo>>("std::vector<CheckResInfo>");
        qRegisterMetaType<std::vector<ResultRegion>>("std::vector<ResultRegion>");
    });
}
