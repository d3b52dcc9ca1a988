// Public records of the annotation SDK. The SDK and the annotation tool both
// compile this header; the byte layout of every record is part of the
// interface, so each size and offset is pinned below.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVector>

#include <cstddef>

// One vertex of a shape-info record: x divided by the picture's reference
// width, y by its reference height.
struct MRK_NORM_POINT
{
    float x = 0.0f;
    float y = 0.0f;
};

// One text of a label box, painted in its own colour.
struct MRK_LABEL_ITEM
{
    QString text;
    QColor color;
};

// The label box that a shape paints next to its ID.
struct MRK_LABEL_INFO
{
    QColor backColor = QColor(Qt::white);
    float backOpacity = 0.5f;
    int reserved = 0;
    QVector<MRK_LABEL_ITEM> items;
};

// What happened to a shape (the state field of MRK_SHAPE_INFO). Codes 5 and
// 16 are never produced.
enum MRK_SHAPE_STATE
{
    MRK_STATE_CREATED = 0,
    MRK_STATE_MOVED = 1,
    MRK_STATE_VERTEX_MOVED = 2,
    MRK_STATE_EDGE_MOVED = 3,
    MRK_STATE_ROTATED = 4,
    MRK_STATE_DELETED = 6,
    MRK_STATE_VERTEX_INSERTED = 7,
    MRK_STATE_VERTEX_DELETED = 8,
    MRK_STATE_UNITED = 9,
    MRK_STATE_SUBTRACTED = 10,
    MRK_STATE_FILL_COLOR = 11,
    MRK_STATE_PEN_COLOR = 12,
    MRK_STATE_OPACITY = 13,
    MRK_STATE_LABEL = 14,
    MRK_STATE_SELECTION = 15,
    MRK_STATE_IDLE = 17
};

// Shape type codes; 0 and 1 name no shape.
enum MRK_SHAPE_TYPE
{
    MRK_SHAPE_RECT = 2,
    MRK_SHAPE_POLYGON = 3,
    MRK_SHAPE_CIRCLE = 4,
    MRK_SHAPE_DOT = 5,
    MRK_SHAPE_LINE = 6,
    MRK_SHAPE_POLYLINE = 7,
    MRK_SHAPE_LINEPEN = 8,
    MRK_SHAPE_SQUARE = 9
};

// One shape as the caller and the drawing engine exchange it.
struct MRK_SHAPE_INFO
{
    int shapeId = 0;
    int selectable = 0;
    int selected = 1;
    int editable = 1;
    int visible = 1;
    int shapeType = 0;
    QVector<MRK_NORM_POINT> points;
    MRK_LABEL_INFO label;
    float fillOpacity = 1.0f;
    QColor penColor = QColor(Qt::red);
    QColor fillColor = QColor(Qt::yellow);
    int state = MRK_STATE_IDLE;
    int penStyle = Qt::SolidLine;
    int reserved = 0;
};

// Pixel annotation switch and the mask operation of the next press
// (1 pixel, 2 line, 3 fill, 4 clear).
struct MRK_PIXEL_ANNOTATION
{
    bool enabled = false;
    unsigned char reserved[3] = {0, 0, 0};
    int mode = 0;
};

// The cross cursor of a drawing window: mode 0 shows it while no mouse
// button is held, 1 always, anything else never; ticks every tickSpacing
// picture pixels (0: none), tickCount of them on each side.
struct MRK_CROSS_INFO
{
    int mode = 0;
    int tickSpacing = 0;
    int tickCount = 1;
};

// Cutting a large picture into overlapping sub-views: operation 1 starts with
// columns x rows views, each grown by overlap pixels on every side; 2 shows
// the view at index (columns x rows: the whole picture); 3 ends slicing.
struct MRK_SLICE_PARAM
{
    int overlap = 0;
    int index = 0;
    int columns = 1;
    int rows = 1;
    int operation = 0;
};

static_assert(sizeof(MRK_NORM_POINT) == 8, "MRK_NORM_POINT layout");
static_assert(offsetof(MRK_NORM_POINT, x) == 0 && offsetof(MRK_NORM_POINT, y) == 4, "MRK_NORM_POINT layout");

