#pragma once

#include <QString>

// The version text of a program file of the tool: the build's version when
// the file exists, an empty text otherwise (as a file without a version
// resource would give).
QString GetFileVersionString(const QString &filePath);

// "Marquell V" followed by the version of the program file; just
// "Marquell V" when it cannot be read.
QString MarquellWindowTitle(const QString &programFile);
