#pragma once

// Registers the pictures the model screens show: their own
// (":/picture/Resources/picture/...") and those they share with the shell,
// the data set area, data set creation and the tags. The client is a static
// library, so the resource data must be pulled in by a call; once per process.
void initModelResources();
