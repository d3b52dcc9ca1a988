#pragma once

#include <QString>

// Turns a text a user typed (a template name, a class or tag value) into one
// safe part of a file path: path separators, control characters and the
// percent sign itself become "%XX", and the names "." and ".." are escaped
// whole, so the part can never leave the folder it is placed in. Texts that
// are already safe come back unchanged, so existing file names stay valid.
QString EscapeFileNamePart(const QString &text);
