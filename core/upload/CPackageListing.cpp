#include "CPackageListing.h"

#include "CArchiveUnpacker.h"
#include "CScatteredReads.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

quint16 le16(const uchar* p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 le32(const uchar* p)
{
    return quint32(le16(p)) | (quint32(le16(p + 2)) << 16);
}

quint64 le64(const uchar* p)
{
    return quint64(le32(p)) | (quint64(le32(p + 4)) << 32);
}

const uchar* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uchar*>(data.constData());
}

struct Entry
{
    QString path;
    bool folder = false;
    bool enciphered = false;
    quint64 size = 0;      // unpacked
    bool sizeKnown = true;
};

// Zip record signatures and sizes.
const quint32 kEndSignature = 0x06054b50;
const quint32 kEnd64LocatorSignature = 0x07064b50;
const quint32 kEnd64Signature = 0x06064b50;
const quint32 kDirectorySignature = 0x02014b50;
const int kEndSize = 22;
const int kEnd64LocatorSize = 20;
const int kEnd64Size = 56;
const int kDirectoryHeaderSize = 46;
const int kLocalHeaderSize = 30;
const quint32 kLocalSignature = 0x04034b50;
// Bits of an entry's general purpose flags.
const quint16 kEncipheredFlag = 0x0001;
const quint16 kUtf8Flag = 0x0800;
const quint16 kDescriptorFlag = 0x0008;
// An extra field with a second, Unicode name, which 7za may prefer.
const quint16 kUnicodePathField = 0x7075;
// The extra field with the 64-bit sizes and offset of a zip64 entry.
const quint16 kZip64Field = 0x0001;
const quint32 kZip64Marker = 0xFFFFFFFF;

// Where the local header of the directory entry `header` starts, its
// 64-bit value taken from the zip64 extra field where the entry says so;
// false when that field does not hold it.
bool localHeaderAt(const uchar* header, const uchar* extra, int extraSize, quint64* at)
{
    *at = le32(header + 42);
    if (*at != kZip64Marker)
        return true;
    for (int field = 0; field + 4 <= extraSize; field += 4 + le16(extra + field + 2)) {
        if (le16(extra + field) != kZip64Field)
            continue;
        // The field holds only the values the entry marks, in this order:
        // size, packed size, local header offset.
        const int fieldSize = std::min<int>(le16(extra + field + 2), extraSize - field - 4);
        int skip = 0;
        if (le32(header + 24) == kZip64Marker)
            skip += 8;
        if (le32(header + 20) == kZip64Marker)
            skip += 8;
        if (skip + 8 > fieldSize)
            return false;
        *at = le64(extra + field + 4 + skip);
        return true;
    }
    return false;
}

// The unpacked size of the directory entry `header`, its 64-bit value taken
// from the zip64 extra field where the entry says so; false when that field
// does not hold it.
bool unpackedSizeOf(const uchar* header, const uchar* extra, int extraSize, quint64* size)
{
    *size = le32(header + 24);
    if (*size != kZip64Marker)
        return true;
    for (int field = 0; field + 4 <= extraSize; field += 4 + le16(extra + field + 2)) {
        if (le16(extra + field) != kZip64Field)
            continue;
        // The unpacked size comes first in the field when the entry marks it.
        if (std::min<int>(le16(extra + field + 2), extraSize - field - 4) < 8)
            return false;
        *size = le64(extra + field + 4);
        return true;
    }
    return false;
}

// The name of a directory entry as 7za will show it: marked UTF-8, or plain
// ASCII; false for names 7za decodes by its own rules (code pages, a
// Unicode extra field, backslashes as separators) or that hold controls.
bool plainName(const uchar* name, int size, quint16 flags, const uchar* extra, int extraSize, QString* path)
{
    for (int at = 0; at + 4 <= extraSize;) {
        if (le16(extra + at) == kUnicodePathField)
            return false;
        at += 4 + le16(extra + at + 2);
    }
    bool ascii = true;
    for (int i = 0; i < size; ++i) {
        const uchar u = name[i];
        if (u < 0x20 || u == 0x7f || u == '\\' || (u >= 0x80 && !(flags & kUtf8Flag)))
            return false;
        ascii = ascii && u < 0x80;
    }
    const char* raw = reinterpret_cast<const char*>(name);
    if (ascii) {
        *path = QString::fromLatin1(raw, size);
        return true;
    }
    *path = QString::fromUtf8(raw, size);
    // Bytes that are no UTF-8 do not come back the same.
    const QByteArray back = path->toUtf8();
    return back.size() == size && std::memcmp(back.constData(), raw, size_t(size)) == 0;
}

