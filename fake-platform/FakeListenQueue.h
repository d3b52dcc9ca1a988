#pragma once

// The HTTP library listens with a queue of 5 connects. A client that opens a
// few dozen connections at once (a login's cache refresh, an upload's
// parallel parts) overflows it, and every dropped connect waits a second for
// the kernel's retry, a delay a real server's deep queue never shows. Once a
// server is bound, this deepens the queue of the listening socket on
// `port` of this process (Linux takes a second listen() as a new length).
// False when no such socket was found.
bool fakeDeepenListenQueue(int port);
