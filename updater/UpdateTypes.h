#pragma once

#include <QMetaType>
#include <QString>

#include <string>

// States of one update run, as the window shows them.
enum update_result
{
    UPDATE_CONNECTING = 0,
    UPDATE_CHECKING = 1,
    UPDATE_DOWNLOADING = 2,
    UPDATE_INSTALLING = 3,
    UPDATE_FAILED = 4,
    UPDATE_SUCCEEDED = 5
};

// Outcome of a publishing upload, a version file post or a folder comparison.
enum upload_file_result
{
    UPLOAD_SUCCESS = 0,
    UPLOAD_FAILURE = 1
};

Q_DECLARE_METATYPE(update_result)
Q_DECLARE_METATYPE(upload_file_result)

// One client file: as the platform lists it for an update, or as found on
// disk for publishing and comparison.
struct ClientFileInfo
{
    QString localPath;
    QString fileName;
    QString filePath;  // relative to the client folder, beginning with "/"
    QString md5;
    QString version;
    QString fileUrl;
    QString id;
};

// What the platform hands out for one browser-form upload to object storage.
struct UploadPolicy
{
    std::string host;
    std::string dir;
    std::string filename;
    std::string policy;
    std::string accessid;
    std::string signature;
    std::string callback;
    std::string key;
};

// Registers both enumerations under their own names, so that they can travel
// through queued connections. Safe to call more than once.
void registerUpdateTypes();
