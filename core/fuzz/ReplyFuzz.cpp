// Feeds arbitrary bytes to every parser of the platform's replies. The first
// byte picks the parser, the next ones its selector arguments (model kind,
// data set kind, sub-kind, mark shape, nature); the rest is the reply. Every
// reply must end in a result, never in a crash, a hang or unbounded growth.

#include "CParseJson.h"
#include "ReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Indexed by the low three bits of the selector, so it needs exactly eight entries: with fewer,
// the mask could index past the end, and a ninth would never be picked.
const DATASET_TYPE kKinds[] = {DATASET_MULTI_CLASSIFY, DATASET_SINGLE_CLASSIFY, DATASET_DETECTION, DATASET_BLEND,
                               DATASET_OCR, DATASET_IMAGE_CONTRAST, DATASET_VIDEO_BEHAVIOR, DATASET_VIDEO_CLASSIFY};
// Keeps the order of kKinds, because both tables are read with the same index: entry 3 is the
// blend kind in each.
const MODEL_TYPE kModelKinds[] = {MODEL_MULTI_CLASSIFY, MODEL_SINGLE_CLASSIFY, MODEL_DETECTION, MODEL_BLEND,
                                  MODEL_OCR, MODEL_IMAGE_CONTRAST, MODEL_VIDEO_BEHAVIOR, MODEL_VIDEO_CLASSIFY};
// Indexed by a two-bit value, hence four entries.
const DATASET_BIRD_TYPE kSubKinds[] = {BIRD_TYPE_NONE, BIRD_TYPE_ONE_LEVEL, BIRD_TYPE_BLEND_DETECTION,
                                       BIRD_TYPE_BLEND};

