#pragma once

// Registers the pictures of the marking screens once, with those they share
// with the tag, mark-editing, creation and viewer screens (the library is
// static, so its resources are not registered by themselves).
void initPictureMarkingResources();
