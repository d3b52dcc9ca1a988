#pragma once

// Registers the mark editors' pictures (anchors, cursors, delete icon) once;
// the library is static, so its resources are not registered by themselves.
void initMarkEditingResources();
