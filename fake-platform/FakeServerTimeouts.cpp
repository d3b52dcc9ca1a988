#include "FakeServerTimeouts.h"

#include <httplib.h>

void fakeSetServerTimeouts(httplib::Server& server)
{
    constexpr int kSeconds = 30;
    server.set_read_timeout(kSeconds);
    server.set_write_timeout(kSeconds);
}
