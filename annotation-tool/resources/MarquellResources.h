#pragma once

// Registers the pictures under ":/Velistra/Resources/". A static library's
// resources are not registered by themselves; call this once before the
// first picture is loaded. Later calls do nothing.
void InitMarquellResources();
