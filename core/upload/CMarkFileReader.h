#pragma once

#include "TalveroCoreExport.h"

#include <string>

class QByteArray;
class QJsonArray;
class QJsonDocument;

// Reads the annotation tool's mark files for the upload: the file lies in a
// folder "Result" below its media, and is stored as UTF-8 JSON, as JSON in
// the GBK code page, or enciphered (Base64 of AES-128-ECB over the Base64 of
// the JSON). Every operation is self-contained; the byte-level ones take
// whatever a file may hold.
class TALVEROCORE_EXPORT CMarkFileReader
{
public:
    enum Result
    {
        Ok,
        NotUnderResult,      // "Result" is not in the path
        CannotOpen,
        EncodeNotSupported,  // no encoding gives a JSON document
        FormatNotSupported   // a document, but no channel with a frame list
    };

    // The path's text before its last "Result" (the trailing separator
    // kept): the folder the frames' names are relative to. False without one.
    static bool mediaFolderOf(const std::string& markFilePath, std::string& mediaFolder);

    // Reads one picture mark file: the media folder (set as soon as the path
    // holds "Result") and the "mapFrameInfos" of the first channel that has
    // one (written only on success). Logs the cause of a failure.
    static bool parseJsonFile(const std::string& jsonPath, const std::string& key, std::string& mediaFolder,
                              QJsonArray& frameInfos);

    // The bytes of a file as a JSON document: UTF-8, then GBK, then (when
    // `key` is not empty) the cipher.
    static bool decodeDocument(const QByteArray& bytes, const std::string& key, QJsonDocument& document);
    // The frame list of the first channel with "VideoInfo"."mapFrameInfos".
    static bool frameListOf(const QJsonDocument& document, QJsonArray& frameInfos);
    // decodeDocument then frameListOf.
    static Result parseBytes(const QByteArray& bytes, const std::string& key, QJsonArray& frameInfos);

    // Undoes the encipherment; empty when the cipher step fails.
    static std::string decrypt(const std::string& cipherText, const std::string& key);
    // Standard Base64; characters outside the alphabet are skipped.
    static std::string Base64ToStr(const std::string& text);
};
