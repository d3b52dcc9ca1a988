#pragma once

// Registers the pictures of the image comparison marking page once, with
// those it shares with the marking screens (the library is static, so its
// resources are not registered by themselves).
void initCompareMarkingResources();
