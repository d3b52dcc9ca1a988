#pragma once

#include <QString>

// A text read as a base-10 integer the way the tool's forms read numbers:
// 0 when it is no number.
inline int DecimalOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
