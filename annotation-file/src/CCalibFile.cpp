/*
 * Loads an annotation file into records and saves records as JSON or as the text export, chosen by
 * the path. A load takes the whole file into memory and lets CCalibJsonReader parse it there; a
 * save hands its bytes to CAtomicFile. The helpers and the libraries signal failure by exceptions,
 * which the public read, write and serialise methods turn into a report and a false result.
 */
#include "CCalibFile.h"

#include "CAtomicFile.h"
#include "CCalibJsonReader.h"
#include "CCalibJsonWriter.h"
#include "CCodePage.h"
#include "CDiagnostics.h"
#include "CTxtExport.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

void reportException(const std::string &what)
{
    CDiagnostics::report("Exception::" + what, what);
}

// Reads a whole file; sizes stay within what a signed 32-bit size holds.
std::string readWholeFile(std::FILE *file)
{
    // The size is taken by seeking to the end, so a stream that cannot seek, such as a pipe, fails
    // here with an exception.
    if (::fseeko(file, 0, SEEK_END) != 0)
        throw std::runtime_error(std::string("cannot read the file: ") + std::strerror(errno));
    const off_t size = ::ftello(file);
    if (size < 0)
        throw std::runtime_error(std::string("cannot read the file: ") + std::strerror(errno));
    // Checked before the buffer is allocated: 2147483647 bytes still pass, 2147483648 throw.
    if (size > INT32_MAX)
        throw std::runtime_error("file of " + std::to_string(size) + " bytes is beyond the 2 GiB limit");
    std::rewind(file);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // An empty file skips the read and gives an empty string; refusing it is left to the JSON
    // reader.
    if (!bytes.empty() && std::fread(&bytes[0], 1, bytes.size(), file) != bytes.size()) {
        // errno is saved first because building the message may change it. It counts only when
        // ferror is set; a short read without it means the file shrank after it was measured.
        const int error = errno;
        throw std::runtime_error(std::string("cannot read the file: ")
                                 + (std::ferror(file) ? std::strerror(error) : "it ended early"));
    }
    return bytes;
}

} // namespace

CCalibFile::FileType CCalibFile::GetFileType(const std::string &path)
{
    // The order of the two tests matters: "a.json.txt" is JSON, and so is "/x.json/out.txt",
    // because folder names are searched too.
    if (path.find(".json") != std::string::npos) {
        CDiagnostics::report("Find Json Success!\n", "Find Json Success!\n");
        return kJsonFile;
    }
    if (path.find(".txt") != std::string::npos) {
        CDiagnostics::report("Find Txt Success!\n", "Find Txt Success!\n");
        return kTxtFile;
    }
    CDiagnostics::report("Find File Failed!\n", "Find File Failed!\n");
    return kUnknownFile;
}

bool CCalibFile::ReadCalibJsonFile(const char *path, Brannock::clsCalibInfo &calibInfo)
{
    // The pointer closes the file on each way out, including an exception from readWholeFile.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) {
        const int error = errno;
        CDiagnostics::report("", "open fail errno = " + std::to_string(error) + " reason = "
                                     + std::strerror(error) + " \n");
        return false;
    }
    try {
        std::string bytes = readWholeFile(file.get());
        // All bytes are in memory by now, so the file need not stay open while they are parsed.
        file.reset();
        std::string error;
        // Parsing overwrites bytes, which nothing reads afterwards; the records take copies of
        // their texts, so the buffer may go when this block ends. On failure calibInfo can be
        // partly filled.
        if (!CCalibJsonReader::readInPlace(bytes, calibInfo, error)) {
            reportException(error);
            return false;
        }
    } catch (const std::exception &e) {
        reportException(e.what());
        return false;
    }
    CDiagnostics::report("Read From Json Success!\n", "Read From Json Success!\n");
    return true;
}

bool CCalibFile::WriteCalibFile(const char *path, const Brannock::clsCalibInfo &calibInfo, bool utf8)
{
    const FileType type = GetFileType(path);
    // An unknown type is refused before any file is opened or created.
    if (type != kJsonFile && type != kTxtFile) {
        CDiagnostics::report("", "Write failed.'nType' error!\n");
        return false;
    }
    try {
        std::string reason;
        CAtomicFile::Result result;
        if (type == kJsonFile) {
            // The document goes to the new file piece by piece as it is
            // composed; the target is replaced only once all of it is on
            // disk. Converting it for utf8 would change nothing: the JSON
            // text holds no zero byte.
            result = CAtomicFile::write(path, [&calibInfo](const CAtomicFile::Pieces &pieces) {
                // An exception thrown here passes through CAtomicFile, which removes its temporary
                // file on the way, and ends in the handler below.
                CCalibJsonWriter::write(calibInfo, pieces);
            }, &reason);
        } else {
            // The export is always converted, whatever the caller asked for.
            const std::string text =
                CCodePage::AnsiToUtf8(CTxtExport::joinText(CTxtExport::BuildTxtExport(calibInfo, 0)));
            // The text is complete before this call, so a failure while composing or converting it
            // never touches the target.
            result = CAtomicFile::write(path, text.data(), text.size(), &reason);
        }
        (void)utf8;
        switch (result) {
        case CAtomicFile::Result::Written:
            break;
        case CAtomicFile::Result::NotOpened:
            CDiagnostics::report("", "file open failed!\n");
            return false;
        case CAtomicFile::Result::NotWritten:
            CDiagnostics::report("", "file write failed: " + reason + "\n");
            return false;
        }
    } catch (const std::exception &e) {
        reportException(e.what());
        return false;
    }
    const char *message = type == kJsonFile ? "Write to json Success!\n" : "Write to txt Success!\n";
    CDiagnostics::report(message, message);
    return true;
}

bool CCalibFile::SerializeCalibInfo(const Brannock::clsCalibInfo &calibInfo, std::string &text)
{
    try {
        // If the writer throws, this assignment does not happen and text still holds what the
        // caller had in it, hence the clear in the handler.
        text = CCalibJsonWriter::write(calibInfo);
        return true;
    } catch (const std::exception &e) {
        reportException(e.what());
        text.clear();
        return false;
    }
}
