/*
 * Draws and edits the rectangular marks of one video frame on a transparent canvas. Corners are
 * kept as fractions of the frame, so boxes survive any resize of the widget. m_boxes holds the
 * stored marks, while m_working is the copy of the current box, or the box still being drawn, that
 * mouse moves change and paintEvent() shows; a finished draw or drag writes it back. The tool (1
 * draws, 2 edits) and m_editState decide what a mouse event means, and each hover sets the state
 * the next press relies on. m_currentIndex, m_hoverIndex and the keys of m_selection are positions
 * in m_boxes, so whatever removes boxes has to put them right. Changes are reported by signals,
 * and marks travel between frames as JSON text.
 */
#include "video-marking/MainMarkVideoWidget.h"

#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "mark-editing/CDeleteMarkBtn.h"
#include "mark-editing/CMarkTagJson.h"
#include "mark-editing/MarkEditingResources.h"

#include "Tarnet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The last number is the alpha: 51 of 255 is a 20 % tint, 153 is 60 %, and 0 leaves the inside of
// a normal box clear.
const QColor kCanvasNormalOutline(48, 143, 240, 255);
const QColor kCanvasNormalFill(255, 255, 255, 0);
const QColor kCanvasHoverFill(48, 143, 240, 51);
const QColor kCanvasHighlightOutline(255, 199, 48, 255);
const QColor kCanvasHighlightFill(255, 199, 48, 51);
const QColor kCanvasLabelBackground(0, 0, 0, 153);

// Empties the label only; the corners and behaviorId of the box are left to the caller.
void resetCanvasTag(_MarkLabel_ &tag)
{
    tag.startIndex = 0;
    tag.labelName.clear();
    tag.labelTagId.clear();
    tag.labelItems.clear();
}

// NaN fails both comparisons and comes back unchanged, so readPastedBox() tests for finite numbers
// before it calls this.
float clampToFrame(float value)
{
    if (value >= 1.0f)
        return 1.0f;
    if (value <= 0.0f)
        return 0.0f;
    return value;
}

// All four values are worked out before the first is written, as an early write would spoil the
// later comparisons. Corners x1 0.8 and x2 0.3 become 0.3 and 0.8.
void normaliseCanvasBox(_MarkRect_ &box)
{
    const float x1 = std::min(box.x1, box.x2), x2 = std::max(box.x1, box.x2);
    const float y1 = std::min(box.y1, box.y2), y2 = std::max(box.y1, box.y2);
    box.x1 = x1;
    box.x2 = x2;
    box.y1 = y1;
    box.y2 = y2;
}

// Accepts corners in either order. The edges themselves do not count as inside, so a box without
// width or height holds no point.
bool insideCanvasBox(const _MarkRect_ &box, float x, float y)
{
    return x > std::min(box.x1, box.x2) && x < std::max(box.x1, box.x2) && y > std::min(box.y1, box.y2)
        && y < std::max(box.y1, box.y2);
}

QRect canvasPixelRect(const _MarkRect_ &box, int w, int h)
{
    const int left = static_cast<int>(std::min(box.x1, box.x2) * w);
    const int top = static_cast<int>(std::min(box.y1, box.y2) * h);
    const int right = static_cast<int>(std::max(box.x1, box.x2) * w);
    const int bottom = static_cast<int>(std::max(box.y1, box.y2) * h);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Centred puts the hot spot in the middle of the picture, otherwise it is the top left corner. A
// picture that fails to load gives the plain cross.
QCursor canvasCursor(const char *path, bool centred)
{
    const QPixmap pixmap(QString::fromLatin1(path));
    if (pixmap.isNull())
        return QCursor(Qt::CrossCursor);
    return centred ? QCursor(pixmap) : QCursor(pixmap, 0, 0);
}

}  // namespace

MainMarkVideoWidget::MainMarkVideoWidget(QWidget *parent)
    : QWidget(parent)
    , MarkOverlayPointer(this)
{
    // Comes first because the icon, cursor and anchor pictures below are read from resource paths.
    initMarkEditingResources();
    m_deleteBtn = new CDeleteMarkBtn(this);
    m_deleteBtn->setFixedSize(24, 24);
    m_deleteBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/Delete_white.svg")));
    m_deleteBtn->setIconSize(QSize(24, 24));
    m_deleteBtn->setIndex(-1);
    m_deleteBtn->hide();
    connect(m_deleteBtn, &CDeleteMarkBtn::deleteMarkIndex, this, &MainMarkVideoWidget::HandleDeleteSelectMark);

    m_noTargetLabel = new QLabel(QString::fromUtf8(videomarking::kNoTargetName), this);
    m_noTargetLabel->setObjectName(QStringLiteral("noTargetLabel"));
    m_noTargetLabel->setGeometry(100, 100, 178, 40);
    m_noTargetLabel->setAlignment(Qt::AlignCenter);
    m_noTargetLabel->setStyleSheet(QStringLiteral(
        "QLabel{font-family: MicrosoftYaHeiUI;font-size:18px;color:white;background-color:rgba(0,0,0,0.70);"
        "border-radius:4px;border: 1px solid rgba(255,255,255,0.24);};"));
    m_noTargetLabel->hide();

    // The two drawing cursors stay out of m_cursorTable, since applyCursor() chooses between them
    // by the mark kind when asked for Qt::CrossCursor.
    m_drawCursor = canvasCursor(":/picture/Resources/picture/draw_rect.svg", true);
    m_quadCursor = canvasCursor(":/picture/Resources/picture/draw_quadrilateral.svg", true);
    m_cursorTable.insert(Qt::SizeAllCursor, canvasCursor(":/picture/Resources/picture/drag.svg", true));
    m_cursorTable.insert(Qt::PointingHandCursor, canvasCursor(":/picture/Resources/picture/arrow_move.svg", false));
    m_anchorSelected = QPixmap(QStringLiteral(":/picture/Resources/picture/achor_sel.svg"));
    m_anchorNormal = QPixmap(QStringLiteral(":/picture/Resources/picture/achor_nor.svg"));
    m_alarm = QPixmap(QStringLiteral(":/picture/Resources/picture/img_task_alarm.svg"))
                  .scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Without tracking, move events would arrive only while a button is held, and hovering, the
    // crosshair and the hint would stand still.
    setMouseTracking(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 0));
    setPalette(palette);
    setAutoFillBackground(true);
    applyCursor(Qt::CrossCursor);
}

MainMarkVideoWidget::~MainMarkVideoWidget() = default;

// ---- Own operations ------------------------------------------------------------------

void MainMarkVideoWidget::setTagInfo(const _DataSetTagInfo_ &info)
{
    // Besides storing the tags, this finds the id of the tag named kNoTargetName, which
    // setNoTarget(), getShownMarks() and copyMark() write. The type decides which list holds it:
    // basicTags for detection, video behaviour and the detection form of a blend set, blendTags
    // for the full blend. Other types have no such tag, so the id is cleared.
    m_tags = info;
    const bool basic = info.dataSetType == DATASET_DETECTION || info.dataSetType == DATASET_VIDEO_BEHAVIOR
        || (info.dataSetType == DATASET_BLEND && info.hybridType == BIRD_TYPE_BLEND_DETECTION);
    if (basic) {
        for (const _BasicTag_ &tag : info.basicTags) {
            if (tag.tagName == videomarking::kNoTargetName)
                m_noTargetTagId = tag.tagID;
        }
    } else if (info.dataSetType == DATASET_BLEND && info.hybridType == BIRD_TYPE_BLEND) {
        for (const _BlendOfBlendTag_ &tag : info.blendTags) {
            if (tag.tagName == videomarking::kNoTargetName)
                m_noTargetTagId = tag.tagID;
        }
    } else {
        m_noTargetTagId.clear();
    }
    update();
}

