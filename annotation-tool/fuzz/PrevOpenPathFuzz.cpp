// Feeds arbitrary bytes to the reader of "prev_open_path.txt" (the folder
// and the file opened last, UTF-8 or GBK). Whatever the file holds, both
// lines must come out without line ends or outer blanks.

#include "CommonHelper.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        std::abort();
    for (int line = 0; line < 2; ++line) {
        const QString path = CommonHelper::ReadPathLine(file);
        if (path != path.trimmed() || path.contains(QLatin1Char('\n')))
            std::abort();
    }
    return 0;
}
