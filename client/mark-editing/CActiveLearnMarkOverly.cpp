/*
 * Holds the rectangle or quadrilateral marks of one picture and offers the operations on them:
 * loading, saving, selecting, tagging, deleting, copying and pasting. The marks lie in one list
 * per shape, and the mark in edit also has a copy (editRect or editQuad) that stands in for the
 * list entry flagged current when saving. Corners are fractions of the picture from 0 to 1.
 * Callers count marks from the end of the list, so their index is n - 1 - position. Set the shape
 * and the tag information before setPicInfo(): a change of shape clears the marks, and loading
 * looks the tag names up.
 */
#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CActiveLearnMarkOverlyInternal.h"

#include "hub/ClientConstants.h"

#include "mark-editing/CMarkLabelTips.h"
#include "mark-editing/CMarkTagJson.h"
#include "mark-editing/MarkEditingResources.h"

#include "hub/CDataCenter.h"
#include "hub/DeletedTag.h"

#include "CScrollArea.h"
#include "Tarnet.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Tests the corner triples 0-1-2, 1-2-3, 2-3-0 and 3-0-1. All four must give a value below 0, so a
// 0 fails too, and so does a quad whose sides cross, because its turns change direction.
bool allClockwise(const _MarkPoint_ corners[4])
{
    for (int i = 0; i < 4; ++i) {
        if (!(cross(corners[i], corners[(i + 1) % 4], corners[(i + 2) % 4]) < 0.0f))
            return false;
    }
    return true;
}

QFont markFont()
{
    // The size is in pixels, not points, so the text does not grow with the screen's DPI setting.
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    font.setPixelSize(12);
    return font;
}

}  // namespace

