#pragma once

// Registers the enterprise data service's pictures
// (":/picture/Resources/picture/..."). The client is a static library, so
// the resource data must be pulled in by a call; once per process.
void initEdsResources();