static_assert(sizeof(MRK_LABEL_ITEM) == 24, "MRK_LABEL_ITEM layout");
static_assert(offsetof(MRK_LABEL_ITEM, text) == 0, "MRK_LABEL_ITEM layout");
static_assert(offsetof(MRK_LABEL_ITEM, color) == 8, "MRK_LABEL_ITEM layout");

static_assert(sizeof(MRK_LABEL_INFO) == 32, "MRK_LABEL_INFO layout");
static_assert(offsetof(MRK_LABEL_INFO, backColor) == 0, "MRK_LABEL_INFO layout");
static_assert(offsetof(MRK_LABEL_INFO, backOpacity) == 16, "MRK_LABEL_INFO layout");
static_assert(offsetof(MRK_LABEL_INFO, items) == 24, "MRK_LABEL_INFO layout");

static_assert(sizeof(MRK_SHAPE_INFO) == 112, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, shapeId) == 0, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, selectable) == 4, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, selected) == 8, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, editable) == 12, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, visible) == 16, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, shapeType) == 20, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, points) == 24, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, label) == 32, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, fillOpacity) == 64, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, penColor) == 68, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, fillColor) == 84, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, state) == 100, "MRK_SHAPE_INFO layout");
static_assert(offsetof(MRK_SHAPE_INFO, penStyle) == 104, "MRK_SHAPE_INFO layout");

static_assert(sizeof(MRK_PIXEL_ANNOTATION) == 8, "MRK_PIXEL_ANNOTATION layout");
static_assert(offsetof(MRK_PIXEL_ANNOTATION, enabled) == 0, "MRK_PIXEL_ANNOTATION layout");
static_assert(offsetof(MRK_PIXEL_ANNOTATION, mode) == 4, "MRK_PIXEL_ANNOTATION layout");

static_assert(sizeof(MRK_CROSS_INFO) == 12, "MRK_CROSS_INFO layout");
static_assert(offsetof(MRK_CROSS_INFO, mode) == 0, "MRK_CROSS_INFO layout");
static_assert(offsetof(MRK_CROSS_INFO, tickSpacing) == 4, "MRK_CROSS_INFO layout");
static_assert(offsetof(MRK_CROSS_INFO, tickCount) == 8, "MRK_CROSS_INFO layout");

static_assert(sizeof(MRK_SLICE_PARAM) == 20, "MRK_SLICE_PARAM layout");
static_assert(offsetof(MRK_SLICE_PARAM, overlap) == 0, "MRK_SLICE_PARAM layout");
static_assert(offsetof(MRK_SLICE_PARAM, index) == 4, "MRK_SLICE_PARAM layout");
static_assert(offsetof(MRK_SLICE_PARAM, columns) == 8, "MRK_SLICE_PARAM layout");
static_assert(offsetof(MRK_SLICE_PARAM, rows) == 12, "MRK_SLICE_PARAM layout");
static_assert(offsetof(MRK_SLICE_PARAM, operation) == 16, "MRK_SLICE_PARAM layout");


// The window's own records of the shown frame, valid during the call only.
typedef void (*MRK_ShapeChangeCallback)(unsigned long long frameNo, const QList<MRK_SHAPE_INFO*>* shapes,
    unsigned long long user);
// A shape moved from one layer (index in the paint order) to another.
typedef void (*MRK_ShapeLayerChangeCallback)(int frameNo, int shapeId, int oldIndex, int newIndex,
    unsigned long long user);

// ---------------------------------------------------------------------------
// Handles, result codes and the exported functions.

class QImage;
class QMouseEvent;
class QPoint;
class QPointF;
class QResizeEvent;
class QSize;
class QWheelEvent;
class QWidget;

// The address of one slot of the SDK's handle table; null: no handle.
typedef void* MRK_HANDLE;

