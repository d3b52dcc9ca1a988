#pragma once

// Registers the tag widgets' pictures (":/picture/Resources/picture/...").
// The client is a static library, so the resource data must be pulled in by
// a call; once per process.
void initTagResources();

// Resource folder of those pictures.
inline constexpr char kTagPictureDir[] = ":/picture/Resources/picture/";