// Reads `size` bytes at `at` of the open file; false when fewer are there.
bool readAt(int fd, quint64 at, qint64 size, uchar* into)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size_t(size - done), off_t(at + quint64(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

// Whether the local header `local` (read with the name that follows it) of
// the directory entry `header` says what the entry says (name, flags,
// method, and sizes unless a data descriptor follows the data) and its data
// ends before the directory: 7za reads both and reports damage where they
// differ, so the quick reading leaves such a package to it.
bool localHeaderAgrees(const uchar* local, const uchar* header, int nameSize, quint64 localAt,
                       quint64 directoryOffset)
{
    const quint16 flags = le16(header + 8);
    if (le32(local) != kLocalSignature || le16(local + 6) != flags || le16(local + 8) != le16(header + 10)
        || le16(local + 26) != nameSize
        || std::memcmp(local + kLocalHeaderSize, header + kDirectoryHeaderSize, size_t(nameSize)) != 0)
        return false;
    const quint32 packedSize = le32(header + 20);
    if (!(flags & kDescriptorFlag)
        && (le32(local + 14) != le32(header + 16) || le32(local + 18) != packedSize
            || le32(local + 22) != le32(header + 24)))
        return false;
    // A zip64 entry's packed size is in its extra field; its end is left
    // to the next entry's start and the directory's.
    const quint64 dataAt = localAt + kLocalHeaderSize + quint64(nameSize) + le16(local + 28);
    return dataAt <= directoryOffset && (packedSize == kZip64Marker || packedSize <= directoryOffset - dataAt);
}

// Closes the descriptor when it goes.
struct OpenFile
{
    explicit OpenFile(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    const int fd;
};

// The entries of the package's central directory; false when it cannot be
// read plainly (spanned, prefixed, damaged, names not plain): 7za decides.
bool readDirectory(const QString& zipPath, std::vector<Entry>& entries)
{
    const OpenFile file(zipPath);
    struct stat status;
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const qint64 size = status.st_size;
    if (size < kEndSize)
        return false;
    // The end record, with a comment of up to 64 KiB after it that reaches
    // the end of the file exactly.
    const qint64 tailSize = std::min<qint64>(size, kEndSize + 0xFFFF + kEnd64LocatorSize);
    QByteArray tail(int(tailSize), Qt::Uninitialized);
    if (!readAt(file.fd, quint64(size - tailSize), tailSize, reinterpret_cast<uchar*>(tail.data())))
        return false;
    qint64 endAt = -1;
    for (qint64 at = tailSize - kEndSize; at >= 0; --at) {
        const uchar* p = bytes(tail) + at;
        if (le32(p) == kEndSignature && at + kEndSize + le16(p + 20) == tailSize) {
            endAt = at;
            break;
        }
    }
    if (endAt < 0)
        return false;
    const uchar* end = bytes(tail) + endAt;
    // One disk only: this disk's entries are all of them.
    if (le16(end + 4) != 0 || le16(end + 6) != 0 || le16(end + 8) != le16(end + 10))
        return false;
    quint64 count = le16(end + 10);
    quint64 directorySize = le32(end + 12);
    quint64 directoryOffset = le32(end + 16);
    // The directory ends where the end record (or the zip64 one) starts:
    // anything between is entries the end record does not count, which 7za
    // finds and reports as damage.
    quint64 directoryEnd = quint64(size - tailSize + endAt);
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        if (endAt < kEnd64LocatorSize)
            return false;
        const uchar* locator = end - kEnd64LocatorSize;
        if (le32(locator) != kEnd64LocatorSignature || le32(locator + 4) != 0 || le32(locator + 16) != 1)
            return false;
        const quint64 recordAt = le64(locator + 8);
        uchar record[kEnd64Size];
        if (recordAt > quint64(size - kEnd64Size) || !readAt(file.fd, recordAt, kEnd64Size, record))
            return false;
        if (le32(record) != kEnd64Signature || le32(record + 16) != 0 || le32(record + 20) != 0
            || le64(record + 24) != le64(record + 32))
            return false;
        count = le64(record + 32);
        directorySize = le64(record + 40);
        directoryOffset = le64(record + 48);
        directoryEnd = recordAt;
    }
    if (directoryOffset > quint64(size) || directorySize > quint64(size) - directoryOffset
        || directoryOffset + directorySize != directoryEnd
        || count > directorySize / kDirectoryHeaderSize || directorySize > quint64(std::numeric_limits<int>::max()))
        return false;
    // The whole directory in one read.
    QByteArray directory(int(directorySize), Qt::Uninitialized);
    if (!readAt(file.fd, directoryOffset, qint64(directorySize), reinterpret_cast<uchar*>(directory.data())))
        return false;

    // Each entry's local header with its name, all read together once the
    // directory has been gone through.
    struct LocalCheck
    {
        const uchar* header;
        int nameSize;
        quint64 localAt;
        size_t offset;  // in `locals`
    };
    std::vector<LocalCheck> checks;
    checks.reserve(count);
    size_t localBytes = 0;
    entries.clear();
    entries.reserve(count);
    const uchar* data = bytes(directory);
    const qint64 length = directory.size();
    qint64 at = 0;
    for (quint64 i = 0; i < count; ++i) {
        if (at + kDirectoryHeaderSize > length)
            return false;
        const uchar* header = data + at;
        if (le32(header) != kDirectorySignature)
            return false;
        const quint16 flags = le16(header + 8);
        const int nameSize = le16(header + 28);
        const int extraSize = le16(header + 30);
        const int commentSize = le16(header + 32);
        const qint64 next = at + kDirectoryHeaderSize + nameSize + extraSize + commentSize;
        if (next > length)
            return false;
        Entry entry;
        if (!plainName(header + kDirectoryHeaderSize, nameSize, flags, header + kDirectoryHeaderSize + nameSize,
                       extraSize, &entry.path))
            return false;
        // An entry on another disk of a package that has only one is
        // damage 7za reports.
        if (le16(header + 34) != 0)
            return false;
        entry.folder = entry.path.endsWith(QLatin1Char('/'));
        // A folder by its attributes (DOS, or Unix ones from a Unix maker)
        // whose name does not say so: 7za's view decides.
        const quint32 attributes = le32(header + 38);
        const bool unixMaker = (le16(header + 4) >> 8) == 3;
        const bool folderAttribute = (attributes & 0x10) || (unixMaker && ((attributes >> 16) & 0170000) == 0040000);
        if (folderAttribute && !entry.folder)
            return false;
        // An entry whose local header lies past the entries' data, or says
        // otherwise than the entry, is damage that 7za reports: it decides
        // about the whole package then.
        quint64 localAt = 0;
        if (!localHeaderAt(header, header + kDirectoryHeaderSize + nameSize, extraSize, &localAt)
            || localAt > directoryOffset || directoryOffset - localAt < quint64(kLocalHeaderSize) + nameSize)
            return false;
        if (!unpackedSizeOf(header, header + kDirectoryHeaderSize + nameSize, extraSize, &entry.size))
            return false;
        checks.push_back({header, nameSize, localAt, localBytes});
        localBytes += size_t(kLocalHeaderSize) + size_t(nameSize);
        entry.enciphered = flags & kEncipheredFlag;
        entries.push_back(std::move(entry));
        at = next;
    }
    if (at != length)
        return false;

    // Scattered over the whole package: from a disk, fetched together.
    std::vector<uchar> locals(localBytes);
    std::vector<CScatteredReads::Read> reads;
    reads.reserve(checks.size());
    for (const LocalCheck& check : checks)
        reads.push_back({check.localAt, size_t(kLocalHeaderSize) + size_t(check.nameSize), locals.data() + check.offset});
    if (!CScatteredReads::readAll(file.fd, reads))
        return false;
    for (const LocalCheck& check : checks) {
        if (!localHeaderAgrees(locals.data() + check.offset, check.header, check.nameSize, check.localAt,
                               directoryOffset))
            return false;
    }
    return true;
}

// Cuts what 7za writes into lines as it comes and hands over each line once
// it is whole, decoded as the whole output decoded at once would give it:
// UTF-8 (a line feed is never part of a character, nor taken into a bad
// one's replacement), a byte order mark skipped only at the very start. Only
// the line being cut is held.
class LineReader
{
public:
    explicit LineReader(std::function<void(const QString&)> line) : m_line(std::move(line)) {}

    void take(const char* data, int size)
    {
        const char* const end = data + size;
        while (data < end) {
            const char* feed = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
            if (!feed) {
                m_pending.append(data, size_t(end - data));
                return;
            }
            ++feed;
            if (m_pending.empty()) {
                handOver(data, int(feed - data), true);
            } else {
                m_pending.append(data, size_t(feed - data));
                handOver(m_pending.data(), int(m_pending.size()), true);
                m_pending.clear();
            }
            data = feed;
        }
    }

    // The last line, which no line feed ends (empty when the output ends
    // with one).
    void finish()
    {
        handOver(m_pending.data(), int(m_pending.size()), false);
        m_pending.clear();
    }

private:
    void handOver(const char* bytes, int size, bool fed)
    {
        QString line = QString::fromUtf8(bytes, size);
        if (fed)
            line.chop(1);
        // Qt's decoder drops a byte order mark at the start of what it
        // decodes; at the start of a later line it stays a character.
        static const char kMark[] = "\xEF\xBB\xBF";
        if (!m_first && size >= 3 && std::memcmp(bytes, kMark, 3) == 0 && !line.startsWith(QChar(0xFEFF)))
            line.prepend(QChar(0xFEFF));
        m_first = false;
        m_line(line);
    }

    std::function<void(const QString&)> m_line;
    std::string m_pending;  // the start of a line cut between two reads
    bool m_first = true;
};

// The entries as 7za lists them ("Path = ", "Folder = ", "Size = ",
// "Encrypted = " lines of its technical listing, one block per entry),
// each handed to `entry` once its block has ended, while 7za still writes
// the next ones.
bool listWithSevenZip(const QString& zipPath, const std::function<void(const Entry&)>& entry, QString& error,
                      int timeoutMs, const std::atomic<bool>* stop)
{
    Entry current;
    bool started = false;
    LineReader lines([&](const QString& line) {
        if (line.startsWith(QStringLiteral("Path = "))) {
            if (started)
                entry(current);
            current = Entry();
            current.path = line.mid(7).trimmed();
            current.sizeKnown = false;
            started = true;
        } else if (started && line.startsWith(QStringLiteral("Size = "))) {
            current.size = line.mid(7).trimmed().toULongLong(&current.sizeKnown);
        } else if (started && line.trimmed() == QStringLiteral("Folder = +")) {
            current.folder = true;
        } else if (started && line.trimmed() == QStringLiteral("Encrypted = +")) {
            current.enciphered = true;
        }
    });
    if (!CArchiveUnpacker::runSevenZip(
            {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"), QStringLiteral("--"), zipPath},
            timeoutMs, [&lines](const char* data, int size) { lines.take(data, size); }, error,
            QStringLiteral("7za did not finish listing the package"), QStringLiteral("the package cannot be read"),
            stop))
        return false;
    lines.finish();
    if (started)
        entry(current);
    return true;
}

bool isHidden(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

} // namespace

void CPackageListing::clear()
{
    m_nodes.assign(1, Node());
    m_files.clear();
    m_lastFolder.clear();
    m_lastFolderNode = -1;
}

bool CPackageListing::read(const QString& zipPath, QString& error, Source source, int timeoutMs,
                           const std::atomic<bool>* stop)
{
    clear();
    std::vector<Entry> entries;
    if (source != SevenZip && readDirectory(zipPath, entries)) {
        for (const Entry& entry : entries) {
            if (!addEntry(entry.path, entry.folder, entry.enciphered, entry.sizeKnown, entry.size, error))
                return false;
        }
        return true;
    }
    if (source == Directory) {
        error.clear();
        return false;
    }
    // What the directory gave before it proved not plain goes.
    entries = std::vector<Entry>();
    // Each entry goes into the tree as 7za lists it; the first one refused
    // ends the adding, but its refusal counts only once 7za has read the
    // whole package: a package 7za cannot read is refused for that.
    bool refused = false;
    QString refusal;
    const bool listed = listWithSevenZip(
        zipPath,
        [&](const Entry& entry) {
            refused = refused
                      || !addEntry(entry.path, entry.folder, entry.enciphered, entry.sizeKnown, entry.size, refusal);
        },
        error, timeoutMs, stop);
    if (!listed) {
        clear();
        return false;
    }
    if (refused) {
        error = refusal;
        return false;
    }
    return true;
}

bool CPackageListing::addEntry(const QString& path, bool folder, bool enciphered, bool sizeKnown, quint64 size,
                               QString& error)
{
    if (enciphered) {
        error = QStringLiteral("the package is enciphered: ") + path;
        return false;
    }
    if (!add(path, folder, error))
        return false;
    if (folder)
        return true;
    // A size that cannot be told cannot be checked against the disk.
    if (!sizeKnown) {
        error = QStringLiteral("the package does not tell the size of ") + path;
        return false;
    }
    m_files.push_back({path, size});
    return true;
}

quint64 CPackageListing::unpackedBytes(quint64 maxEntryBytes) const
{
    quint64 total = 0;
    for (const File& file : m_files) {
        if (file.size <= maxEntryBytes)
            total += file.size;
    }
    return total;
}

std::vector<CPackageListing::File> CPackageListing::filesLargerThan(quint64 bytes) const
{
    std::vector<File> larger;
    for (const File& file : m_files) {
        if (file.size > bytes)
            larger.push_back(file);
    }
    return larger;
}

bool CPackageListing::add(const QString& path, bool folder, QString& error)
{
    QString name = path;
    if (name.contains(QLatin1Char('\\')))
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name.at(1) == QLatin1Char(':'))) {
        error = QStringLiteral("the package holds an entry outside its folder: ") + path;
        return false;
    }
    // The last part of the name and the folder part before it: entries come
    // folder by folder, so the node of the last folder seen is kept.
    int end = name.size();
    while (end > 0 && name.at(end - 1) == QLatin1Char('/'))
        --end;
    const int slash = end > 0 ? name.lastIndexOf(QLatin1Char('/'), end - 1) : -1;
    const QStringRef last = name.midRef(slash + 1, end - slash - 1);
    const QStringRef prefix = name.leftRef(std::max(slash, 0));
    const bool plainLast = !last.isEmpty() && last != QLatin1String(".") && last != QLatin1String("..");
    if (plainLast && m_lastFolderNode >= 0 && prefix == m_lastFolder) {
        addTo(m_lastFolderNode, last.toString(), folder);
        return true;
    }
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    if (parts.contains(QStringLiteral(".."))) {
        error = QStringLiteral("the package holds an entry outside its folder: ") + path;
        return false;
    }
    if (parts.isEmpty())
        return true;
    const QString lastPart = parts.takeLast();
    int node = 0;
    for (const QString& part : parts)
        node = folderIn(node, part);
    addTo(node, lastPart, folder);
    if (plainLast) {
        m_lastFolder = prefix.toString();
        m_lastFolderNode = node;
    }
    return true;
}

int CPackageListing::folderIn(int parent, const QString& child)
{
    const auto found = m_nodes[size_t(parent)].folders.find(child);
    if (found != m_nodes[size_t(parent)].folders.end())
        return found->second;
    m_nodes.emplace_back();
    const int index = int(m_nodes.size()) - 1;
    m_nodes[size_t(parent)].folders.emplace(child, index);
    return index;
}

void CPackageListing::addTo(int node, const QString& name, bool folder)
{
    if (folder)
        folderIn(node, name);
    else
        m_nodes[size_t(node)].files.append(name);
}

int CPackageListing::nodeOf(const QString& folder) const
{
    if (m_nodes.empty())
        return -1;
    int node = 0;
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const auto found = m_nodes[size_t(node)].folders.find(part);
        if (found == m_nodes[size_t(node)].folders.end())
            return -1;
        node = found->second;
    }
    return node;
}