CActiveLearnMarkOverly::CActiveLearnMarkOverly(QWidget *parent)
    : QWidget(parent)
    , MarkOverlayPointer(this)
    , m_colours{QColor(48, 143, 240),     QColor(255, 255, 255, 0), QColor(48, 143, 240),
                QColor(48, 143, 240, 51), QColor(255, 199, 48),     QColor(255, 199, 48, 51),
                QColor(255, 199, 48),     QColor(169, 211, 255),    QColor(0, 0, 0, 153),
                QColor(0, 0, 0, 255),     QColor(255, 0, 0, 255)}
    , m_markFont(markFont())
{
    // Comes first because the images and cursors below are read from ":/" resource paths.
    initMarkEditingResources();
    m_anchorSelected = QImage(QStringLiteral(":/picture/Resources/picture/achor_sel.svg"));
    m_anchorNormal = QImage(QStringLiteral(":/picture/Resources/picture/achor_nor.svg"));
    m_rectCursor = QCursor(QPixmap(QStringLiteral(":/picture/Resources/picture/draw_rect.svg")));
    m_quadCursor = QCursor(QPixmap(QStringLiteral(":/picture/Resources/picture/draw_quadrilateral.svg")));
    m_cursorTable[Qt::SizeAllCursor] = QCursor(QPixmap(QStringLiteral(":/picture/Resources/picture/drag.svg")));
    // The hot spot (0, 0) makes the top left corner the pointing spot; the cursors made without
    // one point with the centre of their picture.
    m_cursorTable[Qt::PointingHandCursor] =
        QCursor(QPixmap(QStringLiteral(":/picture/Resources/picture/arrow_move.svg")), 0, 0);

    m_noTargetLabel = new QLabel(QString::fromUtf8(kNoTarget), this);
    m_noTargetLabel->setAlignment(Qt::AlignCenter);
    m_noTargetLabel->setGeometry(100, 100, 178, 40);
    m_noTargetLabel->setStyleSheet(QStringLiteral(
        "QLabel{font-family: Microsoft YaHei UI;font-size:18px;color:white;background-color:rgba(0,0,0,0.70);"
        "border-radius:4px;border: 1px solid rgba(255,255,255,0.24);};"));
    m_noTargetLabel->hide();

    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setMinimumSize(0, 0);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setStyleSheet(QStringLiteral("background-color: transparent;"));
    // Made without a parent; setWidget() below hands it to the scroll area.
    m_scrollContents = new QWidget;
    m_scrollContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_scrollContents->setStyleSheet(QStringLiteral("background-color: transparent;"));
    m_scrollContents->setGeometry(0, 0, 198, 247);
    auto *outer = new QVBoxLayout(m_scrollContents);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(2);
    outer->setContentsMargins(0, 0, 0, 0);
    m_tipLayout = new QVBoxLayout;
    m_tipLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    m_tipLayout->setSpacing(2);
    m_tipLayout->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_tipLayout);
    // Takes up the spare height, so that the tips stay together at the top.
    outer->addItem(new QSpacerItem(20, 427, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_scrollArea->setWidget(m_scrollContents);
    m_scrollArea->hide();

    setCursorShape(Qt::CrossCursor);
    // Without tracking, Qt sends move events only while a button is pressed, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 0));
    setPalette(palette);
}

CActiveLearnMarkOverly::~CActiveLearnMarkOverly() = default;

// ---- Helpers ------------------------------------------------------------------

int CActiveLearnMarkOverly::count() const
{
    // Another shape counts as no marks, so validPosition() then refuses every position and the
    // loops over positions do nothing.
    return m_marks.shape == MARKTYPE_RECT || m_marks.shape == MARKTYPE_QUAD ? m_marks.size() : 0;
}

bool CActiveLearnMarkOverly::validPosition(int position) const
{
    return position >= 0 && position < count();
}

void CActiveLearnMarkOverly::releaseCurrent()
{
    // curIndex may be -1, so the entry is touched only after the range check.
    if (validPosition(m_marks.curIndex))
        m_marks.lowerCurrent();
    m_marks.curIndex = -1;
}

// The fraction is cut, not rounded: at a width of 800, 0.5 becomes 400 and 0.9999 becomes 799,
// while 1.0 gives 800, one past the last pixel.
QPoint CActiveLearnMarkOverly::toPixel(float x, float y) const
{
    return QPoint(static_cast<int>(static_cast<float>(width()) * x),
                  static_cast<int>(static_cast<float>(height()) * y));
}

float CActiveLearnMarkOverly::minOfFour(float a, float b, float c, float d)
{
    return std::min(std::min(a, b), std::min(c, d));
}

float CActiveLearnMarkOverly::maxOfFour(float a, float b, float c, float d)
{
    return std::max(std::max(a, b), std::max(c, d));
}

QPoint CActiveLearnMarkOverly::tipAnchorOfQuad(const _MarkQuad_ &quad) const
{
    // Finds the leftmost of the highest corners. For (0.2, 0.1), (0.6, 0.1), (0.7, 0.5) and (0.1,
    // 0.4) the top is 0.1 and the left 0.2; the corner at 0.1 is further left but lower, and does
    // not count.
    float top = quad.corners[0].y;
    for (const _MarkPoint_ &corner : quad.corners)
        top = std::min(top, corner.y);
    // Starts above the largest fraction, 1, so the first corner at the top replaces it.
    float left = 2.0f;
    for (const _MarkPoint_ &corner : quad.corners) {
        // Exact comparison works here, since top was copied from one of these corners.
        if (corner.y == top)
            left = std::min(left, corner.x);
    }
    return toPixel(left, top);
}

QPoint CActiveLearnMarkOverly::tipAnchorOfRect(const _MarkRect_ &rect) const
{
    // The two stored corners may be in either order, so the smaller value is taken on each axis.
    return toPixel(std::min(rect.x1, rect.x2), std::min(rect.y1, rect.y2));
}

QPoint CActiveLearnMarkOverly::currentTipAnchor() const
{
    return m_marks.shape == MARKTYPE_RECT ? tipAnchorOfRect(m_marks.editRect) : tipAnchorOfQuad(m_marks.editQuad);
}

const _MarkLabel_ &CActiveLearnMarkOverly::editedTag() const
{
    return m_marks.editedTag();
}

_MarkLabel_ &CActiveLearnMarkOverly::editedTag()
{
    return m_marks.editedTag();
}

bool CActiveLearnMarkOverly::editedValid() const
{
    return m_marks.editedExists();
}

// The way back from toPixel(). In an overlay of 400 by 300 the point (-5, 150) becomes (0, 0.5): a
// pointer outside is held at the edge. An overlay without width or height gives 0 and avoids the
// division.
void CActiveLearnMarkOverly::normalisedPoint(const QPoint &pos, float &x, float &y) const
{
    x = clamp01(width() > 0 ? static_cast<double>(pos.x()) / width() : 0.0);
    y = clamp01(height() > 0 ? static_cast<double>(pos.y()) / height() : 0.0);
}

_MarkLabel_ CActiveLearnMarkOverly::noTargetTag() const
{
    return m_marks.noTargetTag();
}

bool CActiveLearnMarkOverly::quadCornersDistinct(const _MarkQuad_ &quad)
{
    // Compares all six pairs; two corners may share x or y, but not both.
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if (quad.corners[i].x == quad.corners[j].x && quad.corners[i].y == quad.corners[j].y)
                return false;
        }
    }
    return true;
}

// Accepts a convex quad drawn in either direction. With reorder set, one that runs the other way
// is turned round in place, so the caller's own quad changes: corners A, B, C, D become D, C, B,
// A, and corner 0 is then another one. A quad that is refused is left untouched.
bool CActiveLearnMarkOverly::isQuadConvex(_MarkQuad_ &quad, bool reorder)
{
    if (!quadCornersDistinct(quad))
        return false;
    if (allClockwise(quad.corners))
        return true;
    _MarkPoint_ reversed[4] = {quad.corners[3], quad.corners[2], quad.corners[1], quad.corners[0]};
    if (!allClockwise(reversed))
        return false;
    if (reorder)
        std::copy(reversed, reversed + 4, quad.corners);
    return true;
}

