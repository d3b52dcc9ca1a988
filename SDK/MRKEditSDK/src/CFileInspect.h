#pragma once

#include "IProcess.h"

#include <QImage>

#include <memory>

class CMediaFileInspect;

struct MRK_MEDIA_INFO;

// Tells what a file holds as an MRK_MEDIA_INFO record: still pictures (JPEG,
// BMP, PNG by their content, whatever the name says) through QImage, at
// once; other media files through a media-file inspector on its own worker.
// Each inspector keeps its own picture, so inspectors of several handles or
// jobs may work at the same time.
class CFileInspect : public IProcess
{
public:
    using ResultCallback = void (*)(void* user);

    // Answers of Open and GetMediaInfo besides 0.
    static constexpr int kNullPath = 1;
    static constexpr int kNothingOpen = 3;
    static constexpr int kNotReady = 9;
    static constexpr int kAlreadyOpen = 17;
    static constexpr int kNotRecognised = -1;

    CFileInspect();
    ~CFileInspect() override;

    // Opens `path` (local 8-bit text); the result callback runs before a
    // picture's Open returns. `mode`, `flag` and `extra` are for media files.
    int Open(const char* path, int mode, int flag, const void* extra);
    float GetProgress() const;
    int GetMediaInfo(MRK_MEDIA_INFO* info) const;
    int SetResultCallback(ResultCallback callback, void* user);
    // How far the index of the next mode-1 Open of a media file must reach
    // (see CMediaFileInspect::IndexReach); every later Open reads the whole
    // file again.
    void SetIndexReach(int keyMode, unsigned start, unsigned end);
    int Reset() override;
    // True once a media file's result callback has run (at once for pictures).
    bool Finished() const;

private:
    enum Kind
    {
        kKindNone = 0,
        kKindMediaFile = 1,
        kKindPicture = 2
    };

    int m_kind = kKindNone;
    bool m_opened = false;
    bool m_closing = false;
    ResultCallback m_callback = nullptr;
    void* m_user = nullptr;
    QImage m_picture;
    int m_pictureFormat = 0;
    std::unique_ptr<CMediaFileInspect> m_mediaFile;
    int m_reachMode = 0;
    unsigned m_reachStart = 0;
    unsigned m_reachEnd = 0;
};
