/*
 * Sets httplib's time limits, in seconds. Both connection modes write the same two keep-alive
 * settings, so the later call on a server wins.
 */
#include "FakeServerTimeouts.h"

#include <httplib.h>

namespace {

constexpr int kSeconds = 30;

}  // namespace

void fakeSetServerTimeouts(httplib::Server& server)
{
    server.set_read_timeout(kSeconds);
    server.set_write_timeout(kSeconds);
}

void fakeServeOneRequestPerConnection(httplib::Server& server)
{
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(kSeconds);
}

void fakeKeepConnectionsOpen(httplib::Server& server)
{
    server.set_keep_alive_max_count(100000);
    server.set_keep_alive_timeout(2);
}
