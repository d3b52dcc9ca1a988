#pragma once

namespace httplib {
class Server;
}

// The time-outs of every server of the fake (the platform's and the object
// storage's): how long one waits for a TLS handshake, a request or a
// client's reading of an answer. The library's five seconds are met by a
// client on a loaded test machine or in a sanitizer build, and a handshake
// cut there fails a transfer that nothing else was wrong with. A fake on
// loopback has no slow peers to shed, so it waits as long as a test would.
void fakeSetServerTimeouts(httplib::Server& server);

// One request per connection, awaited as long as any read. The library waits
// for a connection's first request only as long as it keeps an idle
// connection open between two requests: a client thread held up between
// connecting and sending (the GUI thread busy with one of its events on a
// loaded machine) would find its connection closed without an answer, which
// the platform never does.
void fakeServeOneRequestPerConnection(httplib::Server& server);

// Connections kept open between requests, as the real hosts keep them. One
// left idle for two seconds is closed: stopping waits that long at most for
// a client that still holds one.
void fakeKeepConnectionsOpen(httplib::Server& server);
