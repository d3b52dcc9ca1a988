#pragma once

#include <memory>
#include <string>

class CStreamRepacker;
class IThirdCommProcess;
struct MRK_EDIT_PARAM;
struct MRK_MEDIA_INFO;
struct ThirdCommFrame;

// Converts a file that is not in the stream format into it: another
// container (media kind 0) is pushed whole through the repackaging library;
// another recorder's file (kind 2) is offered to it directly and otherwise
// demultiplexed by that recorder's player library, frame by frame.
class CThirdCommTransform
{
public:
    CThirdCommTransform(const char* workFolder, std::string programFolder);
    ~CThirdCommTransform();

    int Convert(const MRK_MEDIA_INFO* info, const char* sourcePath, const MRK_EDIT_PARAM* param, int mode,
                const char* targetPath);
    // The repacker's progress; at exactly 1 the demultiplexer is closed.
    int GetProgress(float* progress);

private:
    static void Feed(const ThirdCommFrame* frame, void* self);

    const char* m_workFolder;
    std::string m_programFolder;
    int m_demuxKind = 0;
    int m_videoCodec = 256;
    std::unique_ptr<IThirdCommProcess> m_demux;
    std::unique_ptr<CStreamRepacker> m_repacker;
};
