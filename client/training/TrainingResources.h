#pragma once

// Registers the pictures the training screens show: their own copy icon and
// those they share with the shell, the data set area, data set creation, the
// model screens and the shared widgets. The client is a static library, so
// the resource data must be pulled in by a call; once per process.
void initTrainingResources();