// Puts the names from m_tagInfo to the ids in the tag. An id that is not found, or a data set kind
// not handled here, leaves the names as they were, so text already in the tag survives.
void CActiveLearnMarkOverly::fillMarkTagName(_MarkLabel_ &tag) const
{
    const int kind = m_tagInfo.dataSetType;
    const int subKind = m_tagInfo.hybridType;
    if (kind == DATASET_DETECTION || (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND_DETECTION)
        || kind == DATASET_VIDEO_BEHAVIOR || kind == DATASET_IMAGE_CONTRAST) {
        for (const _BasicTag_ &basic : m_tagInfo.basicTags) {
            if (basic.tagID == tag.labelTagId) {
                tag.labelName = basic.tagName;
                break;
            }
        }
    } else if (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND) {
        for (const _BlendOfBlendTag_ &top : m_tagInfo.blendTags) {
            if (top.tagID != tag.labelTagId)
                continue;
            tag.labelName = top.tagName;
            // The second level is matched by labelTagSetId and the third only within that set by
            // labelTagItemId; the order of the items in the tag does not matter.
            for (_MarkLabelItem_ &item : tag.labelItems) {
                for (const _ClassifyOfBlendTag_ &second : top.tags) {
                    if (second.tagID != item.labelTagSetId)
                        continue;
                    item.labelSetName = second.tagName;
                    for (const _BasicTag_ &third : second.items) {
                        if (third.tagID == item.labelTagItemId) {
                            item.labelItemName = third.tagName;
                            break;
                        }
                    }
                    break;
                }
            }
            break;
        }
    }
}

bool CActiveLearnMarkOverly::isTagComplete(const _MarkLabel_ &tag) const
{
    return CMarkTagJson::isTagComplete(m_dataSet.dataSetType, m_dataSet.hybridType, tag);
}

void CActiveLearnMarkOverly::setCursorShape(int shape)
{
    // The table goes first, so its pictures replace the system cursors of the same shape. The
    // cross depends on the mark shape instead and is looked up apart.
    const auto found = m_cursorTable.find(shape);
    if (found != m_cursorTable.end())
        setCursor(found->second);
    else if (shape == Qt::CrossCursor)
        setCursor(m_marks.shape == MARKTYPE_RECT ? m_rectCursor : m_quadCursor);
    else
        setCursor(QCursor(static_cast<Qt::CursorShape>(shape)));
}

void CActiveLearnMarkOverly::showPointerCursor(Qt::CursorShape shape)
{
    setCursorShape(shape);
}

void CActiveLearnMarkOverly::movePicture(const QPoint &offset)
{
    emit movePicWidget(offset);
}

void CActiveLearnMarkOverly::hideTagTip()
{
    m_scrollArea->hide();
}

// ---- Loading and writing back ---------------------------------------------------

void CActiveLearnMarkOverly::setPicInfo(_DownloadPicInfo_ &picture)
{
    // A failed lookup is only logged, and the marks are loaded all the same.
    if (!CDataCenter::instance()->getDataSetByID(picture.dataSetID, m_dataSet))
        TARNET_LOG(5, kModule, "getDataSetByID failed, DatasetID:%d", picture.dataSetID);
    const DATASET_TYPE kind = CDataCenter::instance()->getDataSetType();
    clearMark();
    m_marks.editRect.exists = false;
    m_marks.editQuad.exists = false;
    bool noTarget = false;
    // A shape other than the rectangle is loaded as quads here.
    const MARKTYPE shape = m_marks.shape == MARKTYPE_RECT ? MARKTYPE_RECT : MARKTYPE_QUAD;
    for (const _PicMark_ &item : picture.marks) {
        // A picture record of the other shape holds nothing this overlay can edit.
        if (item.shape != shape)
            continue;
        if (shape == MARKTYPE_RECT) {
            // One no-target entry outweighs all other marks: those read so far are dropped and the
            // rest are not read. In an OCR data set the name is not compared, so a mark whose name
            // equals it stays an ordinary mark.
            if (kind != DATASET_OCR && item.rect.markLabel.labelName == kNoTarget) {
                m_marks.rects.clear();
                noTarget = true;
                break;
            }
            _MarkRect_ rect = item.rect;
            // These flags describe the editing state, so they are set afresh whatever the record
            // holds: a loaded mark exists and is not in edit.
            rect.exists = true;
            rect.current = false;
            fillMarkTagName(rect.markLabel);
            m_marks.rects.push_back(rect);
        } else {
            if (kind != DATASET_OCR && item.quad.markLabel.labelName == kNoTarget) {
                m_marks.quads.clear();
                noTarget = true;
                break;
            }
            _MarkQuad_ quad = item.quad;
            quad.cornerCount = 4;
            quad.exists = true;
            quad.current = false;
            fillMarkTagName(quad.markLabel);
            m_marks.quads.push_back(quad);
        }
    }
    m_noTarget = noTarget;
    m_noTargetLabel->setVisible(noTarget);
    m_editState = 0;
    m_marks.curIndex = -1;
    m_hoverIndex = -1;
    hideTagTip();
    update();
}

void CActiveLearnMarkOverly::setPictureSize(int width, int height)
{
    m_picWidth = width;
    m_picHeight = height;
}

