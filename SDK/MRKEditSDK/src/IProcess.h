#pragma once

// What every job process of a handle offers: prepare, release, and a
// run-time callback. The defaults do nothing and answer 0.
class IProcess
{
public:
    virtual ~IProcess() = default;
    virtual int Init() { return 0; }
    virtual int Reset() { return 0; }
    virtual int SetCallback(void* callback, void* user)
    {
        (void)callback;
        (void)user;
        return 0;
    }
};
