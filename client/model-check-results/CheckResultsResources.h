#pragma once

// Registers the pictures of the check result pages, with those of the
// shared widgets, the media viewer, the tags and the mark editors that they
// also show; once per process.
void initCheckResultsResources();