void MainMarkVideoWidget::setVideoMode(bool on)
{
    // Mode 2 is what setCurMarkTag() and the double click require; in mode 1 both do nothing.
    // Switching either way empties the canvas.
    m_mode = on ? 2 : 1;
    if (on)
        m_markKind = MARKTYPE_RECT;
    clearMark();
}

void MainMarkVideoWidget::setVedioFrameInfo(const VedioFrameInfo &info, long lDataSetID)
{
    // The frame information is not used. A failed lookup is logged and leaves m_dataSet as it was,
    // and copyMark() and pasteVideoMark() go on working with that record.
    Q_UNUSED(info);
    _DataSetVerInfo_ record;
    if (CDataCenter::instance()->getDataSetByID(static_cast<int>(lDataSetID), record))
        m_dataSet = record;
    else
        TARNET_LOG(TARNET_ERROR, kModule, "setVedioFrameInfo,lDataSetID is %d", static_cast<int>(lDataSetID));
}

void MainMarkVideoWidget::setShownMarks(const _SingleFrameMark_ &marks)
{
    // The warnings are wiped along with the old boxes, so setWarnBehaviorIDs() has to be called
    // after this, not before.
    m_warned.clear();
    m_boxes.clear();
    m_working = _MarkRect_();
    if (m_markKind == MARKTYPE_RECT) {
        for (const VedioRectMarkInfo &mark : marks.marks) {
            _MarkRect_ box;
            box.x1 = mark.x1;
            box.y1 = mark.y1;
            box.x2 = mark.x2;
            box.y2 = mark.y2;
            box.behaviorId = mark.behaviorId;
            box.markLabel = mark.tag;
            box.exists = true;
            box.current = false;
            m_boxes.append(box);
        }
    }
    m_editState = EditIdle;
    m_currentIndex = -1;
    m_hoverIndex = -1;
    update();
}

bool MainMarkVideoWidget::getShownMarks(_SingleFrameMark_ &marks, QString &error) const
{
    Q_UNUSED(error);
    marks.marks.clear();
    marks.frameWidth = m_imageWidth;
    marks.frameHeight = m_imageHeight;
    if (m_markKind != MARKTYPE_RECT)
        return true;
    // "No target" is handed out as one box over the whole frame with behaviour -1, whatever
    // m_boxes holds.
    if (m_noTarget) {
        VedioRectMarkInfo box;
        box.x1 = 0.0f;
        box.y1 = 0.0f;
        box.x2 = 1.0f;
        box.y2 = 1.0f;
        box.behaviorId = -1;
        box.tag.labelName = videomarking::kNoTargetName;
        box.tag.labelTagId = m_noTargetTagId;
        marks.marks.push_back(box);
        return true;
    }
    for (const _MarkRect_ &box : m_boxes) {
        // Boxes without a tag are left out rather than reported as an error. Only m_boxes is read,
        // so a drag not yet released does not show in the result.
        if (!box.exists || box.markLabel.labelTagId.empty())
            continue;
        VedioRectMarkInfo mark;
        mark.x1 = std::min(box.x1, box.x2);
        mark.y1 = std::min(box.y1, box.y2);
        mark.x2 = std::max(box.x1, box.x2);
        mark.y2 = std::max(box.y1, box.y2);
        mark.behaviorId = box.behaviorId;
        mark.tag = box.markLabel;
        marks.marks.push_back(mark);
    }
    return true;
}

void MainMarkVideoWidget::setCurMarkTag(const _MarkLabel_ &tag, int behaviourNo)
{
    if (m_mode != 2)
        return;
    if (m_markKind == MARKTYPE_RECT) {
        // The tag goes into both copies: painting takes the current box from m_working, while
        // getShownMarks() reads m_boxes.
        if (m_working.exists) {
            m_working.markLabel = tag;
            m_working.behaviorId = behaviourNo;
        }
        if (validIndex(m_currentIndex)) {
            m_boxes[m_currentIndex].markLabel = tag;
            m_boxes[m_currentIndex].behaviorId = behaviourNo;
        }
    }
    update();
    // A negative number still sets the tag, but is not announced as a change.
    if (behaviourNo >= 0)
        emit ChangeMark();
}

void MainMarkVideoWidget::removeShownBehavior(const std::string &tagID, int behaviourNo)
{
    // With behaviourNo -1 all boxes carrying tagID go; with another number that behaviour goes and
    // tagID is ignored.
    if (m_markKind == MARKTYPE_RECT) {
        QVector<_MarkRect_> kept;
        int counter = 0;
        for (const _MarkRect_ &box : m_boxes) {
            const bool remove = behaviourNo == -1 ? box.markLabel.labelTagId == tagID : box.behaviorId == behaviourNo;
            if (remove) {
                if (counter == m_currentIndex) {
                    m_currentIndex = -1;
                    m_working = _MarkRect_();
                }
            } else {
                kept.append(box);
            }
            ++counter;
        }
        // The current box keeps its place among the boxes left.
        if (m_currentIndex >= 0) {
            // Counts the removed boxes ahead of the current one. With box 3 current and boxes 0
            // and 2 removed, the shift is 2 and the current index becomes 1. The count needs the
            // old list, so m_boxes is replaced only afterwards.
            int shift = 0;
            for (int i = 0; i < m_currentIndex && i < m_boxes.size(); ++i) {
                const _MarkRect_ &box = m_boxes[i];
                if (behaviourNo == -1 ? box.markLabel.labelTagId == tagID : box.behaviorId == behaviourNo)
                    ++shift;
            }
            m_currentIndex -= shift;
        }
        m_boxes = kept;
    }
    update();
}

void MainMarkVideoWidget::setImageSize(int width, int height)
{
    // The frame's own size in pixels, not the widget's. isLargeEnough() measures boxes with it, so
    // it has to be set before anything is drawn or pasted.
    m_imageWidth = width;
    m_imageHeight = height;
}

// ---- Interface -----------------------------------------------------------------------

void MainMarkVideoWidget::setToolType(int tool)
{
    m_tool = tool;
    if (m_markKind == MARKTYPE_RECT) {
        // A change of tool gives up a half-drawn box and the selection, but leaves the stored
        // boxes alone.
        dropCurrent();
        m_editState = EditIdle;
        m_hoverIndex = -1;
        m_selection.clear();
        m_working = _MarkRect_();
        if (tool == 1) {
            applyCursor(Qt::CrossCursor);
            m_hintShown = true;
            m_hintText = QString::fromUtf8("单击鼠标左键绘制矩形起点");
        } else if (tool == 2) {
            applyCursor(Qt::PointingHandCursor);
            m_hintShown = false;
            // Uses the last known mouse position, so a box under a resting pointer can be grabbed
            // without a move first. It follows applyCursor() because a hit replaces that cursor.
            hoverSearch();
        }
    }
    update();
}

