/*
 * Opens a media file with FFmpeg on the calling thread, then gathers its stream facts on a worker
 * and publishes them as one record. Open hands the demuxer that passed its check to Run, which
 * fills a local record and index and moves both into the members under m_resultLock. Progress of
 * 1.0 is the signal that lets CopyResult answer, so Run stores the record before raising it. Reset
 * ends the worker and clears the results; Open and the destructor both begin with it.
 */
#include "CMediaFileInspect.h"

#include "MediaCodes.h"
#include "StreamHeader.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <fstream>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

// The index leaves this class as a raw pointer with a length in bytes, so the entry size is part
// of the interface: 8 + 4 + 4 + 32 = 48.
static_assert(sizeof(CMediaFileInspect::IndexEntry) == 48, "index entry layout");

// The SDK's streams start after their header.
struct CMediaFileInspect::Input
{
    AVFormatContext* context = nullptr;
    // avformat_close_input accepts a null context, so an Input whose open failed is destroyed the
    // same way. Once the worker holds the last reference, the file closes when Run ends.
    ~Input() { avformat_close_input(&context); }

    bool open(const std::string& path, long long skipBytes)
    {
        AVDictionary* options = nullptr;
        const AVInputFormat* format = nullptr;
        // A file with the SDK's header is forced to the MPEG-TS demuxer, which starts reading
        // behind the header. A skip of 0 leaves the choice to FFmpeg's probing, and the probe
        // score is then tested below.
        if (skipBytes > 0) {
            av_dict_set_int(&options, "skip_initial_bytes", skipBytes, 0);
            format = av_find_input_format("mpegts");
        }
        const int opened = avformat_open_input(&context, path.c_str(), format, &options);
        // FFmpeg leaves the options it did not consume in the dictionary, so it has to be freed
        // whether the open succeeded or not.
        av_dict_free(&options);
        // The content must tell the format: a demuxer chosen by the file
        // name alone (a ".txt" as a terminal capture) does not count.
        return opened == 0 && (format || context->probe_score > AVPROBE_SCORE_EXTENSION)
            && avformat_find_stream_info(context, nullptr) >= 0;
    }
};

namespace {

bool ReadHeader(const std::string& path, StreamHeader& header)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char bytes[StreamHeader::kSize] = {};
    // A file shorter than the header fails the read and is then treated as an ordinary container.
    return file.read(reinterpret_cast<char*>(bytes), sizeof(bytes)) && StreamHeader::parse(bytes, sizeof(bytes), header);
}

// Converts a stream time to milliseconds: 180000 in a 1/90000 base gives 2000. Unknown and
// negative times become 0, as the result is unsigned.
unsigned int Milliseconds(int64_t value, AVRational base)
{
    if (value == AV_NOPTS_VALUE || value < 0)
        return 0;
    return static_cast<unsigned int>(av_rescale_q(value, base, AVRational{1, 1000}));
}

} // namespace

CMediaFileInspect::~CMediaFileInspect()
{
    Reset();
}

int CMediaFileInspect::Open(const char* path, int mode, ResultCallback callback, void* user, IndexReach reach)
{
    // The former worker must be gone before the members below change, and assigning to a
    // std::thread that is still joinable would end the program.
    Reset();
    if (!path)
        return -1;
    const std::string file(path);
    StreamHeader header;
    const long long skipBytes = ReadHeader(file, header) ? static_cast<long long>(StreamHeader::kSize) : 0;
    // The demuxer that tells whether the file is readable goes on to the
    // worker: the file's streams are analysed once per inspection.
    auto input = std::make_shared<Input>();
    if (!input->open(file, skipBytes))
        return -1;
    m_callback = callback;
    m_user = user;
    // Reset left the flag raised; a worker started with it still set would quit without publishing
    // anything.
    m_stop = false;
    m_finished = false;
    m_progress = 0.0f;
    m_worker = std::thread(&CMediaFileInspect::Run, this, std::move(input), mode, skipBytes, reach);
    return 0;
}

