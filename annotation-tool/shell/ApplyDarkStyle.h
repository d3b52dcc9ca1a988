#pragma once

class QApplication;

// The tool's dark look: the "fusion" style with a dark palette, and the
// window icon ":/Velistra/Resources/Icon.png".
void ApplyDarkStyle(QApplication &application);

// Adds "<program folder>/plugins/" to Qt's library paths.
void AddPluginsPath(QApplication &application);