// Runs one parser on the reply and ignores what it returns, so only a crash, a hang or a sanitizer
// report can fail an input. The selector is split into bit fields. For 0x6B, the low bits give 3
// (DATASET_BLEND and MODEL_BLEND), bits 3 and 4 give 1 (BIRD_TYPE_ONE_LEVEL), 0x20 is set
// (MARKTYPE_QUAD), 0x40 is set (DATASET_NATURE_CHECK), and 0x80 is clear.
void parseWith(unsigned which, std::uint8_t selector, const QByteArray& reply)
{
    CParseJson* parser = CParseJson::getInstance();
    const DATASET_TYPE kind = kKinds[selector & 7];
    const MODEL_TYPE modelKind = kModelKinds[selector & 7];
    // Chosen independently of the kind, so pairs such as DATASET_OCR with BIRD_TYPE_BLEND also
    // reach the parsers.
    const DATASET_BIRD_TYPE subKind = kSubKinds[(selector >> 3) & 3];
    const MARKTYPE markType = (selector & 0x20) ? MARKTYPE_QUAD : MARKTYPE_RECT;
    const _DataSetNature_ nature = (selector & 0x40) ? DATASET_NATURE_CHECK : DATASET_NATURE_TRAIN;

    // The outputs are locals with a known starting value, so nothing a reply writes into them
    // carries over to the next input, and a parser that returns early leaves them defined.
    int code = 0;
    QString message;
    int number = 0;
    int pageCount = 0;
    int total = 0;
    std::string text;
    std::string text2;
    bool flag = false;
    // The case numbers are part of the input format: renumbering them makes saved inputs exercise
    // a different parser.
    switch (which) {
    case 0: parser->parseResultCode(reply, code, message); break;
    case 1: parser->parsePlatVersion(reply, code, message, text); break;
    case 2: parser->parseOpenToken(reply, code, message, text, text2); break;
    case 3: parser->parseAKSKToken(reply, code, message, text); break;
    case 4: parser->parseLoginReply(reply, code, message, text, flag); break;
    case 5: parser->parsePrivateLoginReply(reply, code, message, text); break;
    // A case that declares its own output needs the braces, since C++ does not allow a jump to a
    // later label past an initialised variable still in scope.
    case 6: { _ChallengeCode_ challenge; parser->parseChallengeCode(reply, code, message, challenge); break; }
    case 7: parser->parseLoginVerifyCode(reply, code, message, text); break;
    case 8: parser->parsePrivacyAgreement(reply, code, message, flag); break;
    case 9: { std::vector<_ModelInfo_> models; parser->parseModelList(reply, code, message, modelKind, pageCount, models, &total); break; }
    case 10: { _ModelInfo_ model; parser->parseModelVerList(reply, code, message, model); break; }
    case 11: parser->parseCreatedID(reply, code, message, number); break;
    case 12: parser->parseCreatedLabelID(reply, code, message, text); break;
    case 13: parser->parseLabelImgNum(reply, code, message, number); break;
    case 14: parser->parseAlgorithmServiceID(reply, code, message, text); break;
    case 15: parser->parseTrainState(reply, code, message, number, text); break;
    case 16: parser->parseStatus(reply, code, message, number); break;
    case 17: parser->parseStatusList(reply, code, message, number); break;
    case 18: parser->parseTransformStatus(reply, code, message, number); break;
    case 19: parser->parsePackageStatus(reply, code, message, text); break;
    case 20: parser->parseStatusString(reply, code, message, text); break;
    case 21: { std::vector<_DataSetVerInfo_> sets; parser->parseDataSetList(reply, code, message, kind, nature, pageCount, sets, &total); break; }
    case 22: { std::map<int, _DataSetState_> states; parser->parseDataSetPage(reply, code, message, pageCount, states, &total); break; }
    case 23: { std::vector<_BasicTag_> labels; parser->parseLabelList(reply, code, message, labels, 0, pageCount, &total); break; }
    case 24: { std::vector<_TagLabelItem_> items; parser->parseTagLabelList(reply, code, message, items); break; }
    case 25: parser->parseReleaseResult(reply, code, message, number, text); break;
    // The model kind goes in through the version structure here rather than as an argument, so it
    // has to be set before the call.
    case 26: {
        _ModelVerInfo_ version;
        version.modelType = modelKind;
        _VideoModelEvaluateResult_ report;
        parser->parseEvaluateReport(reply, code, message, version, report);
        break;
    }
    case 27: { QString url; QJsonObject data; parser->parseModelDownloadUrl(reply, code, message, url, data); break; }
    case 28: { std::vector<std::string> ids; parser->parseAlgorithmResources(reply, code, message, ids); break; }
    // These readers take no code or message. The selector is reused whole, modulo 7, so its bit
    // fields mean nothing in this case: 0x6B is 107, and 107 % 7 is 2, which runs
    // parseCheckEvaluat.
    case 29: {
        // The report readers take the texts directly.
        const std::vector<std::string> texts{reply.toStdString()};
        _VideoModelEvaluateResult_ report;
        switch (selector % 7) {
        case 0: parser->parseClassifyEvaluat(texts, report); break;
        case 1: parser->parseMultiClassifyEvaluat(texts, report); break;
        case 2: parser->parseCheckEvaluat(texts, report); break;
        case 3: parser->parseBlendEvaluat(texts, report); break;
        case 4: parser->parseOCRAvargEvaluat(texts, report); break;
        case 5: parser->parseVideoEvaluat(texts, report); break;
        default: parser->parseContrastEvaluat(texts, report); break;
        }
        break;
    }
    case 30: { std::vector<_BasicTag_> tags; parser->parseTagStatistics(reply, code, message, kind, tags); break; }
    case 31: { std::vector<_ClassifyOfBlendTag_> tags; parser->parseSubTagStatistics(reply, code, message, tags); break; }
    case 32: { std::vector<_BlendOfBlendTag_> tags; parser->parseBlendTagStatistics(reply, code, message, tags); break; }
    // Both kinds are set on the data set before the call, which lets one reply be read under each
    // pairing of kind and sub-kind. Unlike in the model and data set lists, total is passed before
    // pageCount; both are int, so the compiler would not notice a swap.
    case 33: {
        _DataSetVerInfo_ set;
        set.dataSetType = kind;
        set.hybridType = subKind;
        std::vector<_DownloadPicInfo_> pictures;
        parser->parsePicList(reply, code, message, set, pictures, total, pageCount);
        break;
    }
    case 34: {
        _DownloadPicInfo_ picture;
        // The top bit selects a picture of zero width, so the mark reader also meets a size that
        // would break a division by the width.
        picture.width = (selector & 0x80) ? 0 : 640;
        picture.height = 480;
        parser->parsePicMarkList(reply, code, message, picture, kind, subKind, markType);
        break;
    }
    case 35: { _DownloadPicInfo_ picture; parser->parseOCRMarkInfo(reply, code, message, picture); break; }
    case 36: { _PlayVideoLocation_ location; parser->parsePlayVideoLocation(reply, code, message, location); break; }
    case 37: {
        _DataSetVerInfo_ set;
        set.dataSetType = kind;
        std::vector<_DownloadPicInfo_> files;
        // The same argument order as parsePicList: total first, then pageCount.
        parser->parseVideoList(reply, code, message, set, files, total, pageCount);
        break;
    }
    case 38: { _VideoInfo_ video; std::map<int, _SingleFrameMark_> marks; parser->parseVideoMark(reply, code, message, video, marks); break; }
    case 39: { _PolicyInfo_ policy; parser->parseUploadPolicy(reply, code, message, policy); break; }
    case 40: { _PolicyInfo_ video, cover; parser->parseVideoUploadPolicy(reply, code, message, number, video, cover); break; }
    case 41: parser->parseUploadResult(reply, code, message, text); break;
    case 42: { std::vector<_BasicTag_> labels; parser->parseModelLabelList(reply, code, message, labels); break; }
    case 43: { std::vector<_BlendOfBlendTag_> tags; parser->parseModelTagList(reply, code, message, tags); break; }
    case 44: { _SmartMarkProcess_ progress; parser->parseSmartMarkProcess(reply, code, message, progress); break; }
    case 45: { _DataSetQualityAnalysis_ analysis; parser->parseQualityAnalysis(reply, code, message, analysis); break; }
    case 46: { _DataSetPicInfo_ counts; parser->parseDataSetPicInfo(reply, code, message, counts, kind); break; }
    case 47: { std::vector<_CheckTarget_> targets; parser->parseCheckModelResult(reply, code, message, targets); break; }
    case 48: { std::vector<_CheckTarget_> targets; parser->parseCheckModelExResult(reply, code, message, targets); break; }
    case 49: parser->parseVideoVerifyResult(reply, code, message, number); break;
    case 50: parser->parseModelLicense(reply, code, message, text); break;
    case 51: { std::vector<_ClientVerInfo_> versions; parser->parseClientVerInfo(reply, code, message, versions); break; }
    // Reached when the first byte modulo 53 is 52, for example with 52, 105, 158 or 211.
    default: {
        // The envelope's own openings.
        QJsonObject root;
        QJsonArray data;
        // The modulo keeps the cast value between 0 and 2. This call comes first because it fills
        // the root that readPageCount reads below.
        ReplyEnvelope::open(reply, code, message, root, static_cast<ReplyEnvelope::CodeRule>(selector % 3));
        ReplyEnvelope::openList(reply, code, message, data, &pageCount);
        // Runs whether or not the opening succeeded, so it also has to cope with a root that is
        // still an empty object.
        ReplyEnvelope::readPageCount(root, pageCount);
        // Takes whatever text the two openings left in message, which is empty if neither wrote
        // one.
        ReplyEnvelope::decimal(message);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Both leading bytes must exist before they are read. An input of exactly two bytes passes and
    // gives the parser an empty reply.
    if (size < 2)
        return 0;
    // QByteArray copies the bytes, so the parsers work on their own buffer and not on libFuzzer's,
    // and zero bytes inside the reply are kept because the length is given.
    const QByteArray reply(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2));
    // The modulus is the 52 numbered cases plus the default. A new case needs it raised too, or
    // the default can no longer be reached; that also remaps saved inputs, as a first byte of 60
    // picks case 7 with 53 but case 6 with 54.
    parseWith(data[0] % 53u, data[1], reply);
    return 0;
}
