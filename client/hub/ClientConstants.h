#pragma once

// Values the client's feature folders share.

// Module tag under which the client's own lines go to the Tarnet log. Internal
// to each build unit: the core linked into the client has its own kModule.
static constexpr char kModule[] = "TalveroUI";

// Name of the fixed tag that marks a picture or frame with nothing to find.
inline constexpr char kNoTarget[] = "无目标";