// Every export answers 0 or one of these (negative as a signed int).
typedef int MRK_ERROR;
static const MRK_ERROR MRK_OK = 0;
static const MRK_ERROR MRK_ERR_HANDLE = MRK_ERROR(0x80000000u);          // not a live handle
static const MRK_ERROR MRK_ERR_NOT_SUPPORTED = MRK_ERROR(0x80000001u);   // not for this media or mode
static const MRK_ERROR MRK_ERR_NOT_NOW = MRK_ERROR(0x80000002u);         // cannot start now; stream buffer full
static const MRK_ERROR MRK_ERR_ORDER = MRK_ERROR(0x80000003u);           // wrong state or call order
static const MRK_ERROR MRK_ERR_PARAM = MRK_ERROR(0x80000004u);           // bad argument
static const MRK_ERROR MRK_ERR_WAVE_DATA = MRK_ERROR(0x80000005u);       // WAV data unreadable or unwritable
static const MRK_ERROR MRK_ERR_RESOURCE = MRK_ERROR(0x80000006u);        // out of resources
static const MRK_ERROR MRK_ERR_RUN = MRK_ERROR(0x80000007u);             // media operation failed while running
static const MRK_ERROR MRK_ERR_OPEN = MRK_ERROR(0x80000008u);            // file or stream cannot be opened
static const MRK_ERROR MRK_ERR_TOO_SHORT = MRK_ERROR(0x80000009u);       // file not larger than its header
static const MRK_ERROR MRK_ERR_PICTURE_DATA = MRK_ERROR(0x8000000au);    // bad picture or frame data
static const MRK_ERROR MRK_ERR_CAPTURE = MRK_ERROR(0x8000000bu);         // the player cannot capture
static const MRK_ERROR MRK_ERR_NO_PROGRESS = MRK_ERROR(0x8000000cu);     // no progress for that job
static const MRK_ERROR MRK_ERR_PLAYER = MRK_ERROR(0x8000000du);          // the player refused a command
static const MRK_ERROR MRK_ERR_BUSY = MRK_ERROR(0x8000000eu);            // a job or an inspection still runs
static const MRK_ERROR MRK_ERR_FOREIGN_LOAD = MRK_ERROR(0x8000000fu);    // foreign recorder library missing
static const MRK_ERROR MRK_ERR_FOREIGN_OPEN = MRK_ERROR(0x80000010u);    // foreign recorder file unreadable
static const MRK_ERROR MRK_ERR_CONVERT_PARAM = MRK_ERROR(0x80000011u);
static const MRK_ERROR MRK_ERR_CONVERT_CREATE = MRK_ERROR(0x80000012u);
static const MRK_ERROR MRK_ERR_CONVERT_DATA = MRK_ERROR(0x80000013u);
static const MRK_ERROR MRK_ERR_THREAD = MRK_ERROR(0x80000091u);          // worker thread or its mutex
static const MRK_ERROR MRK_ERR_PS_CLIP = MRK_ERROR(0x800000ffu);

struct MRK_SDK_VERSION
{
    unsigned int version;    // 0x01000000
    unsigned int reserved;   // left as the caller had it
    unsigned int zero[3];
};

struct MRK_RUNTIME_INFO
{
    int kind;            // 1: a format conversion failed; 2: a sound play ended
                         // because the sound output failed
    int code;
    const char* path;    // the failed job's source, or the sound file
    unsigned char reserved[128];
};

typedef void (*MRK_RunTimeInfoCallback)(MRK_RUNTIME_INFO* info, void* user);

// One video stream of a media file.
struct MRK_VIDEO_STREAM_INFO
{
    int codec;           // 4 for a picture
    int kind;            // 1 for a picture
    int reserved1[2];
    float frameRate;     // frames per second
    unsigned short width;
    unsigned short height;
    unsigned char reserved2[8];
};

// One audio stream of a media file.
struct MRK_AUDIO_STREAM_INFO
{
    int codec;
    int reserved1;
    unsigned short channels;
    unsigned short bitsPerSample;
    int sampleRate;      // Hz
    int bitRate;
    unsigned char reserved2[12];
};

// What an inspection found out about a media file.
struct MRK_MEDIA_INFO
{
    int mediaKind;               // 0 other containers, 1 system streams
    int systemFormat;            // 0x2001 JPEG, 0x2002 BMP, 0x2003 PNG; 2 or 3 streams, 0x1001 WAV
    unsigned int videoCount;     // 0..8
    unsigned int audioCount;     // 0..8
    int fileTime;                // seconds
    int frameCount;
    int startTime[7];            // year, month, day, hour, minute, second, millisecond
    int endTime[7];
    const void* indexTable;      // 48-byte key-frame entries in file order
    unsigned int indexLength;    // bytes
    unsigned int reserved;
    MRK_VIDEO_STREAM_INFO video[8];
    MRK_AUDIO_STREAM_INFO audio[8];
};