namespace {

// Year, month, day, hour, minute, second, millisecond in local time.
void ToFields(const QDateTime& time, int* fields)
{
    const QDateTime local = time.toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    const int values[7] = {date.year(), date.month(), date.day(), clock.hour(), clock.minute(), clock.second(),
                           clock.msec()};
    std::copy(values, values + 7, fields);
}

// A file that says when it was recorded has a start and an end in time.
void FillRecordedTimes(const AVFormatContext* context, MRK_MEDIA_INFO& info)
{
    const AVDictionaryEntry* created = av_dict_get(context->metadata, "creation_time", nullptr, 0);
    if (!created)
        return;
    const QDateTime start = QDateTime::fromString(QString::fromLatin1(created->value), Qt::ISODateWithMs);
    // An unreadable date, or one not after the start of 1970, leaves both times at zero.
    if (!start.isValid() || start.toMSecsSinceEpoch() <= 0)
        return;
    ToFields(start, info.startTime);
    // FFmpeg counts the duration in microseconds: 90500000 becomes 90500 ms. With an unknown
    // duration the end equals the start.
    const qint64 durationMs = context->duration > 0 ? context->duration / 1000 : 0;
    ToFields(start.addMSecs(durationMs), info.endTime);
}

} // namespace

void CMediaFileInspect::Run(std::shared_ptr<Input> input, int mode, long long skipBytes, IndexReach reach)
{
    MRK_MEDIA_INFO info{};
    std::vector<IndexEntry> index;
    {
        AVFormatContext* context = input->context;
        const bool wave = !skipBytes && std::string(context->iformat->name) == "wav";
        info.mediaKind = skipBytes ? 1 : 0;
        info.systemFormat = skipBytes ? kSystemStream : (wave ? kWaveFile : kOtherContainer);
        if (context->duration > 0)
            info.fileTime = static_cast<int>(context->duration / AV_TIME_BASE);
        FillRecordedTimes(context, info);
        int videoStream = -1;
        for (unsigned int i = 0; i < context->nb_streams; ++i) {
            const AVStream* stream = context->streams[i];
            const AVCodecParameters* codec = stream->codecpar;
            // At most eight streams of a kind are recorded; a ninth video or audio stream matches
            // neither branch and is skipped.
            if (codec->codec_type == AVMEDIA_TYPE_VIDEO && info.videoCount < 8) {
                MRK_VIDEO_STREAM_INFO& video = info.video[info.videoCount++];
                video.codec = MediaCodes::videoCodec(codec->codec_id);
                // The average rate has a zero numerator when FFmpeg could not work it out; the
                // stream's base rate then stands in.
                const AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
                video.frameRate = rate.den ? float(av_q2d(rate)) : 0.0f;
                video.width = static_cast<unsigned short>(codec->width);
                video.height = static_cast<unsigned short>(codec->height);
                // The first video stream alone supplies the frame count and, in mode 1, the index.
                // Where the container states no count it is estimated: 25 frames per second over
                // 10000000 microseconds gives 250.
                if (videoStream < 0) {
                    videoStream = int(i);
                    info.frameCount = stream->nb_frames > 0
                        ? int(stream->nb_frames)
                        : int(std::lround(video.frameRate * double(context->duration) / AV_TIME_BASE));
                }
            } else if (codec->codec_type == AVMEDIA_TYPE_AUDIO && info.audioCount < 8) {
                MRK_AUDIO_STREAM_INFO& audio = info.audio[info.audioCount++];
                audio.codec = MediaCodes::audioCodec(codec->codec_id);
                audio.channels = static_cast<unsigned short>(codec->ch_layout.nb_channels);
                audio.bitsPerSample = static_cast<unsigned short>(codec->bits_per_coded_sample);
                audio.sampleRate = codec->sample_rate;
                audio.bitRate = static_cast<int>(codec->bit_rate);
            }
        }
        // Mode 1 reads every packet: the exact frame count and where each
        // key frame starts.
        if (mode == 1 && videoStream >= 0) {
            const AVStream* stream = context->streams[videoStream];
            // A negative size means that it is unknown, which turns off both the unreachable-end
            // shortcut and the progress updates.
            const int64_t size = avio_size(context->pb);
            // A frame takes at least one byte of the file: a frame number
            // beyond its size is never reached.
            const bool endUnreachable = reach.keyMode == 2 && size > 0 && int64_t(reach.end) > size;
            bool startReached = false;
            bool reached = false;
            AVPacket* packet = av_packet_alloc();
            unsigned int frames = 0;
            // A read error ends the loop just like the end of the file, and the frames counted so
            // far stand.
            while (packet && !reached && !m_stop.load() && av_read_frame(context, packet) >= 0) {
                if (packet->stream_index == videoStream) {
                    // A key frame without a known file position cannot be indexed, but it still
                    // counts as a frame below.
                    if ((packet->flags & AV_PKT_FLAG_KEY) && packet->pos >= 0) {
                        IndexEntry entry{};
                        entry.offset = packet->pos;
                        entry.timeStamp = Milliseconds(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts,
                                                       stream->time_base);
                        // The counter rises after the entry is made, so frame numbers start at 0.
                        entry.frameNo = frames;
                        index.push_back(entry);
                        if (reach.keyMode == 1 || reach.keyMode == 2) {
                            // For frames 100 to 180 with a key frame every 50, the scan stops at
                            // 200. If 180 were beyond the file's size in bytes, it would stop at
                            // 100 already.
                            const unsigned key = reach.keyMode == 2 ? entry.frameNo : entry.timeStamp;
                            startReached = startReached || key >= reach.start;
                            reached = key >= reach.end || (startReached && endUnreachable);
                        }
                    }
                    ++frames;
                }
                // Held below 1.0, because CopyResult would otherwise hand out a record that is not
                // stored yet.
                if (size > 0 && packet->pos > 0)
                    m_progress = std::min(0.99f, float(double(packet->pos) / double(size)));
                // Each packet read holds a reference to its data, which must be dropped before the
                // next read, whichever stream it came from.
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
            if (!reached)
                info.frameCount = int(frames);
        }
    }
    // A stopped inspection publishes nothing and does not run the callback.
    if (m_stop.load())
        return;
    {
        std::lock_guard<std::mutex> lock(m_resultLock);
        // Moved before the pointer is taken, so that indexTable points into the member's buffer,
        // which lives until Reset.
        m_index = std::move(index);
        info.indexTable = m_index.empty() ? nullptr : m_index.data();
        info.indexLength = static_cast<unsigned int>(m_index.size() * sizeof(IndexEntry));
        m_result = info;
    }
    // Raised before the callback, so that CopyResult already answers from inside it.
    m_progress = 1.0f;
    if (m_callback)
        m_callback(m_user);
    m_finished = true;
}

int CMediaFileInspect::CopyResult(MRK_MEDIA_INFO* info) const
{
    if (std::fabs(1.0f - m_progress.load()) > 1e-6f)
        return kNotReady;
    // A null record merely asks whether the result is ready. The copy is shallow: its indexTable
    // still points into m_index and must not be used after Reset.
    if (info) {
        std::lock_guard<std::mutex> lock(m_resultLock);
        *info = m_result;
    }
    return 0;
}

void CMediaFileInspect::Reset()
{
    // The worker looks at this flag between packets and once before publishing. Joining also waits
    // for a result callback in progress, so the caller must not hold a lock which that callback
    // needs.
    m_stop = true;
    if (m_worker.joinable()) {
        // From the worker's own result callback: it ends by itself.
        if (m_worker.get_id() == std::this_thread::get_id())
            m_worker.detach();
        else
            m_worker.join();
    }
    std::lock_guard<std::mutex> lock(m_resultLock);
    m_result = MRK_MEDIA_INFO{};
    m_index.clear();
    m_index.shrink_to_fit();
    m_progress = 0.0f;
    m_finished = false;
}
