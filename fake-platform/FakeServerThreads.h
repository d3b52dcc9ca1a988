#pragma once

namespace httplib {
class Server;
}

// The server threads of one listener of the fake: `threads` of them, made
// here, by the caller, before the listener starts, and handed to `server`
// as its task queue (it runs each connection on one of them and ends them
// when it stops listening). The library's own pool would make them in the
// library's listen loop. Made by our code, their creation stacks hold no
// library code, and the library's own first-use statics are made before
// any of them exists (FakeServerThreads.cpp says why), so that a thread
// sanitizer sees the fake's handlers and reports their races. The threads
// exist when this returns; a server that never listens ends them when it
// goes.
void fakeServeOnOwnThreads(httplib::Server& server, int threads);