bool CActiveLearnMarkOverly::dropMarksUnder(const DeletedTag &tag)
{
    if (!m_marks.dropWhere([&tag](const _MarkLabel_ &label) { return tag.covers(label); }))
        return false;
    // Selections and hovering name places that moved.
    m_selection.clear();
    m_highlight.clear();
    m_hoverIndex = -1;
    // Without a current mark there is nothing left to edit or to explain; otherwise the tip is
    // rebuilt for the mark that remains current.
    if (m_marks.curIndex < 0) {
        m_editState = 0;
        hideTagTip();
    } else {
        refreshTagTip();
    }
    update();
    return true;
}

bool CActiveLearnMarkOverly::getMarkInfo(_DownloadPicInfo_ &picture, QString &message, bool checkTags)
{
    // The record's old marks go first, so a picture without valid marks ends with an empty list.
    picture.marks.clear();
    if (m_noTarget) {
        // The no-target entry carries the tag alone, no corners.
        if (m_marks.isRect()) {
            _MarkRect_ rect;
            rect.markLabel = noTargetTag();
            picture.marks.push_back(MarkSet::savedForm(rect));
        } else {
            _MarkQuad_ quad;
            quad.markLabel = noTargetTag();
            picture.marks.push_back(MarkSet::savedForm(quad));
        }
        message = QStringLiteral("设置为无目标成功");
    } else if (m_marks.isRect()) {
        // Goes from the last entry to the first, so the record follows the callers' numbering:
        // three valid entries are written as positions 2, 1, 0.
        for (int position = static_cast<int>(m_marks.rects.size()) - 1; position >= 0; --position) {
            const _MarkRect_ &entry = m_marks.rects[position];
            // For the current entry the edited copy counts and is written in its place; when that
            // copy does not exist, the entry is left out.
            if (!entry.exists || (entry.current && !m_marks.editRect.exists))
                continue;
            picture.marks.push_back(MarkSet::savedForm(entry.current ? m_marks.editRect : entry));
        }
        message = QStringLiteral("保存成功");
    } else {
        for (int position = static_cast<int>(m_marks.quads.size()) - 1; position >= 0; --position) {
            _MarkQuad_ &entry = m_marks.quads[position];
            if (!entry.exists)
                continue;
            // A reference, not a copy: the check below may reorder the corners of the live mark.
            _MarkQuad_ &source = entry.current ? m_marks.editQuad : entry;
            // A quad in edit can be written only once all four of its corners are set.
            if (entry.current && (!source.exists || source.cornerCount != 4))
                continue;
            if (!isQuadConvex(source, true))
                continue;
            picture.marks.push_back(MarkSet::savedForm(source));
        }
        message = QStringLiteral("保存成功");
    }
    // Success texts are only the pane's answer to reading out; the page shows
    // its own once the post has gone through.
    if (checkTags && !MarkSet::allTagged(picture.marks, [this](const _MarkLabel_ &tag) { return isTagComplete(tag); })) {
        // picture.marks is filled by now; false tells the caller that at least one tag is
        // incomplete.
        message = QStringLiteral("有标注框未选择标签");
        return false;
    }
    return true;
}

// ---- Interface operations ---------------------------------------------------------

void CActiveLearnMarkOverly::setToolType(int tool)
{
    // Choosing the same tool again changes nothing, so a mark being drawn is not cancelled.
    if (tool == m_toolType)
        return;
    m_toolType = tool;
    m_editState = 0;
    cancelMark();
    setCursorShape(restingCursor(tool));
    m_hintShown = false;
    update();
}

void CActiveLearnMarkOverly::setMarkType(MARKTYPE type)
{
    if (type == m_marks.shape)
        return;
    m_marks.shape = type;
    // Marks of one shape cannot be edited as the other, so a change of shape starts with empty
    // lists.
    clearMark();
}

void CActiveLearnMarkOverly::setDataSetTagInfo(const _DataSetTagInfo_ &tags)
{
    // Kept for fillMarkTagName(), which takes its names from here. The no-target tag is found by
    // its name among the flat tags or the top-level blend tags, and its id is stored for saving
    // and copying.
    m_tagInfo = tags;
    const int kind = tags.dataSetType;
    const int subKind = tags.hybridType;
    if (kind == DATASET_DETECTION || (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND_DETECTION)
        || kind == DATASET_VIDEO_BEHAVIOR || kind == DATASET_IMAGE_CONTRAST) {
        for (const _BasicTag_ &tag : tags.basicTags) {
            if (tag.tagName == kNoTarget)
                m_marks.noTargetId = tag.tagID;
        }
    } else if (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND) {
        for (const _BlendOfBlendTag_ &tag : tags.blendTags) {
            if (tag.tagName == kNoTarget)
                m_marks.noTargetId = tag.tagID;
        }
    } else {
        m_marks.noTargetId.clear();
    }
}

void CActiveLearnMarkOverly::setSelectMarkTag(_MarkLabel_ tag)
{
    // The tag is passed by value, so the names are filled in this copy before it goes into the
    // mark and the tip.
    fillMarkTagName(tag);
    // Without a current mark nothing is assigned, and neither the signal nor the tip follows.
    if (!validPosition(m_marks.curIndex) || !m_marks.assignTag(tag))
        return;
    update();
    emit ChangeMark(false);
    const QPoint anchor = m_marks.shape == MARKTYPE_RECT ? tipAnchorOfRect(m_marks.rects[m_marks.curIndex])
                                                       : tipAnchorOfQuad(m_marks.quads[m_marks.curIndex]);
    showTagTip(anchor.x(), anchor.y(), tag, true);
}