void MainMarkVideoWidget::setMarkType(MARKTYPE type)
{
    // Setting the kind already in use keeps the marks; only a real change empties the canvas.
    if (type != m_markKind) {
        m_markKind = type;
        clearMark();
    }
}

void MainMarkVideoWidget::clearMark()
{
    // Sends no signal, so a caller that has to report the loss does so itself. The warnings and
    // the no-target state stay.
    m_boxes.clear();
    m_working = _MarkRect_();
    m_editState = EditIdle;
    m_currentIndex = -1;
    m_hoverIndex = -1;
    m_selection.clear();
    update();
}

void MainMarkVideoWidget::setNoTarget(bool on)
{
    // Both directions drop the stored boxes, so switching on and off again does not bring them
    // back. While it is on, the working box spans the frame for getCurMark(), but paintEvent()
    // draws no box and only the label is seen.
    m_noTarget = on;
    if (on) {
        m_noTargetLabel->show();
        if (m_markKind == MARKTYPE_RECT) {
            m_working = _MarkRect_();
            m_working.x2 = 1.0f;
            m_working.y2 = 1.0f;
            m_working.exists = true;
            m_working.markLabel.labelName = videomarking::kNoTargetName;
            m_working.markLabel.labelTagId = m_noTargetTagId;
            m_boxes.clear();
        }
    } else {
        m_noTargetLabel->hide();
        if (m_markKind == MARKTYPE_RECT) {
            m_working = _MarkRect_();
            m_boxes.clear();
        }
    }
    m_currentIndex = -1;
    m_hoverIndex = -1;
    m_selection.clear();
    update();
}

void MainMarkVideoWidget::getCurMark(int &kind, _MarkRect_ &rect, _MarkQuad_ &quad)
{
    // quad is left as the caller passed it, and rect is written only for the rectangle kind, so
    // kind has to be looked at first.
    Q_UNUSED(quad);
    kind = m_markKind;
    if (m_markKind == MARKTYPE_RECT)
        rect = m_working;
}

void MainMarkVideoWidget::deleteSelectMarks()
{
    // A selection takes precedence over the current box. The numbers of the removed behaviours are
    // gathered in m_deletedBehaviors before any signal goes out, so they are complete by the time
    // a receiver runs.
    if (!m_selection.isEmpty()) {
        m_deletedBehaviors.clear();
        if (m_markKind == MARKTYPE_RECT) {
            // Building a second list keeps the selected positions valid during the loop. With 0
            // and 2 selected of four boxes, the old boxes 1 and 3 remain; removing in place would
            // shift 2 after the first removal.
            QVector<_MarkRect_> kept;
            for (int i = 0; i < m_boxes.size(); ++i) {
                if (m_selection.contains(i))
                    m_deletedBehaviors.append(m_boxes[i].behaviorId);
                else
                    kept.append(m_boxes[i]);
            }
            m_boxes = kept;
            m_currentIndex = -1;
            m_working = _MarkRect_();
        }
        m_hoverIndex = -1;
        emit ChangeMark();
        emit signalFrameMarkChange();
        if (m_markKind == MARKTYPE_RECT) {
            emit signalDeleteMark();
            if (m_boxes.isEmpty())
                emit DeleteAllMark();
        }
        update();
        m_selection.clear();
        return;
    }
    if (m_currentIndex == -1)
        return;
    m_deletedBehaviors.clear();
    // Has to be read before removeAt() takes the box out and resets m_currentIndex.
    if (m_markKind == MARKTYPE_RECT && validIndex(m_currentIndex))
        m_deletedBehaviors.append(m_boxes[m_currentIndex].behaviorId);
    m_hoverIndex = -1;
    removeAt(m_currentIndex);
    emit signalFrameMarkChange();
    if (m_markKind == MARKTYPE_RECT) {
        emit signalDeleteMark();
        if (m_boxes.isEmpty())
            emit DeleteAllMark();
    }
    update();
}

void MainMarkVideoWidget::cancelMark()
{
    // Gives up what is in progress. Since drags change only m_working until the button is
    // released, the stored box still has its old corners.
    m_selection.clear();
    m_hoverIndex = -1;
    m_editState = EditIdle;
    if (m_markKind == MARKTYPE_RECT) {
        dropCurrent();
        m_working = _MarkRect_();
        update();
    }
}

void MainMarkVideoWidget::setPressCtrl(bool held)
{
    m_ctrlHeld = held;
    // The current box joins the selection as soon as the key goes down, so the next click adds a
    // second box to it. Releasing the key leaves the selection in place.
    if (held && m_markKind == MARKTYPE_RECT && validIndex(m_currentIndex)) {
        m_selection.insert(m_currentIndex, 1);
        update();
    }
}

void MainMarkVideoWidget::removeUntaggedCurMark()
{
    // Judges by the working copy's tag, which setCurMarkTag() sets together with the stored one.
    // Without a current box removeAt() does nothing.
    if (m_working.markLabel.labelTagId.empty())
        removeAt(m_currentIndex);
}

void MainMarkVideoWidget::setWarnBehaviorIDs(const std::map<int, int> &behaviours)
{
    // Only the keys matter here: drawLabel() marks a box as warned when its behaviour number is
    // among them.
    m_warned = behaviours;
    update();
}

void MainMarkVideoWidget::selectMarkByBehaviorID(int behaviour)
{
    dropCurrent();
    m_working = _MarkRect_();
    // The first box with the number wins; if none has it, nothing is current afterwards. The
    // current flag makes paintEvent() skip the stored box and draw m_working in its place.
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i].behaviorId == behaviour) {
            m_currentIndex = i;
            m_boxes[i].current = true;
            m_working = m_boxes[i];
            break;
        }
    }
    update();
}

// ---- Clipboard -------------------------------------------------------------------------

bool MainMarkVideoWidget::isTagValid(const _MarkLabel_ &tag) const
{
    // The type comes from setTagInfo(), not from m_dataSet, so before that call no tag may count
    // as valid and copying would be refused.
    const int kind = m_tags.dataSetType;
    const bool known = kind == DATASET_DETECTION || kind == DATASET_BLEND || kind == DATASET_VIDEO_BEHAVIOR;
    return known && !tag.labelTagId.empty();
}

bool MainMarkVideoWidget::markTagInfoToJson(const _MarkLabel_ &tag, QJsonObject &object, QString &error) const
{
    // A refusal here ends the whole copy, not just this box.
    if (!isTagValid(tag)) {
        error = QString::fromUtf8("部分标注框未选择标签");
        return false;
    }
    // The tag is valid: only the mixed kind writes its levels.
    _MarkLabel_ copy = tag;
    return CMarkTagJson::markTagInfoToJson(m_dataSet.dataSetType == DATASET_BLEND ? DATASET_BLEND : DATASET_DETECTION,
                                           BIRD_TYPE_BLEND, copy, object, error);
}

bool MainMarkVideoWidget::jsonToMarkTagInfo(const QJsonObject &object, _MarkLabel_ *tag, QString &error) const
{
    if (!tag)
        return false;
    return CMarkTagJson::jsonToMarkTagInfo(m_dataSet.dataSetType, object, *tag, error);
}