typedef void (*MRK_MediaInfoCallback)(const MRK_MEDIA_INFO* info, unsigned long long user);

struct MRK_MEDIA_INFO_REQ
{
    const char* path;            // local 8-bit text
    int mode;                    // 1: wait for the whole inspection
    int reserved;
    MRK_MediaInfoCallback callback;
    unsigned long long user;
};

struct MRK_CLIP_PARAM
{
    const char* srcPath;
    const MRK_MEDIA_INFO* mediaInfo;  // optional
    int mode;                         // 1 milliseconds, 2 frame numbers
    unsigned int start;
    unsigned int end;
    int reserved;
};

struct MRK_EDIT_PARAM
{
    int globalTime[7];           // used only when none is -1
    int initOption1;             // -1: absent
    int initOption2;             // -1: absent
    unsigned int initValue3;     // below 500 or above 16000: 2000
    int precise;
};

struct MRK_MERGE_ITEM
{
    const char* path;
    const MRK_MEDIA_INFO* mediaInfo;  // optional; only its index table is used
    int mode;
    unsigned int start;
    unsigned int end;
    int reserved;
};

struct MRK_MERGE_LIST
{
    unsigned int count;          // 0..10
    int reserved;
    MRK_MERGE_ITEM items[10];
};

struct MRK_SLICE_CLIP_PARAM
{
    int mode;                    // 1 by time (minutes), 2 by size (MiB)
    int length;
    unsigned int initValue3;
    int reserved;
};

struct MRK_SOURCE_ENCODE_INFO
{
    unsigned int encoding;       // audio codec; 0x7001 accepted
    unsigned char reserved1[12];
    unsigned short channels;     // 0 one channel, else two
    unsigned short bitsPerSample;
    unsigned int sampleRate;     // Hz
    unsigned char reserved2[16];
};

struct MRK_TRANS_SOURCE
{
    const char* srcPath;
    MRK_MEDIA_INFO* mediaInfo;   // null: the SDK inspects the source and fills it in
};

// One frame as the data callbacks receive it.
struct MRK_FRAME_DATA
{
    int kind;                    // 1 picture, 2 audio
    int reserved1;
    unsigned char* data;         // a path frame: the picture's path
    int dataLength;              // 0xFF88 with the path marker
    int reserved2;
    unsigned char* displayData;  // RGB32 rows that window 0 paints
    int frameValue;
    int reserved3;
    unsigned char* jpeg;         // decoded-data delivery of video only
    int jpegLength;
    int reserved4;
    int timeStamp;               // ms
    int frameNo;
    int frameTime[7];
    int reserved5[3];
    unsigned short audioValue1;
    unsigned short audioValue2;
    int audioValue5;
    int reserved6;
    unsigned short width;
    unsigned short height;
    int reserved7[2];
};

// The marker of a frame that carries a still picture's path instead of pixels.
static const int MRK_PATH_FRAME_MARKER = 0xFF88;

struct MRK_PLAY_PARAM
{
    const void* indexData;
    int indexLength;
    int volume;                  // 0..100; 0 keeps a sound's volume
    int channel;
    int reserved;
};

struct MRK_PLAY_POSITION
{
    int type;                    // 1 by time, 2 by frame number
    int playedTime;              // ms
    int frameNo;
    int frameTime[7];
    int window0FrameNo;          // -1 keeps window 0's frame number
};

struct MRK_PICTURE_CROP
{
    int rect[4];
    int width;                   // written back
    int height;
};

struct MRK_DISPLAY_RECT
{
    int values[4];
};

typedef void (*MRK_DataCallback)(const MRK_FRAME_DATA* frame, void* user);
typedef void (*MRK_PlayEndCallback)(void* user);
typedef void (*MRK_FileRefEndCallback)(void* user);

static_assert(sizeof(MRK_SDK_VERSION) == 20, "MRK_SDK_VERSION layout");
static_assert(sizeof(MRK_RUNTIME_INFO) == 144 && offsetof(MRK_RUNTIME_INFO, path) == 8
                  && offsetof(MRK_RUNTIME_INFO, reserved) == 16, "MRK_RUNTIME_INFO layout");
