#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <limits>
#include <map>
#include <vector>

// What a zip package holds, read from its listing without unpacking it, as
// a tree of folders and files. An upload answers its checks of a package
// (does it hold pictures, which tag folders) from it at once; the unpacking
// itself runs later, in the background.
//
// The quick reading takes the names from the package's own directory when
// they say plainly what 7za makes of them (marked UTF-8, or plain ASCII
// without backslashes); for any other package, and for the full reading, the
// names come from 7za's listing.
class CPackageListing
{
public:
    enum Source
    {
        Quick,      // the package's directory where it is plain, else 7za
        SevenZip,   // 7za's listing only
        Directory,  // the package's directory only, never 7za: false with an
                    // empty error where it is not plain (what Quick leaves to 7za)
    };

    // False with a reason when the package cannot be read, is enciphered,
    // or holds an entry that would land outside the folder it is unpacked
    // into (".." or an absolute name). A set `stop` ends 7za's listing.
    bool read(const QString& zipPath, QString& error, Source source = Quick, int timeoutMs = 600000,
              const std::atomic<bool>* stop = nullptr);

    // The folders directly in `folder` (a path inside the package with "/"
    // between its parts, empty for the package's top), hidden ones aside,
    // in name order: what QDir lists of the unpacked folder.
    QStringList folders(const QString& folder = QString()) const;
    // Whether a file below `folder` matches one of the name patterns (case
    // ignored, as QDir matches them in the unpacked folder), at any depth;
    // hidden files and folders aside; with `maxDepth` >= 0 only files at
    // most that many folder levels below `folder` count (0: its own files).
    bool containsFiles(const QString& folder, const QStringList& patterns, int maxDepth = -1) const;

    // A file entry: its name as the package gives it and its unpacked size
    // as the package's directory declares it (what 7za writes at most).
    struct File
    {
        QString path;
        quint64 size = 0;
    };
    // The bytes the files of at most `maxEntryBytes` each unpack to.
    quint64 unpackedBytes(quint64 maxEntryBytes = std::numeric_limits<quint64>::max()) const;
    // The files larger than `bytes`, in the package's order.
    std::vector<File> filesLargerThan(quint64 bytes) const;
    // Every file, in the package's order.
    const std::vector<File>& files() const { return m_files; }

private:
    struct Node
    {
        std::map<QString, int> folders;  // name: index into m_nodes
        QStringList files;
    };

    void clear();
    // An entry of the package into the tree and the files; false with
    // `error` set when it is refused (enciphered, outside the folder, a
    // file of unknown size).
    bool addEntry(const QString& path, bool folder, bool enciphered, bool sizeKnown, quint64 size, QString& error);
    // Files and folders of the entry `path`; false with `error` set when it
    // would leave the unpacked folder.
    bool add(const QString& path, bool folder, QString& error);
    int folderIn(int parent, const QString& child);
    void addTo(int node, const QString& name, bool folder);
    int nodeOf(const QString& folder) const;

    std::vector<Node> m_nodes;  // the package's top first
    std::vector<File> m_files;
    // The folder part of the last name added and its node.
    QString m_lastFolder;
    int m_lastFolderNode = -1;
};
