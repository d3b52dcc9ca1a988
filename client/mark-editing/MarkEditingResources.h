#pragma once

// Registers the mark editors' pictures (anchors, cursors, delete icon) and
// the "MARK_RECT" meta-type once; the library is static, so its resources
// are not registered by themselves.
void initMarkEditingResources();
