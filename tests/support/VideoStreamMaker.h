#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

// Test videos in the player's stream format: an H.264 clip made with ffmpeg
// and repackaged by the Quenlow stand-in, as the platform would store it.
namespace VideoStreamMaker {

struct Stream
{
    QByteArray bytes;                  // header and body, as stored
    std::vector<uint32_t> keyOffsets;  // file offsets where key frames begin
};

// A clip of `frames` frames (one key frame a second, no B-frames) written to
// `clipPath`; empty on success, else the reason. `encoderArgs` are added to
// the encoder's (e.g. {"-qp", "0"} for a larger, lossless stream).
QString makeClip(const QString &clipPath, int width, int height, int fps, int frames,
                 const QStringList &encoderArgs = {});

// Repackages a clip; an empty key leaves the body clear.
QString makeStream(const QString &clipPath, const std::string &key, Stream &stream);

} // namespace VideoStreamMaker