void CActiveLearnMarkOverly::refreshCurMarkTips()
{
    update();
    if (!editedValid())
        return;
    // The name is looked up again by id, so it follows tag information set since the mark was
    // made.
    fillMarkTagName(editedTag());
    refreshTagTip();
}

// Empties both shapes and the whole editing state. It emits neither ChangeMark nor DeleteAllMark,
// so loading a picture, which passes through here, does not look like an edit by the user.
void CActiveLearnMarkOverly::clearMark()
{
    m_marks.rects.clear();
    m_marks.quads.clear();
    m_selection.clear();
    m_highlight.clear();
    m_noTarget = false;
    m_noTargetLabel->hide();
    m_marks.editRect.exists = false;
    m_marks.editQuad.exists = false;
    m_editState = 0;
    m_marks.curIndex = -1;
    m_hoverIndex = -1;
    hideTagTip();
    update();
}

// Switches between the no-target state and an empty picture. Both directions drop the marks of the
// active shape, so switching it off does not bring earlier marks back.
void CActiveLearnMarkOverly::setNoTarget(bool on)
{
    m_noTarget = on;
    hideTagTip();
    m_marks.curIndex = -1;
    m_hoverIndex = -1;
    m_selection.clear();
    m_highlight.clear();
    if (on) {
        m_noTargetLabel->show();
        // The no-target entry covers the whole picture; it is no mark in edit.
        if (m_marks.shape == MARKTYPE_RECT) {
            // A default value instead of a cleared flag, so that no corners or tag of the last
            // edited mark remain.
            m_marks.editRect = _MarkRect_();
            m_marks.rects.clear();
        } else {
            m_marks.editQuad = _MarkQuad_();
            m_marks.quads.clear();
        }
        m_marks.coverPicture(noTargetTag());
    } else {
        m_noTargetLabel->hide();
        if (m_marks.shape == MARKTYPE_RECT) {
            m_marks.editRect.exists = false;
            m_marks.rects.clear();
        } else {
            m_marks.editQuad.exists = false;
            m_marks.quads.clear();
        }
    }
    update();
}

void CActiveLearnMarkOverly::setSelectMarks(QVector<int> &selected, QVector<int> &highlighted)
{
    const int n = count();
    // An empty list of selected marks keeps the present selection, while the highlighted ones are
    // replaced in either case.
    if (!selected.isEmpty()) {
        m_selection.clear();
        // Turns the caller's index into a list position: with five marks index 0 is position 4 and
        // index 4 is position 0. The map's keys carry the selection; the value 0 has no meaning
        // here.
        for (int index : selected)
            m_selection[n - 1 - index] = 0;
    }
    m_highlight.clear();
    for (int index : highlighted)
        m_highlight[n - 1 - index] = 0;
    m_hoverIndex = -1;
    update();
}

void CActiveLearnMarkOverly::getSelectMarks(QVector<int> &selected, QVector<int> &hovered)
{
    selected.clear();
    hovered.clear();
    // With another tool both lists go back empty, whatever is selected.
    if (m_toolType != 2)
        return;
    const int n = count();
    for (const auto &entry : m_selection)
        selected.append(n - 1 - entry.first);
    // The current mark counts as selected only when there is no explicit selection.
    if (m_selection.empty() && m_marks.curIndex >= 0)
        selected.append(n - 1 - m_marks.curIndex);
    if (m_hoverIndex >= 0)
        hovered.append(n - 1 - m_hoverIndex);
}

// Emits DeleteAllMark when no mark is left. The list entry flagged current is not counted, because
// the edited copy, tested first, stands for it.
void CActiveLearnMarkOverly::checkAllMarksDeleted()
{
    bool left = editedValid();
    if (m_marks.shape == MARKTYPE_RECT) {
        for (const _MarkRect_ &rect : m_marks.rects)
            left = left || (rect.exists && !rect.current);
    } else {
        for (const _MarkQuad_ &quad : m_marks.quads)
            left = left || (quad.exists && !quad.current);
    }
    if (!left)
        emit DeleteAllMark();
}

// The common end of the deletions. Positions have shifted, so selection, highlight, hover and
// current mark would name other entries and are all dropped.
void CActiveLearnMarkOverly::resetAfterDeletion()
{
    for (_MarkRect_ &rect : m_marks.rects) {
        rect.exists = true;
        rect.current = false;
    }
    for (_MarkQuad_ &quad : m_marks.quads) {
        quad.exists = true;
        quad.current = false;
    }
    m_selection.clear();
    m_highlight.clear();
    m_marks.curIndex = -1;
    m_hoverIndex = -1;
    // Comes before checkAllMarksDeleted(), which would otherwise count the edited copy as a mark
    // that is left.
    if (m_marks.shape == MARKTYPE_RECT)
        m_marks.editRect.exists = false;
    else
        m_marks.editQuad.exists = false;
    hideTagTip();
    emit ChangeMark(true);
    checkAllMarksDeleted();
    update();
}

