#pragma once

// The six numbers that describe a video, in the order the platform's
// "videoInfo" text and the stream tool's "-total.txt" file give them.
struct _VideoParam_
{
    int frameCount = 0;
    int duration = 0;      // milliseconds
    int reserved = 0;      // never set by the players; stays 0
    int width = 0;
    int height = 0;
    int frameRate = 25;    // frames per second
};
