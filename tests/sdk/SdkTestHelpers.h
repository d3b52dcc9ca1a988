#pragma once

// Small pieces several SDK test files share: collecting what a media
// inspection reports, and an edit parameter block that asks for nothing.

#include "MRKEditSDK.h"

// What the media-information callback reported, and how often.
struct InfoSeen
{
    int calls = 0;
    MRK_MEDIA_INFO info{};
};

// Media-information callback; `user` is the InfoSeen to fill.
inline void CollectInfo(const MRK_MEDIA_INFO* info, unsigned long long user)
{
    InfoSeen* seen = reinterpret_cast<InfoSeen*>(user);
    ++seen->calls;
    seen->info = *info;
}

// Edit parameters with every optional part absent.
inline MRK_EDIT_PARAM NoOptions()
{
    MRK_EDIT_PARAM edit{};
    for (int& value : edit.globalTime)
        value = -1;
    edit.initOption1 = -1;
    edit.initOption2 = -1;
    return edit;
}