static_assert(sizeof(MRK_VIDEO_STREAM_INFO) == 32 && offsetof(MRK_VIDEO_STREAM_INFO, frameRate) == 16
                  && offsetof(MRK_VIDEO_STREAM_INFO, width) == 20 && offsetof(MRK_VIDEO_STREAM_INFO, height) == 22,
              "MRK_VIDEO_STREAM_INFO layout");
static_assert(sizeof(MRK_AUDIO_STREAM_INFO) == 32 && offsetof(MRK_AUDIO_STREAM_INFO, channels) == 8
                  && offsetof(MRK_AUDIO_STREAM_INFO, bitsPerSample) == 10
                  && offsetof(MRK_AUDIO_STREAM_INFO, sampleRate) == 12 && offsetof(MRK_AUDIO_STREAM_INFO, bitRate) == 16,
              "MRK_AUDIO_STREAM_INFO layout");
static_assert(sizeof(MRK_MEDIA_INFO) == 608, "MRK_MEDIA_INFO layout");
static_assert(offsetof(MRK_MEDIA_INFO, systemFormat) == 4 && offsetof(MRK_MEDIA_INFO, videoCount) == 8
                  && offsetof(MRK_MEDIA_INFO, audioCount) == 12 && offsetof(MRK_MEDIA_INFO, fileTime) == 16
                  && offsetof(MRK_MEDIA_INFO, frameCount) == 20 && offsetof(MRK_MEDIA_INFO, startTime) == 24
                  && offsetof(MRK_MEDIA_INFO, endTime) == 52 && offsetof(MRK_MEDIA_INFO, indexTable) == 80
                  && offsetof(MRK_MEDIA_INFO, indexLength) == 88 && offsetof(MRK_MEDIA_INFO, video) == 96
                  && offsetof(MRK_MEDIA_INFO, audio) == 352,
              "MRK_MEDIA_INFO layout");
static_assert(sizeof(MRK_MEDIA_INFO_REQ) == 32 && offsetof(MRK_MEDIA_INFO_REQ, mode) == 8
                  && offsetof(MRK_MEDIA_INFO_REQ, callback) == 16 && offsetof(MRK_MEDIA_INFO_REQ, user) == 24,
              "MRK_MEDIA_INFO_REQ layout");
static_assert(sizeof(MRK_CLIP_PARAM) == 32 && offsetof(MRK_CLIP_PARAM, mediaInfo) == 8
                  && offsetof(MRK_CLIP_PARAM, mode) == 16 && offsetof(MRK_CLIP_PARAM, start) == 20
                  && offsetof(MRK_CLIP_PARAM, end) == 24,
              "MRK_CLIP_PARAM layout");
static_assert(sizeof(MRK_EDIT_PARAM) == 44 && offsetof(MRK_EDIT_PARAM, initOption1) == 28
                  && offsetof(MRK_EDIT_PARAM, initOption2) == 32 && offsetof(MRK_EDIT_PARAM, initValue3) == 36
                  && offsetof(MRK_EDIT_PARAM, precise) == 40,
              "MRK_EDIT_PARAM layout");
static_assert(sizeof(MRK_MERGE_ITEM) == 32 && offsetof(MRK_MERGE_ITEM, mode) == 16, "MRK_MERGE_ITEM layout");
static_assert(sizeof(MRK_MERGE_LIST) == 328 && offsetof(MRK_MERGE_LIST, items) == 8, "MRK_MERGE_LIST layout");
static_assert(sizeof(MRK_SLICE_CLIP_PARAM) == 16 && offsetof(MRK_SLICE_CLIP_PARAM, initValue3) == 8,
              "MRK_SLICE_CLIP_PARAM layout");
static_assert(sizeof(MRK_SOURCE_ENCODE_INFO) == 40 && offsetof(MRK_SOURCE_ENCODE_INFO, channels) == 16
                  && offsetof(MRK_SOURCE_ENCODE_INFO, bitsPerSample) == 18
                  && offsetof(MRK_SOURCE_ENCODE_INFO, sampleRate) == 20,
              "MRK_SOURCE_ENCODE_INFO layout");