void CActiveLearnMarkOverly::deleteMarkAt(int position)
{
    if (m_marks.shape == MARKTYPE_RECT || m_marks.shape == MARKTYPE_QUAD) {
        // An invalid position ends here, so no change is reported when nothing was deleted.
        if (!validPosition(position))
            return;
        if (m_marks.shape == MARKTYPE_RECT)
            m_marks.rects.erase(m_marks.rects.begin() + position);
        else
            m_marks.quads.erase(m_marks.quads.begin() + position);
    }
    resetAfterDeletion();
}

void CActiveLearnMarkOverly::deleteMarksByIndex(QVector<int> &indices)
{
    if (indices.isEmpty())
        return;
    const int n = count();
    // The set sorts the positions and removes duplicates; a position erased twice would take the
    // neighbour that moved into its place.
    std::set<int> positions;
    for (int index : indices)
        positions.insert(n - 1 - index);
    // Erases from the highest position down, so the lower ones stay valid. With five marks the
    // indices 0, 3 and 3 give positions 4 and 1: entry 4 goes first, and entry 1 has not moved.
    for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
        if (*position < 0 || *position >= n)
            continue;
        if (m_marks.shape == MARKTYPE_RECT)
            m_marks.rects.erase(m_marks.rects.begin() + *position);
        else
            m_marks.quads.erase(m_marks.quads.begin() + *position);
    }
    resetAfterDeletion();
}

void CActiveLearnMarkOverly::deleteMarkByIndex(int index)
{
    // With five marks index 0 deletes position 4. An index out of range gives an invalid position,
    // which deleteMarkAt() refuses.
    deleteMarkAt(count() - 1 - index);
}

void CActiveLearnMarkOverly::deleteSelectMarks()
{
    // A selection takes precedence; the current mark is deleted only when nothing is selected.
    if (m_selection.empty()) {
        if (m_marks.curIndex >= 0)
            deleteMarkAt(m_marks.curIndex);
        return;
    }
    // From the highest position down, because each erase moves the entries behind it forward.
    for (auto entry = m_selection.rbegin(); entry != m_selection.rend(); ++entry) {
        if (!validPosition(entry->first))
            continue;
        if (m_marks.shape == MARKTYPE_RECT)
            m_marks.rects.erase(m_marks.rects.begin() + entry->first);
        else
            m_marks.quads.erase(m_marks.quads.begin() + entry->first);
    }
    // The entries left behind are all drawn and saved from the lists again:
    // one of them may still carry the current flag of an earlier click.
    resetAfterDeletion();
}

void CActiveLearnMarkOverly::setSelectTagState(bool open)
{
    m_tagChooserOpen = open;
}

bool CActiveLearnMarkOverly::isMarkEmpty()
{
    // The no-target state is a statement about the picture, so it does not count as empty.
    if (m_noTarget)
        return false;
    if (m_marks.shape == MARKTYPE_RECT) {
        if (m_marks.editRect.exists)
            return false;
        return std::none_of(m_marks.rects.begin(), m_marks.rects.end(),
                            [](const _MarkRect_ &rect) { return rect.exists && !rect.current; });
    }
    if (m_marks.shape == MARKTYPE_QUAD) {
        if (m_marks.editQuad.exists)
            return false;
        return std::none_of(m_marks.quads.begin(), m_marks.quads.end(),
                            [](const _MarkQuad_ &quad) { return quad.exists && !quad.current; });
    }
    return true;
}

std::string CActiveLearnMarkOverly::getNoTargetLabelID()
{
    return m_marks.noTargetId;
}

// Writes only the structure of the active shape and leaves the other as the caller passed it. kind
// tells which one to read, and its exists flag whether a mark is in edit.
void CActiveLearnMarkOverly::getCurMark(int &kind, _MarkRect_ &rect, _MarkQuad_ &quad)
{
    kind = m_marks.shape;
    if (m_marks.shape == MARKTYPE_RECT)
        rect = m_marks.editRect;
    else
        quad = m_marks.editQuad;
}

void CActiveLearnMarkOverly::selectNextMark()
{
    const int n = count();
    int start = 0;
    int stop = n - 1;
    // Runs once round the list behind the current mark: with four marks and position 1 current it
    // tries 2, 3 and 0 and stops at 1. With position 3 current it tries 0, 1 and 2.
    if (m_marks.curIndex >= 0 && m_marks.curIndex < n - 1) {
        start = m_marks.curIndex + 1;
        stop = m_marks.curIndex;
    }
    // With no marks the range test ends the loop before the remainder by n is taken, so there is
    // no division by zero.
    for (int position = start; position != stop && position >= 0 && position < n; position = (position + 1) % n) {
        const bool exists = m_marks.shape == MARKTYPE_RECT ? m_marks.rects[position].exists : m_marks.quads[position].exists;
        const bool current = m_marks.shape == MARKTYPE_RECT ? m_marks.rects[position].current : m_marks.quads[position].current;
        if (!exists || current)
            continue;
        // The mark in edit is put back before the next is lifted, since one edited copy per shape
        // serves all marks.
        if (validPosition(m_marks.curIndex))
            m_marks.putBack();
        m_marks.lift(position);
        break;
    }
    update();
}

