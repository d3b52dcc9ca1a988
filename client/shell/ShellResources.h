#pragma once

// Registers the shell's pictures and style sheet (":/picture/Resources/...",
// ":/qss/Resources/qss/TalveroCS.qss") and the shared widgets' pictures the
// shell shows beside them. The client is a static library, so the resource
// data must be pulled in by a call; once per process.
void initShellResources();
