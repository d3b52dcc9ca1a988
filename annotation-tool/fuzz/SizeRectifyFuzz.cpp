// Feeds arbitrary bytes to the reader of "Config/SizeRectify.txt", a file
// kept by hand. Whatever it holds, reading it must end in a table whose
// every row has a name without outer or doubled blanks and a positive
// width and height, and the straightening size of a row must be that row's.

#include "FuzzInputFile.h"
#include "SizeRectify.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = WriteFuzzInputFile(".txt", data, size);
    const SizeRectify::SizeTable table = SizeRectify::ReadSizeRectifyTable(path);
    for (auto row = table.constBegin(); row != table.constEnd(); ++row) {
        if (row.key().isEmpty() || row.key() != row.key().simplified() || row->first <= 0 || row->second <= 0)
            std::abort();
        QSize rectified;
        if (!SizeRectify::RectifySize(table, 1, 4, row.key(), QSize(1, 1), &rectified)
            || rectified != QSize(row->first, row->second))
            std::abort();
    }
    return 0;
}