bool MainMarkVideoWidget::copyMark(QString &json, QString &error)
{
    QJsonObject root;
    // The id travels with the text so that pasteVideoMark() can refuse marks from another data
    // set.
    root.insert(QStringLiteral("dataSetID"), m_dataSet.dataSetID);
    root.insert(QStringLiteral("dataSetType"), static_cast<int>(m_dataSet.dataSetType));
    if (m_markKind == MARKTYPE_RECT) {
        root.insert(QStringLiteral("isRect"), 1);
        if (m_noTarget) {
            root.insert(QStringLiteral("isNoTarget"), 1);
            root.insert(QStringLiteral("NoTargetLabelID"), QString::fromStdString(m_noTargetTagId));
        } else {
            root.insert(QStringLiteral("isNoTarget"), 0);
            root.insert(QStringLiteral("NoTargetLabelID"), QString());
            QJsonArray region;
            for (int i = 0; i < m_boxes.size(); ++i) {
                const _MarkRect_ &box = m_boxes[i];
                // Takes the current box and the selected ones, each once even if it is both. With
                // neither, Region stays empty and the copy still succeeds.
                if (!box.exists || (i != m_currentIndex && !m_selection.contains(i)))
                    continue;
                QJsonObject entry;
                entry.insert(QStringLiteral("fx1"), std::min(box.x1, box.x2));
                entry.insert(QStringLiteral("fy1"), std::min(box.y1, box.y2));
                entry.insert(QStringLiteral("fx2"), std::max(box.x1, box.x2));
                entry.insert(QStringLiteral("fy2"), std::max(box.y1, box.y2));
                entry.insert(QStringLiteral("behaviorNo"), box.behaviorId);
                QJsonObject tag;
                if (!markTagInfoToJson(box.markLabel, tag, error))
                    return false;
                entry.insert(QStringLiteral("markTagInfo"), tag);
                region.append(entry);
            }
            root.insert(QStringLiteral("Region"), region);
        }
    }
    // Written only once all boxes have passed, so after a failure the caller's text is unchanged.
    json = QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return true;
}

bool MainMarkVideoWidget::readPastedBox(const QJsonObject &entry, _MarkRect_ &box, bool &keep, QString &error) const
{
    // Pasted text is outside input: the four corners must be finite numbers;
    // the box is then held to the rules a drawn box follows.
    float corners[4];
    const char *keys[4] = {"fx1", "fy1", "fx2", "fy2"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue value = entry.value(QLatin1String(keys[i]));
        const double number = value.toDouble();
        // The second test is needed because 1e39 is a finite double but too large for a float.
        // Text or a missing key fails isDouble().
        if (!value.isDouble() || !std::isfinite(number) || !std::isfinite(static_cast<float>(number))) {
            error = QString::fromUtf8("标注信息格式错误");
            return false;
        }
        corners[i] = static_cast<float>(number);
    }
    box = _MarkRect_();
    // Corners outside the frame are cut, then put in order: fx1 1.2 with fx2 0.4 is cut to 1.0 and
    // 0.4 and ends as 0.4 to 1.0.
    box.x1 = clampToFrame(corners[0]);
    box.y1 = clampToFrame(corners[1]);
    box.x2 = clampToFrame(corners[2]);
    box.y2 = clampToFrame(corners[3]);
    normaliseCanvasBox(box);
    // A missing or non-integer number becomes -1, which pasteVideoMark() then looks up like any
    // other behaviour.
    box.behaviorId = entry.value(QStringLiteral("behaviorNo")).toInt(-1);
    if (!jsonToMarkTagInfo(entry.value(QStringLiteral("markTagInfo")).toObject(), &box.markLabel, error))
        return false;
    // The name in the text may be older than the tag list, so the id decides which name is shown.
    refreshTagName(box.markLabel);
    box.exists = true;
    box.current = false;
    // Too small is not an error: the function returns true and the caller leaves this one box out.
    keep = isLargeEnough(box);
    return true;
}

bool MainMarkVideoWidget::pasteVideoMark(const QString &json, std::map<int, int> behaviours, QString &error)
{
    // Works in stages: parse, compare the data set, reset the editing state, read all boxes, check
    // their behaviours, and only then store them. behaviours holds, as its keys, the numbers that
    // may be pasted into this frame.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || document.isNull()) {
        error = QString::fromUtf8("标注信息解析失败");
        return false;
    }
    // Text that is valid JSON but no object, such as an array, leaves -1 here and is turned away
    // by the data set comparison.
    int dataSetId = -1;
    bool pastedNoTarget = false;
    QJsonArray region;
    if (document.isObject()) {
        const QJsonObject root = document.object();
        const QJsonValue id = root.value(QStringLiteral("dataSetID"));
        if (!id.isDouble() || !std::isfinite(id.toDouble())) {
            error = QString::fromUtf8("标注信息格式错误");
            return false;
        }
        dataSetId = id.toInt();
        pastedNoTarget = root.value(QStringLiteral("isNoTarget")).toInt() == 1;
        region = root.value(QStringLiteral("Region")).toArray();
    }
    if (dataSetId != m_dataSet.dataSetID) {
        error = QString::fromUtf8("仅支持粘贴同一数据集下的标注信息");
        return false;
    }
    // An empty region counts as success and leaves the canvas untouched, since the resetting
    // starts only below this point.
    if (region.isEmpty())
        return true;

    m_deleteBtn->hide();
    m_selection.clear();
    m_hoverIndex = -1;
    m_noTarget = false;
    m_noTargetLabel->hide();
    m_editState = EditIdle;
    m_working = _MarkRect_();
    if (m_markKind == MARKTYPE_RECT)
        dropCurrent();
    m_currentIndex = -1;

    // New boxes are gathered apart from m_boxes, so an error in the third entry does not leave the
    // first two on the frame.
    QVector<_MarkRect_> added;
    if (!pastedNoTarget && m_markKind == MARKTYPE_RECT) {
        for (const QJsonValue &value : region) {
            _MarkRect_ box;
            bool keep = false;
            if (!readPastedBox(value.toObject(), box, keep, error)) {
                cancelMark();
                return false;
            }
            if (keep)
                added.append(box);
        }
    }
    m_noTarget = pastedNoTarget;
    if (m_noTarget) {
        m_boxes.clear();
        m_noTargetLabel->show();
    } else {
        m_noTargetLabel->hide();
        for (int i = 0; i < added.size(); ++i) {
            const int id = added[i].behaviorId;
            const bool inFrame = std::any_of(m_boxes.begin(), m_boxes.end(),
                                             [id](const _MarkRect_ &box) { return box.behaviorId == id; });
            // One object is marked once per frame, also among the pasted boxes.
            const bool twice = std::any_of(added.begin(), added.begin() + i,
                                           [id](const _MarkRect_ &box) { return box.behaviorId == id; });
            if (inFrame || twice) {
                error = QString::fromUtf8("当前帧已包含相同ID行为");
                return false;
            }
        }
        // One box whose behaviour is not allowed here refuses the whole paste. Storing waits until
        // this loop has passed for all of them.
        for (const _MarkRect_ &box : added) {
            if (behaviours.find(box.behaviorId) == behaviours.end()) {
                error = QString::fromUtf8("非行为的临近帧不支持相关标注的粘贴");
                return false;
            }
        }
        for (const _MarkRect_ &box : added)
            m_boxes.append(box);
    }
    m_editState = EditIdle;
    m_currentIndex = -1;
    m_hoverIndex = -1;
    update();
    emit MarkSuccess();
    return true;
}

