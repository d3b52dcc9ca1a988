#pragma once

#include <QByteArray>

// A small reader of the encrypted stream format, as a player reads it: the
// 40-byte header, then the body from offset 40 or from a key-frame offset of
// the index, decrypted packet by packet and demuxed and decoded with FFmpeg.
struct StreamReadResult
{
    bool headerValid = false;
    int videoFrames = 0;
    int width = 0;
    int height = 0;
};

StreamReadResult readStream(const QByteArray &file, qint64 bodyOffset, const QByteArray &key);