static_assert(sizeof(MRK_TRANS_SOURCE) == 16, "MRK_TRANS_SOURCE layout");
static_assert(sizeof(MRK_FRAME_DATA) == 128, "MRK_FRAME_DATA layout");
static_assert(offsetof(MRK_FRAME_DATA, data) == 8 && offsetof(MRK_FRAME_DATA, dataLength) == 16
                  && offsetof(MRK_FRAME_DATA, displayData) == 24 && offsetof(MRK_FRAME_DATA, frameValue) == 32
                  && offsetof(MRK_FRAME_DATA, jpeg) == 40 && offsetof(MRK_FRAME_DATA, jpegLength) == 48
                  && offsetof(MRK_FRAME_DATA, timeStamp) == 56 && offsetof(MRK_FRAME_DATA, frameNo) == 60
                  && offsetof(MRK_FRAME_DATA, frameTime) == 64 && offsetof(MRK_FRAME_DATA, audioValue1) == 104
                  && offsetof(MRK_FRAME_DATA, audioValue2) == 106 && offsetof(MRK_FRAME_DATA, audioValue5) == 108
                  && offsetof(MRK_FRAME_DATA, width) == 116 && offsetof(MRK_FRAME_DATA, height) == 118,
              "MRK_FRAME_DATA layout");
static_assert(sizeof(MRK_PLAY_PARAM) == 24 && offsetof(MRK_PLAY_PARAM, indexLength) == 8
                  && offsetof(MRK_PLAY_PARAM, volume) == 12 && offsetof(MRK_PLAY_PARAM, channel) == 16,
              "MRK_PLAY_PARAM layout");
static_assert(sizeof(MRK_PLAY_POSITION) == 44 && offsetof(MRK_PLAY_POSITION, frameTime) == 12
                  && offsetof(MRK_PLAY_POSITION, window0FrameNo) == 40,
              "MRK_PLAY_POSITION layout");
static_assert(sizeof(MRK_PICTURE_CROP) == 24 && offsetof(MRK_PICTURE_CROP, width) == 16, "MRK_PICTURE_CROP layout");
static_assert(sizeof(MRK_DISPLAY_RECT) == 16, "MRK_DISPLAY_RECT layout");

#define MRK_API extern "C" __attribute__((visibility("default")))

// Handles (the SDK version needs none).
MRK_API MRK_HANDLE MRK_Syst_CreateHandle(const char* workFolder, int reserved);
MRK_API MRK_ERROR MRK_Syst_DestroyHandle(MRK_HANDLE handle);
MRK_API MRK_ERROR MRK_Syst_GetSDKVersion(MRK_SDK_VERSION* version);
MRK_API MRK_ERROR MRK_Syst_SetRunTimeInfoCB(MRK_HANDLE handle, MRK_RunTimeInfoCallback callback, void* user);

// Drawing windows on the caller's widgets; the last argument names the window (0..49).
MRK_API MRK_ERROR MRK_Draw_Set_Widget(MRK_HANDLE handle, int count, QWidget** widgets);
MRK_API MRK_ERROR MRK_Draw_CorrectionReturn(MRK_HANDLE handle, int index);
MRK_API MRK_ERROR MRK_Draw_Delete(MRK_HANDLE handle, int index);
MRK_API MRK_ERROR MRK_Draw_Delete_SingleShape(MRK_HANDLE handle, int frameNo, int shapeId, int index);
MRK_API MRK_ERROR MRK_Draw_GetPixelAnnotationMask(MRK_HANDLE handle, QImage* mask, int index);
MRK_API MRK_ERROR MRK_Draw_GetSelectShapes(MRK_HANDLE handle, QVector<MRK_SHAPE_INFO>* shapes, int index);
MRK_API MRK_ERROR MRK_Draw_Get_ImageCoordinate(MRK_HANDLE handle, const QPointF* widgetPoint, QPointF* picturePoint,
                                               int index);