// ---- Helpers -----------------------------------------------------------------------------

QPointF MainMarkVideoWidget::normalised(const QPoint &pos) const
{
    // Turns widget pixels into fractions: x 320 of 640 is 0.5. The result is not limited, because
    // a drag can leave the widget (x -64 gives -0.1), so callers clamp where it matters. A zero
    // size is replaced by 1 to avoid dividing by it.
    const double w = width() > 0 ? width() : 1;
    const double h = height() > 0 ? height() : 1;
    return QPointF(static_cast<float>(pos.x() / w), static_cast<float>(pos.y() / h));
}

void MainMarkVideoWidget::applyCursor(Qt::CursorShape shape)
{
    // A picture from the table comes first, then the drawing cursor of the mark kind, then the
    // system's own shape.
    if (m_cursorTable.contains(shape))
        setCursor(m_cursorTable.value(shape));
    else if (shape == Qt::CrossCursor)
        setCursor(m_markKind == MARKTYPE_RECT ? m_drawCursor : m_quadCursor);
    else
        setCursor(QCursor(shape));
}

void MainMarkVideoWidget::dropCurrent()
{
    // The flag and the index have to change together, or the old box would be neither drawn from
    // m_boxes nor from m_working. The working copy is left alone, so callers that end the editing
    // reset it too.
    if (validIndex(m_currentIndex))
        m_boxes[m_currentIndex].current = false;
    m_currentIndex = -1;
}

void MainMarkVideoWidget::removeAt(int index)
{
    // Requires a current box even when another index is to go.
    if (m_markKind != MARKTYPE_RECT || !validIndex(m_currentIndex) || !validIndex(index))
        return;
    m_boxes.remove(index);
    if (index == m_currentIndex) {
        m_currentIndex = -1;
        m_working = _MarkRect_();
    } else if (index < m_currentIndex) {
        // The boxes behind the gap move up: with box 4 current, removing box 1 makes it box 3.
        --m_currentIndex;
    }
}

bool MainMarkVideoWidget::isLargeEnough(const _MarkRect_ &box) const
{
    // Corners are fractions of the frame: a box drawn exactly 16 pixels wide
    // may come back as 15.9999, which must not count as 15.
    constexpr float kRounding = 1e-3f;
    // The cast cuts off decimals, so 15.9999 would become 15. With the addition it is 16.0009 and
    // counts as 16, while 15.99 still counts as 15.
    const int w = static_cast<int>(std::fabs(box.x2 - box.x1) * static_cast<float>(m_imageWidth) + kRounding);
    const int h = static_cast<int>(std::fabs(box.y2 - box.y1) * static_cast<float>(m_imageHeight) + kRounding);
    return w >= kMinBoxPixels && h >= kMinBoxPixels;
}

// Finds the box the pointer means where several overlap: the smallest one that lies wholly inside
// another, else the one latest in the list. So a small box within a large one stays reachable
// whatever order they were drawn in. Returns -1 when no box holds the point.
int MainMarkVideoWidget::pickBox(float x, float y) const
{
    QVector<int> candidates;
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i].exists && insideCanvasBox(m_boxes[i], x, y))
            candidates.append(i);
    }
    if (candidates.isEmpty())
        return -1;
    if (candidates.size() == 1)
        return candidates.first();
    const int w = width(), h = height();
    QVector<QPair<int, QRect>> sorted;
    for (int index : candidates)
        sorted.append({index, canvasPixelRect(m_boxes[index], w, h)});
    // A stable sort keeps the list order for equal areas, so of two identical boxes the earlier
    // one is picked.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QPair<int, QRect> &a, const QPair<int, QRect> &b) {
        const QRect &ra = a.second, &rb = b.second;
        return (ra.right() - ra.left()) * (ra.bottom() - ra.top()) < (rb.right() - rb.left()) * (rb.bottom() - rb.top());
    });
    for (int i = 0; i < sorted.size(); ++i) {
        const QRect &inner = sorted[i].second;
        // Only later entries are tried, because a box cannot lie inside one of smaller area.
        for (int j = i + 1; j < sorted.size(); ++j) {
            const QRect &outer = sorted[j].second;
            if (inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right()
                && inner.bottom() <= outer.bottom())
                return sorted[i].first;
        }
    }
    // The boxes overlap without one containing another; the last stored is painted later than the
    // other stored ones.
    return candidates.last();
}

void MainMarkVideoWidget::hoverSearch()
{
    for (int i = 0; i < m_boxes.size(); ++i) {
        // Takes the first box holding the point, which is enough to start with; the next mouse
        // move runs pickBox() and may settle on another. Without a hit nothing is changed.
        if (!m_boxes[i].exists || !insideCanvasBox(m_boxes[i], m_lastMouse.x(), m_lastMouse.y()))
            continue;
        m_hintShown = true;
        m_hintText = QString::fromUtf8("双击修改标注信息");
        applyCursor(Qt::SizeAllCursor);
        m_editState = EditOverBox;
        if (m_hoverIndex != i) {
            m_hoverIndex = i;
            update();
        }
        return;
    }
}

// Returns the number of the anchor under the point, or 0. Numbers run clockwise from the top left
// corner: odd ones are corners, even ones the middles of the sides. mouseMoveEvent(),
// anchorCursor() and drawBox() rely on the same numbering.
int MainMarkVideoWidget::anchorAt(const QPointF &p) const
{
    if (!(m_working.x1 < m_working.x2 && m_working.y1 < m_working.y2))
        return 0;
    const int W = width(), H = height();
    const int L = static_cast<int>(m_working.x1 * W), T = static_cast<int>(m_working.y1 * H);
    const int R = static_cast<int>(m_working.x2 * W), B = static_cast<int>(m_working.y2 * H);
    const int MX = (L + R) / 2, MY = (T + B) / 2;
    const QPoint anchors[9] = {{}, {L, T}, {MX, T}, {R, T}, {R, MY}, {R, B}, {MX, B}, {L, B}, {L, MY}};
    const int mx = static_cast<int>(p.x() * W), my = static_cast<int>(p.y() * H);
    // Corners are tried before middles. On a box from x 100 to 110, a pointer at the top edge and
    // x 103 is within 6 pixels of both corner 1 (x 100) and middle 2 (x 105), and the corner wins.
    for (int anchor : {1, 3, 5, 7, 2, 4, 6, 8}) {
        if (std::abs(mx - anchors[anchor].x()) <= 6 && std::abs(my - anchors[anchor].y()) <= 6)
            return anchor;
    }
    return 0;
}

void MainMarkVideoWidget::refreshTagName(_MarkLabel_ &tag) const
{
    const int kind = m_tags.dataSetType;
    if (!(kind == DATASET_DETECTION || kind == DATASET_VIDEO_BEHAVIOR
          || (kind == DATASET_BLEND && m_tags.hybridType == BIRD_TYPE_BLEND_DETECTION)))
        return;
    // The name is replaced only when the id is in the list; an unknown id keeps the name it came
    // with.
    for (const _BasicTag_ &known : m_tags.basicTags) {
        if (known.tagID == tag.labelTagId) {
            tag.labelName = known.tagName;
            return;
        }
    }
}

// ---- Mouse -------------------------------------------------------------------------------

