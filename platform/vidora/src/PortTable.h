#pragma once

#include <memory>

class VidoraPort;

// The process-wide table of player ports. A caller holds a port through a
// shared pointer, so a port freed meanwhile stays alive until its call ends.
class PortTable
{
public:
    static constexpr long kPorts = 512;

    // The lowest free port number, or -1 when all are taken.
    static long allocate();
    static bool release(long port);
    static std::shared_ptr<VidoraPort> find(long port);
};