MRK_API MRK_ERROR MRK_Draw_Get_Shape(MRK_HANDLE handle, int* frameNo, QList<MRK_SHAPE_INFO*>* shapes, int index);
MRK_API MRK_ERROR MRK_Draw_MouseMoveEvent(MRK_HANDLE handle, QMouseEvent* event, int index);
MRK_API MRK_ERROR MRK_Draw_MousePressEvent(MRK_HANDLE handle, QMouseEvent* event, int index);
MRK_API MRK_ERROR MRK_Draw_MouseReleaseEvent(MRK_HANDLE handle, QMouseEvent* event, int index);
MRK_API MRK_ERROR MRK_Draw_MoveSelectShape(MRK_HANDLE handle, QPoint offset, int index);
MRK_API MRK_ERROR MRK_Draw_Paint(MRK_HANDLE handle, int index);
MRK_API MRK_ERROR MRK_Draw_ResizeEvent(MRK_HANDLE handle, QResizeEvent* event, int index);
MRK_API MRK_ERROR MRK_Draw_SetCorrection(MRK_HANDLE handle, QSize size, int index);
MRK_API MRK_ERROR MRK_Draw_SetDragImage(MRK_HANDLE handle, int drag, int index);
MRK_API MRK_ERROR MRK_Draw_SetFrameShapesInfo(MRK_HANDLE handle, int frameNo, const QList<MRK_SHAPE_INFO*>* shapes,
                                              int index);
MRK_API MRK_ERROR MRK_Draw_SetNotifyShapeChangeCbFunc(MRK_HANDLE handle, MRK_ShapeChangeCallback callback,
                                                      unsigned long long user, int index);
MRK_API MRK_ERROR MRK_Draw_SetNotifyShapeLayerChangeCbFunc(MRK_HANDLE handle, MRK_ShapeLayerChangeCallback callback,
                                                           unsigned long long user, int index);
MRK_API MRK_ERROR MRK_Draw_SetPixelAnnotation(MRK_HANDLE handle, MRK_PIXEL_ANNOTATION settings, int index);
MRK_API MRK_ERROR MRK_Draw_SetShapeComplexOp(MRK_HANDLE handle, int code, int index);
MRK_API MRK_ERROR MRK_Draw_SetShapeMaxCount(MRK_HANDLE handle, int shapeType, int count, int index);
MRK_API MRK_ERROR MRK_Draw_SetShapeMinSize(MRK_HANDLE handle, int shapeType, QSize size, int index);
MRK_API MRK_ERROR MRK_Draw_SetShapeVertexNum(MRK_HANDLE handle, int shapeType, int count, int index);
MRK_API MRK_ERROR MRK_Draw_SetSingleShapeInfo(MRK_HANDLE handle, int frameNo, int shapeId, MRK_SHAPE_INFO* info,
                                              int index);
MRK_API MRK_ERROR MRK_Draw_Set_DrawSelectOnly(MRK_HANDLE handle, int on, int index);
MRK_API MRK_ERROR MRK_Draw_Set_EnableCross(MRK_HANDLE handle, MRK_CROSS_INFO cross, int insideOnly, int index);
MRK_API MRK_ERROR MRK_Draw_Set_EnableShapeOP(MRK_HANDLE handle, int operation, int allow, int index);
MRK_API MRK_ERROR MRK_Draw_Set_EnableVertexID(MRK_HANDLE handle, int on, int index);
MRK_API MRK_ERROR MRK_Draw_Set_FillColor(MRK_HANDLE handle, QColor color, int index);
MRK_API MRK_ERROR MRK_Draw_Set_ImageSlice(MRK_HANDLE handle, MRK_SLICE_PARAM param, int index);
MRK_API MRK_ERROR MRK_Draw_Set_Label(MRK_HANDLE handle, int frameNo, int shapeId, const MRK_LABEL_INFO* label,
                                     int index);
MRK_API MRK_ERROR MRK_Draw_Set_Layer(MRK_HANDLE handle, int operation, int index);
MRK_API MRK_ERROR MRK_Draw_Set_MagnifySelectShape(MRK_HANDLE handle, int mode, int index);
MRK_API MRK_ERROR MRK_Draw_Set_NearPointSearch(MRK_HANDLE handle, int on, int radius, int index);
MRK_API MRK_ERROR MRK_Draw_Set_Opacity(MRK_HANDLE handle, double opacity, int index);
MRK_API MRK_ERROR MRK_Draw_Set_PenColor(MRK_HANDLE handle, QColor color, int index);
MRK_API MRK_ERROR MRK_Draw_Set_RenderHint(MRK_HANDLE handle, const int* hints, int index);
MRK_API MRK_ERROR MRK_Draw_Set_SelectPenColor(MRK_HANDLE handle, QColor color, int index);
MRK_API MRK_ERROR MRK_Draw_Set_ShapePenColor(MRK_HANDLE handle, int frameNo, int shapeId, QColor color, int index);
MRK_API MRK_ERROR MRK_Draw_Set_ShapeType(MRK_HANDLE handle, int shapeType, int index);
MRK_API MRK_ERROR MRK_Draw_Set_Shape_Index_In_List(MRK_HANDLE handle, int frameNo, int shapeId, int newIndex,
                                                   int index);