bool MainMarkVideoWidget::leavesButton(QMouseEvent *event, bool press)
{
    // True tells the calling handler to stop. While a tag is being chosen all button events are
    // dropped, so the box in question cannot be changed underneath the choice.
    if (m_tagChoiceOpen)
        return true;
    // The right button belongs to the page's menu.
    if (event->button() == Qt::RightButton) {
        // An ignored event is passed on to the parent widget, where the menu is opened.
        event->ignore();
        return true;
    }
    // Asked before the test below, so the hand also gets its events when there is no target or
    // marking is switched off.
    if (press ? pressHand(event) : releaseHand(event))
        return true;
    return m_noTarget || !m_editable;
}

void MainMarkVideoWidget::mousePressEvent(QMouseEvent *event)
{
    if (leavesButton(event, true))
        return;
    // Drawing takes two clicks: the first press sets a corner and EditStartSet, the second closes
    // the box and returns to EditIdle. Editing acts on the state the last move left: over a box,
    // on an anchor, or neither.
    const QPointF p = normalised(event->pos());
    m_pressPoint = p;
    m_pressed = true;
    if (m_tool == 1 && m_markKind == MARKTYPE_RECT) {
        applyCursor(Qt::CrossCursor);
        if (m_editState == EditIdle) {
            dropCurrent();
            m_editState = EditStartSet;
            m_working = _MarkRect_();
            m_working.x1 = m_working.x2 = static_cast<float>(p.x());
            m_working.y1 = m_working.y2 = static_cast<float>(p.y());
            m_working.exists = true;
        } else if (m_editState == EditStartSet) {
            const float px = clampToFrame(static_cast<float>(p.x())), py = clampToFrame(static_cast<float>(p.y()));
            const float sx = m_working.x1, sy = m_working.y1;
            m_working.exists = true;
            m_working.current = false;
            resetCanvasTag(m_working.markLabel);
            // The second click may lie in any direction from the first: start (0.6, 0.5) and end
            // (0.2, 0.9) give the box (0.2, 0.5) to (0.6, 0.9).
            m_working.x1 = std::min(sx, px);
            m_working.y1 = std::min(sy, py);
            m_working.x2 = std::max(sx, px);
            m_working.y2 = std::max(sy, py);
            if (isLargeEnough(m_working)) {
                // The size before the append is the position the new box will get.
                m_currentIndex = m_boxes.size();
                if (m_mode == 2) {
                    resetCanvasTag(m_working.markLabel);
                    m_working.behaviorId = -1;
                }
                m_boxes.append(m_working);
                m_boxes.last().current = true;
                m_deleteBtn->setIndex(m_currentIndex);
                emit MarkSuccess();
                m_editState = EditIdle;
                update();
                // Set before selectTag() goes out, since a directly connected receiver runs inside
                // the emit. m_pressed is reset here because mouseReleaseEvent() returns early
                // while the choice is open; left true, the next move would count as a drag.
                m_tagChoiceOpen = true;
                m_pressed = false;
                emit selectTag(SELECT_TAG_NEW_BOX, -1, QString());
            } else {
                // A box below the minimum size is dropped without a message, and the next press
                // starts a new one.
                m_editState = EditIdle;
                m_currentIndex = -1;
                m_working = _MarkRect_();
                update();
            }
        }
    } else if (m_tool == 2 && m_markKind == MARKTYPE_RECT) {
        if (m_editState == EditOverBox) {
            bool changed = false;
            // With Ctrl a click adds the box under the pointer to the selection or takes it out; a
            // plain click gives up the selection.
            if (m_ctrlHeld) {
                if (m_selection.contains(m_hoverIndex))
                    m_selection.remove(m_hoverIndex);
                else
                    m_selection.insert(m_hoverIndex, 1);
                changed = true;
            } else if (!m_selection.isEmpty()) {
                m_selection.clear();
                changed = true;
            }
            // The clicked box becomes current and is copied to m_working, which the drag that may
            // follow changes.
            if (m_hoverIndex != m_currentIndex && validIndex(m_hoverIndex)) {
                dropCurrent();
                m_currentIndex = m_hoverIndex;
                m_boxes[m_currentIndex].current = true;
                m_working = m_boxes[m_currentIndex];
                m_deleteBtn->setIndex(m_currentIndex);
                changed = true;
            }
            // Taking the last box out of the selection leaves nothing current. For a single
            // current box, setPressCtrl() has already selected it, so one Ctrl click on it ends
            // here.
            if (m_ctrlHeld && m_selection.isEmpty()) {
                m_working = _MarkRect_();
                dropCurrent();
                changed = true;
            }
            if (changed)
                update();
        } else if (m_editState != EditOnAnchor) {
            if (m_hoverIndex == -1 && !m_ctrlHeld) {
                m_selection.clear();
                dropCurrent();
                m_working = _MarkRect_();
            } else if (m_working.exists) {
                m_working = _MarkRect_();
                dropCurrent();
                update();
            }
        }
    }
    QWidget::mousePressEvent(event);
}

void MainMarkVideoWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tagChoiceOpen)
        return;
    if (dragHand(event))
        return;
    if (m_noTarget || !m_editable)
        return;
    const QPointF p = normalised(event->pos());
    // The crosshair, the hint and hoverSearch() all read this position, so it is stored before any
    // of the cases below.
    m_lastMouse = p;
    m_hintShown = true;
    m_hintText.clear();
    if (m_tool == 1 && m_markKind == MARKTYPE_RECT) {
        applyCursor(Qt::CrossCursor);
        if (m_editState == EditStartSet) {
            m_working.exists = true;
            resetCanvasTag(m_working.markLabel);
            // The second corner may run past the first or out of the frame meanwhile;
            // canvasPixelRect() orders it for painting and the second click clamps it.
            m_working.x2 = static_cast<float>(p.x());
            m_working.y2 = static_cast<float>(p.y());
            m_hintText = QString::fromUtf8("单击鼠标左键绘制矩形终点，ESC取消标注");
        } else if (m_editState == EditIdle) {
            m_hintText = QString::fromUtf8("单击鼠标左键绘制矩形起点");
        }
        update();
    } else if (m_tool == 2 && m_markKind == MARKTYPE_RECT && m_pressed) {
        m_hintShown = false;
        const float dx = static_cast<float>(p.x() - m_pressPoint.x()), dy = static_cast<float>(p.y() - m_pressPoint.y());
        if (m_editState == EditOverBox && validIndex(m_currentIndex)) {
            // The shift is the whole way since the press, added to the stored box, so rounding
            // does not build up over many moves. A box from 0.2 to 0.4, pressed at 0.3 and dragged
            // to 0.35, shows at 0.25 to 0.45. It may leave the frame until the button is released.
            const _MarkRect_ &box = m_boxes[m_currentIndex];
            m_working.x1 = box.x1 + dx;
            m_working.y1 = box.y1 + dy;
            m_working.x2 = box.x2 + dx;
            m_working.y2 = box.y2 + dy;
            update();
            emit ChangeMark();
        } else if (m_editState == EditOnAnchor) {
            const float px = static_cast<float>(p.x()), py = static_cast<float>(p.y());
            // Numbers as in anchorAt(): 1, 7 and 8 move the left edge, 3, 4 and 5 the right, 1, 2
            // and 3 the top, 5, 6 and 7 the bottom. Edges may cross here; the release puts them in
            // order.
            switch (m_anchor) {
            case 1: m_working.x1 = px; m_working.y1 = py; break;
            case 2: m_working.y1 = py; break;
            case 3: m_working.x2 = px; m_working.y1 = py; break;
            case 4: m_working.x2 = px; break;
            case 5: m_working.x2 = px; m_working.y2 = py; break;
            case 6: m_working.y2 = py; break;
            case 7: m_working.x1 = px; m_working.y2 = py; break;
            case 8: m_working.x1 = px; break;
            default: break;
            }
            update();
            emit ChangeMark();
        }
    } else if (m_tool == 2 && m_markKind == MARKTYPE_RECT) {
        const int found = pickBox(static_cast<float>(p.x()), static_cast<float>(p.y()));
        if (found >= 0) {
            m_hintText = QString::fromUtf8("双击修改标注信息");
            applyCursor(Qt::SizeAllCursor);
            // Set anew on every hit, which also ends EditOnAnchor once the pointer has left the
            // anchor; the test below sets it again if need be.
            m_editState = EditOverBox;
            if (m_hoverIndex != found) {
                m_hoverIndex = found;
                update();
            }
            // Anchors are tried only for the current box and only with the pointer inside it, as
            // pickBox() has to return that box first. With Ctrl held a click selects, so anchors
            // are out of reach.
            if (m_hoverIndex == m_currentIndex && !m_ctrlHeld && validIndex(m_currentIndex)) {
                const int anchor = anchorAt(p);
                if (anchor > 0) {
                    m_anchor = anchor;
                    applyCursor(anchorCursor(anchor));
                    m_editState = EditOnAnchor;
                    m_hintShown = false;
                }
            }
        } else {
            m_hoverIndex = -1;
            applyCursor(Qt::PointingHandCursor);
            m_editState = EditIdle;
            update();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void MainMarkVideoWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (leavesButton(event, false))
        return;
    m_pressed = false;
    const QPointF p = normalised(event->pos());
    if (m_tool == 2 && m_markKind == MARKTYPE_RECT) {
        if (m_editState == EditOverBox && validIndex(m_currentIndex)) {
            _MarkRect_ &box = m_boxes[m_currentIndex];
            const float dx = static_cast<float>(p.x() - m_pressPoint.x()), dy = static_cast<float>(p.y() - m_pressPoint.y());
            // Starts again from the stored box, because m_working already contains the shift from
            // the moves and would otherwise be shifted twice.
            m_working = box;
            m_working.x1 += dx;
            m_working.x2 += dx;
            m_working.y1 += dy;
            m_working.y2 += dy;
            // Pushes the box back into the frame without changing its size: 0.1 to 0.3 moved by
            // -0.2 gives -0.1 to 0.1 and ends as 0 to 0.2. Cutting the corner off instead would
            // shrink it.
            if (m_working.x1 < 0) {
                m_working.x2 -= m_working.x1;
                m_working.x1 = 0;
            }
            if (m_working.y1 < 0) {
                m_working.y2 -= m_working.y1;
                m_working.y1 = 0;
            }
            if (m_working.x2 > 1) {
                m_working.x1 -= m_working.x2 - 1;
                m_working.x2 = 1;
            }
            if (m_working.y2 > 1) {
                m_working.y1 -= m_working.y2 - 1;
                m_working.y2 = 1;
            }
            box.x1 = m_working.x1;
            box.y1 = m_working.y1;
            box.x2 = m_working.x2;
            box.y2 = m_working.y2;
            emit signalFrameMarkChange();
            update();
        } else if (m_editState == EditOnAnchor) {
            // An edge may have been pulled past the opposite one: the left edge dragged to 0.7
            // with the right at 0.5 becomes 0.5 to 0.7.
            normaliseCanvasBox(m_working);
            m_working.x1 = clampToFrame(m_working.x1);
            m_working.y1 = clampToFrame(m_working.y1);
            m_working.x2 = clampToFrame(m_working.x2);
            m_working.y2 = clampToFrame(m_working.y2);
            // The stored box takes the new corners only when the result is large enough; otherwise
            // it keeps its former size.
            if (isLargeEnough(m_working) && validIndex(m_currentIndex)) {
                _MarkRect_ &box = m_boxes[m_currentIndex];
                box.x1 = m_working.x1;
                box.y1 = m_working.y1;
                box.x2 = m_working.x2;
                box.y2 = m_working.y2;
            }
            emit signalFrameMarkChange();
            update();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void MainMarkVideoWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Works on the current box, which with the edit tool the first click of the pair has chosen.
    if (m_mode == 2 && m_markKind == MARKTYPE_RECT && validIndex(m_currentIndex)) {
        m_tagChoiceOpen = true;
        // The release that follows is dropped while the choice is open, so the pressed state has
        // to end here.
        m_pressed = false;
        const _MarkRect_ &box = m_boxes[m_currentIndex];
        emit selectTag(SELECT_TAG_CHANGE_BOX, box.behaviorId, QString::fromStdString(box.markLabel.labelTagId));
    }
}

void MainMarkVideoWidget::enterEvent(QEvent *event)
{
    pointerEntered(m_tool);
    QWidget::enterEvent(event);
}

void MainMarkVideoWidget::leaveEvent(QEvent *event)
{
    pointerLeft(m_tool);
    QWidget::leaveEvent(event);
}

void MainMarkVideoWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_noTargetLabel->move((width() - m_noTargetLabel->width()) / 2, (height() - m_noTargetLabel->height()) / 2);
}

void MainMarkVideoWidget::HandleDeleteSelectMark(int index, QString strTagID, QString strItemID)
{
    // The button removes nothing itself; it only announces the wish, and the arguments it sends
    // are not used.
    Q_UNUSED(index);
    Q_UNUSED(strTagID);
    Q_UNUSED(strItemID);
    emit signalDeleteSelectRegion();
}

void MainMarkVideoWidget::HandleDeleteMark(int index, QString strTagID, QString strItemID)
{
    Q_UNUSED(strTagID);
    Q_UNUSED(strItemID);
    if (m_markKind == MARKTYPE_RECT && validIndex(index)) {
        m_boxes.remove(index);
        if (index == m_currentIndex)
            m_currentIndex = -1;
        m_working = _MarkRect_();
    }
    emit ChangeMark();
    m_currentIndex = -1;
    if (m_markKind == MARKTYPE_RECT) {
        emit signalDeleteMark();
        if (m_boxes.isEmpty())
            emit DeleteAllMark();
    }
    update();
}

// ---- Painting ------------------------------------------------------------------------------

void MainMarkVideoWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // With no target only the label is seen, and that is a child widget which paints itself.
    if (m_noTarget)
        return;
    if (!m_editable) {
        m_deleteBtn->hide();
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_markKind == MARKTYPE_RECT) {
        for (int i = 0; i < m_boxes.size(); ++i) {
            const _MarkRect_ &box = m_boxes[i];
            // The current box is left out here and drawn from m_working afterwards, so it lies
            // above the others and shows a drag before it is stored.
            if (!box.exists || box.current)
                continue;
            Style style = Style::Normal;
            // Being selected outranks being hovered.
            if (!m_selection.isEmpty() && m_selection.contains(i))
                style = Style::Highlight;
            else if (i == m_hoverIndex)
                style = Style::Hover;
            drawBox(painter, box, style, false, false);
        }
        if (!m_working.exists) {
            m_deleteBtn->hide();
        } else if (!m_selection.isEmpty()) {
            drawBox(painter, m_working, m_selection.contains(m_currentIndex) ? Style::Highlight : Style::Normal, false,
                    false);
        } else {
            // Without a current index the working box is still being drawn and gets a dotted
            // outline. This is also the only call that asks for anchors, so none appear while
            // several boxes are selected.
            drawBox(painter, m_working, Style::Highlight, m_currentIndex == -1, true);
        }
    }
    // The hint follows the mouse; without it over the frame there is none.
    if (m_hintShown && !m_hintText.isEmpty() && underMouse())
        drawHint(painter);
    // Holds for a single paint: the flag is taken back at once, and the next paint draws the
    // crosshair again.
    if (m_skipCrosshair) {
        m_skipCrosshair = false;
        return;
    }
    if (m_tool == 1) {
        painter.setPen(QPen(QColor(255, 255, 255, 255), 1, Qt::DotLine));
        const int x = static_cast<int>(width() * m_lastMouse.x());
        const int y = static_cast<int>(height() * m_lastMouse.y());
        if (x > 0 && x < width())
            painter.drawLine(x, 0, x, height());
        if (y > 0 && y < height())
            painter.drawLine(0, y, width(), y);
    }
}

void MainMarkVideoWidget::drawBox(QPainter &painter, const _MarkRect_ &box, Style style, bool dotted, bool anchors)
{
    QColor outline = kCanvasNormalOutline, fill = kCanvasNormalFill;
    int penWidth = 2;
    if (style == Style::Hover) {
        fill = kCanvasHoverFill;
    } else if (style == Style::Highlight) {
        outline = kCanvasHighlightOutline;
        fill = kCanvasHighlightFill;
        penWidth = 3;
    }
    const QRect rect = canvasPixelRect(box, width(), height());
    painter.setPen(QPen(outline, penWidth, dotted ? Qt::DotLine : Qt::SolidLine));
    painter.setBrush(fill);
    painter.drawRect(rect);
    drawLabel(painter, box, rect, style);
    // From 37 pixels on, neighbouring anchors lie about 18 pixels apart, so the 6-pixel reach of
    // anchorAt() around each does not overlap. That function has no such limit and also answers
    // for smaller boxes, which show no anchors.
    if (anchors && m_tool == 2 && style == Style::Highlight && m_selection.isEmpty() && rect.width() >= 37
        && rect.height() >= 37) {
        // right() and bottom() of a QRect name the last pixel inside, so one is added to reach the
        // outer edge.
        const int L = rect.left(), T = rect.top(), R = rect.right() + 1, B = rect.bottom() + 1;
        const int MX = (L + R) / 2, MY = (T + B) / 2;
        const QPoint points[9] = {{}, {L, T}, {MX, T}, {R, T}, {R, MY}, {R, B}, {MX, B}, {L, B}, {L, MY}};
        for (int anchor = 1; anchor <= 8; ++anchor) {
            const QPixmap &picture =
                (m_editState == EditOnAnchor && anchor == m_anchor) ? m_anchorSelected : m_anchorNormal;
            painter.drawPixmap(points[anchor] - QPoint(picture.width() / 2, picture.height() / 2), picture);
        }
    }
}

void MainMarkVideoWidget::drawLabel(QPainter &painter, const _MarkRect_ &box, const QRect &rect, Style style)
{
    // Works on a copy, so the refreshed name is used for this paint only and the stored mark stays
    // as it is.
    _MarkLabel_ tag = box.markLabel;
    refreshTagName(tag);
    const QString name = QString::fromStdString(tag.labelName);
    const QString number = QString::fromUtf8("行为ID:") + QString::asprintf("%02d", box.behaviorId);
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    font.setPointSize(12);
    const QFontMetrics metrics(font);
    const int w1 = metrics.horizontalAdvance(name);
    const bool warned = m_warned.count(box.behaviorId) > 0;
    // The extra 26 pixels make room for the 24-pixel warning picture and a gap of 2.
    const int w2 = metrics.horizontalAdvance(number) + (warned ? 26 : 0);
    const int labelWidth = std::max(w1, w2);
    const int left = rect.left(), top = rect.top();
    // The label is 50 pixels high: two rows of 24 and a gap of 2. With the box's top at 60 it
    // starts at 7 and ends 3 pixels above the box; with the top at 40 there is no room, so it
    // starts at 40, inside the box.
    const int y = top - 7 >= 50 ? top - 53 : top;
    // A label that would run out on the right is moved left: in a widget 640 wide, a text of 100
    // for a box at 600 starts at 540.
    const int x = width() - left > labelWidth ? left : width() - labelWidth;
    // All boxes share one delete button. It follows the single highlighted box, to the right of
    // the behaviour number, and is hidden while there is a selection.
    const bool ownsDelete = style == Style::Highlight && m_selection.isEmpty();
    if (ownsDelete)
        m_deleteBtn->move(x + w2 + 10, y + 26);
    else if (!m_selection.isEmpty())
        m_deleteBtn->hide();
    // A box without a name, such as one just drawn, gets neither label nor delete button.
    if (name.isEmpty()) {
        if (ownsDelete)
            m_deleteBtn->hide();
        return;
    }
    if (ownsDelete)
        m_deleteBtn->show();
    painter.save();
    painter.setBrush(kCanvasLabelBackground);
    painter.setPen(QPen(kCanvasLabelBackground, 0));
    painter.drawRoundedRect(QRect(x, y, w1 + 10, 24), 2, 2);
    // The second row is 24 pixels wider when it has to carry the delete button as well.
    painter.drawRoundedRect(QRect(x, y + 26, ownsDelete ? w2 + 34 : w2 + 10, 24), 2, 2);
    painter.setPen(QPen(style == Style::Highlight ? kCanvasHighlightOutline : kCanvasNormalOutline, 1));
    painter.setFont(font);
    painter.drawText(x + 5, y + 17, name);
    if (warned) {
        painter.drawPixmap(x, y + 26, m_alarm);
        painter.drawText(x + 31, y + 43, number);
    } else {
        painter.drawText(x + 5, y + 43, number);
    }
    painter.restore();
}

void MainMarkVideoWidget::drawHint(QPainter &painter)
{
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(m_hintText) + 10;
    const int h = metrics.height() + 8;
    const int mx = static_cast<int>(width() * m_lastMouse.x()), my = static_cast<int>(height() * m_lastMouse.y());
    // Starts at the pointer if the text fits, else ends 5 pixels before the right edge: width 640,
    // text 100 and pointer 600 give 535.
    const int x = mx + w < width() ? mx : width() - w - 5;
    // Goes below the pointer if there is room, else above it: in a height of 480, a hint 24 high
    // with the pointer at 470 is drawn at 441.
    const int y = my + h + 20 < height() ? my + h : my - h - 5;
    painter.save();
    painter.setBrush(QColor(245, 245, 245, 255));
    painter.setPen(QPen(QColor(245, 245, 245, 255), 0));
    painter.drawRoundedRect(QRect(x, y, w, h), 2, 2);
    painter.setPen(QPen(QColor(0, 0, 0, 178), 1));
    painter.setFont(font);
    painter.drawText(x + 5, y + h - 6, m_hintText);
    painter.restore();
}