void CActiveLearnMarkOverly::cancelMark()
{
    m_selection.clear();
    m_highlight.clear();
    hideTagTip();
    m_editState = 0;
    if (validPosition(m_marks.curIndex)) {
        m_marks.lowerCurrent();
        m_marks.curIndex = -1;
    }
    if (m_marks.shape == MARKTYPE_RECT) {
        m_marks.editRect.exists = false;
    } else {
        m_marks.editQuad.exists = false;
        // With the count at 0 the next quad starts from its first corner and does not continue the
        // one given up.
        m_marks.editQuad.cornerCount = 0;
    }
    update();
    emit signalSelectHoverRegion();
}

void CActiveLearnMarkOverly::setPressCtrl(bool held)
{
    m_ctrlHeld = held;
    TARNET_LOG(TARNET_INFO, kModule, "%s", held ? "m_bPressCtrl true" : "m_bPressCtrl false");
    refreshTagTip();
    // The current mark joins the selection when Ctrl goes down, so that it belongs to a multiple
    // selection begun now. Releasing Ctrl does not take it out again.
    if (held && m_marks.curIndex >= 0) {
        m_selection[m_marks.curIndex] = 0;
        update();
    }
}

void CActiveLearnMarkOverly::setPressKey(bool)
{
}

void CActiveLearnMarkOverly::setDragPicture(bool on)
{
    m_handMode = on;
    pointerEntered(m_toolType);
}

// Removes the current mark when it has no tag. Detection and blend sets need a tag id; OCR sets
// keep their text in the name of the quad, so an empty name decides there. Other kinds are left
// alone.
void CActiveLearnMarkOverly::removeUntaggedCurMark()
{
    const int kind = m_dataSet.dataSetType;
    if (kind == DATASET_DETECTION || kind == DATASET_BLEND) {
        if (editedTag().labelTagId.empty())
            deleteMarkAt(m_marks.curIndex);
    } else if (kind == DATASET_OCR) {
        if (m_marks.editQuad.markLabel.labelName.empty())
            deleteMarkAt(m_marks.curIndex);
    }
}

void CActiveLearnMarkOverly::setShowMarkText(bool show)
{
    m_showText = show;
    update();
}

// ---- Clipboard ----------------------------------------------------------------------

bool CActiveLearnMarkOverly::copyMark(QString &json, QString &error)
{
    // The data set id and the shape go into the text because pasteMark() refuses marks from
    // another data set or of the other shape.
    QJsonObject root;
    root.insert(QStringLiteral("dataSetID"), m_dataSet.dataSetID);
    root.insert(QStringLiteral("dataSetType"), static_cast<int>(m_dataSet.dataSetType));
    root.insert(QStringLiteral("isRect"), m_marks.shape == MARKTYPE_RECT ? 1 : 0);
    if (m_noTarget) {
        root.insert(QStringLiteral("isNoTarget"), 1);
        root.insert(QStringLiteral("NoTargetLabelID"), QString::fromStdString(m_marks.noTargetId));
    } else {
        root.insert(QStringLiteral("isNoTarget"), 0);
        root.insert(QStringLiteral("NoTargetLabelID"), QString());
        QJsonArray regions;
        const int n = count();
        for (int position = 0; position < n; ++position) {
            // The current mark is copied together with the selected ones; a mark that is neither
            // stays out.
            const bool selected = position == m_marks.curIndex || m_selection.count(position) > 0;
            QJsonObject region;
            const _MarkLabel_ *tag = nullptr;
            if (m_marks.shape == MARKTYPE_RECT) {
                const _MarkRect_ &rect = m_marks.rects[position];
                if (!rect.exists || !selected)
                    continue;
                // Written with the smaller corner first, whichever way the rectangle was drawn.
                region.insert(QStringLiteral("fx1"), std::min(rect.x1, rect.x2));
                region.insert(QStringLiteral("fy1"), std::min(rect.y1, rect.y2));
                region.insert(QStringLiteral("fx2"), std::max(rect.x1, rect.x2));
                region.insert(QStringLiteral("fy2"), std::max(rect.y1, rect.y2));
                tag = &rect.markLabel;
            } else {
                _MarkQuad_ &quad = m_marks.quads[position];
                // Leaves out quads that are not convex and may reorder the corners of the listed
                // mark itself, since quad is a reference.
                if (!quad.exists || !selected || !isQuadConvex(quad, true))
                    continue;
                for (int corner = 0; corner < 4; ++corner) {
                    // Gives the keys fx1, fy1 to fx4, fy4, which pasteMark() reads back in the
                    // same order; a rectangle uses only the numbers 1 and 2.
                    region.insert(QStringLiteral("fx%1").arg(corner + 1), quad.corners[corner].x);
                    region.insert(QStringLiteral("fy%1").arg(corner + 1), quad.corners[corner].y);
                }
                tag = &quad.markLabel;
            }
            QJsonObject tagObject;
            // One tag that cannot be written ends the whole copy; json then keeps what the caller
            // had in it.
            if (!CMarkTagJson::markTagInfoToJson(m_dataSet.dataSetType, m_dataSet.hybridType, *tag, tagObject,
                                                 error))
                return false;
            region.insert(QStringLiteral("markTagInfo"), tagObject);
            regions.append(region);
        }
        root.insert(QStringLiteral("Region"), regions);
    }
    json = QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return true;
}

