#pragma once

// Registers the tool's compiled-in pictures below ":/Velistra/Resources/"
// ("invalid.jpg", "Checked.png", "UnChecked.png"); they live in a static
// library, so they are registered before first use. Safe to call often.
void InitTaskPictures();
