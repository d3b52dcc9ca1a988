#include "PortTable.h"

#include "VidoraPort.h"

#include <array>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace {

struct Table
{
    std::mutex mutex;
    std::array<std::shared_ptr<VidoraPort>, PortTable::kPorts> ports;
};

Table &table()
{
    static Table instance;
    return instance;
}

} // namespace

long PortTable::allocate()
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Streams joined at a key frame or stopped while probing make the demuxer
    // warn on every cycle; only real errors are worth the program's stderr.
    static const bool quiet = [] {
        if (av_log_get_level() > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)quiet;
    for (long i = 0; i < kPorts; ++i) {
        if (!t.ports[static_cast<std::size_t>(i)]) {
            t.ports[static_cast<std::size_t>(i)] = std::make_shared<VidoraPort>(i);
            return i;
        }
    }
    return -1;
}

bool PortTable::release(long port)
{
    if (port < 0 || port >= kPorts)
        return false;
    std::shared_ptr<VidoraPort> freed;
    {
        Table &t = table();
        std::lock_guard<std::mutex> lock(t.mutex);
        freed.swap(t.ports[static_cast<std::size_t>(port)]);
    }
    if (!freed)
        return false;
    // Ends the decode thread here, outside the table lock.
    freed->stop();
    return true;
}

std::shared_ptr<VidoraPort> PortTable::find(long port)
{
    if (port < 0 || port >= kPorts)
        return nullptr;
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.ports[static_cast<std::size_t>(port)];
}
