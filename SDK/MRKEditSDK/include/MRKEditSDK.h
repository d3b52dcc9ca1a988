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
