// Feeds arbitrary bytes to the reader of "shape_type.txt", which the
// platform's client writes beside the tool. Whatever the file holds, its
// first line must give a number, and an empty line the type the tool had.

#include "ShapeTypeText.h"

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
    const QByteArray firstLine = file.readLine();
    const int type = ShapeTypeFromFirstLine(firstLine, 7);
    if ((firstLine.isEmpty() || firstLine == "\n") && type != 7)
        std::abort();
    return 0;
}
