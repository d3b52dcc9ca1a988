#pragma once

// Registers the pictures of the checking area and of the pages it shows
// (once per process).
void initCheckFlowResources();
