#pragma once

#include <string>

// Longest side-file name the tool writes.
constexpr std::size_t kKolvexMaxPath = 512;

// Writes the source's first video frame as a JPEG picture to
// destination + "-jpeg.jpeg". A failure leaves the picture empty or missing;
// the caller goes on either way. Returns whether a picture was written.
bool SaveFirstFrameJpeg(const std::string &sourcePath, const std::string &destinationPath);