MRK_API MRK_ERROR MRK_Draw_WheelEvent(MRK_HANDLE handle, QWheelEvent* event, int index);

// Pictures, videos and fed streams in window 0.
MRK_API MRK_ERROR MRK_View_GetPicture(MRK_HANDLE handle, const char* path, unsigned char** buffer, int* length,
                                      MRK_PICTURE_CROP* crop, int pictureType);
MRK_API MRK_ERROR MRK_View_GetPlayPosition(MRK_HANDLE handle, MRK_PLAY_POSITION* position);
MRK_API MRK_ERROR MRK_View_InputData(MRK_HANDLE handle, const void* data, int length, int dataKind);
MRK_API MRK_ERROR MRK_View_Pause(MRK_HANDLE handle, int pause);
MRK_API MRK_ERROR MRK_View_Play(MRK_HANDLE handle, const char* path, void* window);
MRK_API MRK_ERROR MRK_View_ReversePlay(MRK_HANDLE handle, int backwards);
MRK_API MRK_ERROR MRK_View_SetDataCallBack(MRK_HANDLE handle, int dataType, MRK_DataCallback callback, void* user);
MRK_API MRK_ERROR MRK_View_SetDisplayRegion(MRK_HANDLE handle, int region, MRK_DISPLAY_RECT* rect, void* window,
                                            int enable);
MRK_API MRK_ERROR MRK_View_SetFileRefEndCallBack(MRK_HANDLE handle, MRK_FileRefEndCallback callback, void* user);
MRK_API MRK_ERROR MRK_View_SetPlayEndCallBack(MRK_HANDLE handle, MRK_PlayEndCallback callback, void* user);
MRK_API MRK_ERROR MRK_View_SetPlayParam(MRK_HANDLE handle, MRK_PLAY_PARAM param);
MRK_API MRK_ERROR MRK_View_SetPlayPosition(MRK_HANDLE handle, MRK_PLAY_POSITION position);
MRK_API MRK_ERROR MRK_View_SetPlaySpeed(MRK_HANDLE handle, int speed);
MRK_API MRK_ERROR MRK_View_SetSourceEncodeInfor(MRK_HANDLE handle, MRK_SOURCE_ENCODE_INFO info);
MRK_API MRK_ERROR MRK_View_Stop(MRK_HANDLE handle);
MRK_API MRK_ERROR MRK_View_ThrowFrame(MRK_HANDLE handle, int step);

// Edit jobs and media information.
MRK_API MRK_ERROR MRK_Edit_Clip(MRK_HANDLE handle, MRK_CLIP_PARAM* clip, MRK_EDIT_PARAM* edit, const char* outPath);
MRK_API MRK_ERROR MRK_Edit_FastClipSlice(MRK_HANDLE handle, const char* srcPath, const char* outFolder,
                                         MRK_SLICE_CLIP_PARAM* slice);
MRK_API MRK_ERROR MRK_Edit_GetPercent(MRK_HANDLE handle, int jobKind, float* percent);
MRK_API MRK_ERROR MRK_Edit_GetSourceMediaInfor(MRK_HANDLE handle, MRK_MEDIA_INFO_REQ* request);
MRK_API MRK_ERROR MRK_Edit_Merger(MRK_HANDLE handle, MRK_MERGE_LIST* list, MRK_EDIT_PARAM* edit, const char* outPath);
MRK_API MRK_ERROR MRK_Edit_TransFormat(MRK_HANDLE handle, MRK_TRANS_SOURCE* source, MRK_EDIT_PARAM* edit,
                                       int targetKind, const char* outPath);
