#pragma once

// Registers the video marking pictures and those of the screens it builds
// on (tool icons, strip placeholders, side bar icons) once.
void initVideoMarkingResources();