QStringList CPackageListing::folders(const QString& folder) const
{
    QStringList names;
    const int node = nodeOf(folder);
    if (node < 0)
        return names;
    // The map's order is the name order QDir gives (case counts).
    for (const auto& child : m_nodes[size_t(node)].folders)
        if (!isHidden(child.first))
            names.append(child.first);
    return names;
}

bool CPackageListing::containsFiles(const QString& folder, const QStringList& patterns, int maxDepth) const
{
    const int start = nodeOf(folder);
    if (start < 0)
        return false;
    std::vector<QRegularExpression> matchers;
    for (const QString& pattern : patterns)
        matchers.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
    // Folders to look at, with their depth below `folder`.
    std::vector<std::pair<int, int>> pending{{start, 0}};
    while (!pending.empty()) {
        const std::pair<int, int> at = pending.back();
        pending.pop_back();
        const Node& node = m_nodes[size_t(at.first)];
        for (const QString& file : node.files) {
            if (isHidden(file))
                continue;
            for (const QRegularExpression& matcher : matchers)
                if (matcher.match(file).hasMatch())
                    return true;
        }
        if (maxDepth >= 0 && at.second >= maxDepth)
            continue;
        for (const auto& child : node.folders)
            if (!isHidden(child.first))
                pending.emplace_back(child.second, at.second + 1);
    }
    return false;
}
