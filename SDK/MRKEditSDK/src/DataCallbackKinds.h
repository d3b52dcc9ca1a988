#pragma once

// The kinds of frame a caller's data callback asks for: pictures ready to
// show, decoded frames, or shown pictures with no further delivery.
constexpr int kDataTypeDisplay = 1;
constexpr int kDataTypeDecoded = 2;
constexpr int kDataTypeDisplayOnly = 3;
