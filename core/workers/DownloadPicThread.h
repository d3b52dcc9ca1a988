#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QObject>
#include <QRunnable>

#include <atomic>
#include <memory>
#include <string>

// One picture of a data set list: downloads its enciphered file from storage
// into "pic", deciphers it into "picDecode", fetches its marks where the data
// set kind needs a request of its own, and emits the filled record. A job that
// fails emits nothing (the screens get one picture fewer), unless its request
// asked for failures: then the listed record goes out flagged, without a
// local path, so that a list can still show, open and delete the picture.
//
// The stored file is Base64 of an AES-ECB cipher (the picture's own key, whose
// length chooses the AES key size) of a data URL: a header, a comma and the Base64 of the picture's bytes.
class DownloadPicThread : public QObject, public QRunnable
{
    Q_OBJECT

public:
    // What the paging worker hands over; copied once, never changed.
    struct Param
    {
        int dataSetId = -1;
        int taskId = -1;
        DATASET_TYPE dataSetType = DATASET_SINGLE_CLASSIFY;
        DATASET_BIRD_TYPE subKind = BIRD_TYPE_ONE_LEVEL;
        bool fetchMarks = true;            // false when unmarked pictures were asked for
        bool reportFailure = false;        // a picture that cannot be downloaded goes out flagged
        std::string labelText;             // the request's label text
        std::string tagFilter;             // the request's tag filter
        int index = 0;                     // 1-based list position
        int total = 0;                     // the list's total from the reply that listed it
        _DownloadPicInfo_ listed;          // the list entry (address, id, name, key, size, marks ...)
        std::string folder;                // program folder, ending with "/"
        std::string caFile;                // extra TLS authorities
        std::shared_ptr<const std::atomic<bool>> taskStopped;  // the task was stopped or superseded
        std::shared_ptr<const std::atomic<bool>> shutdown;     // the core is closing: abort transfers
    };

    static constexpr long long kMaxFileBytes = 8388608;  // 8 MiB
    static constexpr int kTries = 3;

    explicit DownloadPicThread(const Param& param, QObject* parent = nullptr);

    void run() override;

    // Download and decipher; true when the deciphered picture file is in place.
    bool downloadDecodePicture(_DownloadPicInfo_& picture);

    // The local file extension for a platform file name: its part from the
    // last "." on in lower case, ".jpg" for a video (".mp4") or when the name
    // has none or one that is not a short run of letters and digits.
    static std::string localExtension(const std::string& fileName);
    // Platform file ids become local file names: letters, digits, "_" and "-"
    // only, 1 to 64 of them.
    static bool validFileId(const std::string& fileId);
    // Deciphers a stored file's content; false (with a reason) on a key of a
    // length AES does not take (16, 24 and 32 bytes it does), a bad cipher or
    // padding, or an empty picture.
    static bool decipher(const std::string& stored, const std::string& key, std::string& picture,
                         std::string& error);
    // Comparison marks "x1 y1 x2 y2" in pixels become picture fractions.
    static void normalizeContrastMarks(_DownloadPicInfo_& picture);

signals:
    void downloadPicRes(DownloadPicInfo& picture);

private:
    bool fetchMarks(_DownloadPicInfo_& picture);
    bool stopRequested() const;

    _DownloadPicInfo_ m_picture;
    const Param m_param;
};