bool CActiveLearnMarkOverly::pasteMark(const QString &json, QString &error)
{
    QByteArray text = json.toUtf8();
    // Cuts the text at the first NUL, because the JSON parser accepts nothing but white space
    // after the closing bracket.
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (document.isNull() || parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("标注信息解析失败");
        return false;
    }
    // Stays -1 when the text is a JSON array and not an object, so the data set comparison below
    // normally refuses it.
    int dataSetId = -1;
    bool noTarget = false;
    QJsonArray regions;
    if (document.isObject()) {
        const QJsonObject root = document.object();
        const QJsonValue id = root.value(QStringLiteral("dataSetID"));
        if (!id.isDouble()) {
            error = QStringLiteral("标注信息格式错误");
            return false;
        }
        dataSetId = id.toInt();
        noTarget = root.value(QStringLiteral("isNoTarget")).toInt() == 1;
        regions = root.value(QStringLiteral("Region")).toArray();
        // A text of the other shape would be read with corners it does not have.
        const QJsonValue isRect = root.value(QStringLiteral("isRect"));
        if (!isRect.isUndefined() && (isRect.toInt() == 1) != (m_marks.shape == MARKTYPE_RECT)) {
            error = QStringLiteral("标注信息格式错误");
            return false;
        }
    }
    // Tag ids are meaningful within their own data set, so marks from another one are refused.
    if (dataSetId != m_dataSet.dataSetID) {
        error = QStringLiteral("仅支持粘贴同一数据集下的标注信息");
        return false;
    }
    if (regions.isEmpty())
        return true;
    // A rectangle is stored as two opposite corners, a quad as four.
    const int values = m_marks.shape == MARKTYPE_RECT ? 2 : 4;
    for (const QJsonValue &value : regions) {
        const QJsonObject region = value.toObject();
        for (int i = 1; i <= values; ++i) {
            for (const QString &key : {QStringLiteral("fx%1").arg(i), QStringLiteral("fy%1").arg(i)}) {
                if (!std::isfinite(region.value(key).toDouble())) {
                    error = QStringLiteral("标注信息格式错误");
                    return false;
                }
            }
        }
    }

    // Up to here nothing has been changed, so a text refused by the checks above leaves marks and
    // selection as they were.
    m_selection.clear();
    m_highlight.clear();
    m_noTarget = false;
    m_noTargetLabel->hide();
    m_editState = 0;
    hideTagTip();
    m_marks.editRect.exists = false;
    m_marks.editQuad.exists = false;
    releaseCurrent();
    if (!noTarget) {
        for (const QJsonValue &value : regions) {
            const QJsonObject region = value.toObject();
            // Holds each coordinate within the picture: 1.2 becomes 1 and -0.1 becomes 0.
            auto read = [&region](const QString &key) { return clamp01(region.value(key).toDouble()); };
            _MarkLabel_ tag;
            if (!CMarkTagJson::jsonToMarkTagInfo(m_dataSet.dataSetType,
                                                 region.value(QStringLiteral("markTagInfo")).toObject(), tag,
                                                 error)) {
                cancelMark();
                return false;
            }
            // Where the id is known, the name from the present tag information replaces the one in
            // the text.
            fillMarkTagName(tag);
            if (m_marks.shape == MARKTYPE_RECT) {
                _MarkRect_ rect;
                rect.x1 = read(QStringLiteral("fx1"));
                rect.y1 = read(QStringLiteral("fy1"));
                rect.x2 = read(QStringLiteral("fx2"));
                rect.y2 = read(QStringLiteral("fy2"));
                rect.markLabel = tag;
                rect.exists = true;
                // Pasted marks are added behind the existing ones, so the last of them becomes
                // index 0 for callers.
                m_marks.rects.push_back(rect);
            } else {
                _MarkQuad_ quad;
                for (int corner = 0; corner < 4; ++corner) {
                    quad.corners[corner].x = read(QStringLiteral("fx%1").arg(corner + 1));
                    quad.corners[corner].y = read(QStringLiteral("fy%1").arg(corner + 1));
                }
                // All four corners were read, so the quad counts as complete.
                quad.cornerCount = 4;
                quad.markLabel = tag;
                quad.exists = true;
                m_marks.quads.push_back(quad);
            }
        }
    }
    m_noTarget = noTarget;
    m_noTargetLabel->setVisible(noTarget);
    m_editState = 0;
    // None of the pasted marks becomes current; they lie in the list like loaded ones until the
    // user picks one.
    m_marks.curIndex = -1;
    m_hoverIndex = -1;
    hideTagTip();
    update();
    // Reported like a mark just drawn, so that the page takes in the new marks the same way.
    emit MarkSuccess();
    return true;
}
