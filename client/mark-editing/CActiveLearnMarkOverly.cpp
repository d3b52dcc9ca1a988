#include "mark-editing/CActiveLearnMarkOverly.h"

#include "hub/ClientConstants.h"

#include "mark-editing/CMarkLabelTips.h"
#include "mark-editing/CMarkTagJson.h"
#include "mark-editing/MarkEditingResources.h"

#include "hub/CDataCenter.h"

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

const int kRowHeight = 26;

float clamp01(double value)
{
    if (value >= 1.0)
        return 1.0f;
    if (value <= 0.0)
        return 0.0f;
    return static_cast<float>(value);
}

float cross(const _MarkPoint_ &a, const _MarkPoint_ &b, const _MarkPoint_ &c)
{
    // Points in a y-up frame: (x, 1 - y).
    const float ax = a.x, ay = 1.0f - a.y, bx = b.x, by = 1.0f - b.y, cx = c.x, cy = 1.0f - c.y;
    return (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
}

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
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    font.setPixelSize(12);
    return font;
}

}  // namespace

CActiveLearnMarkOverly::CActiveLearnMarkOverly(QWidget *parent)
    : QWidget(parent)
    , m_colours{QColor(48, 143, 240),     QColor(255, 255, 255, 0), QColor(48, 143, 240),
                QColor(48, 143, 240, 51), QColor(255, 199, 48),     QColor(255, 199, 48, 51),
                QColor(255, 199, 48),     QColor(169, 211, 255),    QColor(0, 0, 0, 153),
                QColor(0, 0, 0, 255),     QColor(255, 0, 0, 255)}
    , m_markFont(markFont())
{
    initMarkEditingResources();
    m_anchorSelected = QImage(QStringLiteral(":/picture/Resources/picture/achor_sel.svg"));
    m_anchorNormal = QImage(QStringLiteral(":/picture/Resources/picture/achor_nor.svg"));
    m_rectCursor = QCursor(QPixmap(QStringLiteral(":/picture/Resources/picture/draw_rect.svg")));
    m_quadCursor = QCursor(QPixmap(QStringLiteral(":/picture/Resources/picture/draw_quadrilateral.svg")));
    m_cursorTable[Qt::SizeAllCursor] = QCursor(QPixmap(QStringLiteral(":/picture/Resources/picture/drag.svg")));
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
    outer->addItem(new QSpacerItem(20, 427, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_scrollArea->setWidget(m_scrollContents);
    m_scrollArea->hide();

    setCursorShape(Qt::CrossCursor);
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
    if (m_markType == MARKTYPE_RECT)
        return static_cast<int>(m_rects.size());
    if (m_markType == MARKTYPE_QUAD)
        return static_cast<int>(m_quads.size());
    return 0;
}

bool CActiveLearnMarkOverly::validPosition(int position) const
{
    return position >= 0 && position < count();
}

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
    float top = quad.corners[0].y;
    for (const _MarkPoint_ &corner : quad.corners)
        top = std::min(top, corner.y);
    float left = 2.0f;
    for (const _MarkPoint_ &corner : quad.corners) {
        if (corner.y == top)
            left = std::min(left, corner.x);
    }
    return toPixel(left, top);
}

QPoint CActiveLearnMarkOverly::tipAnchorOfRect(const _MarkRect_ &rect) const
{
    return toPixel(std::min(rect.x1, rect.x2), std::min(rect.y1, rect.y2));
}

QPoint CActiveLearnMarkOverly::currentTipAnchor() const
{
    return m_markType == MARKTYPE_RECT ? tipAnchorOfRect(m_editRect) : tipAnchorOfQuad(m_editQuad);
}

const _MarkLabel_ &CActiveLearnMarkOverly::editedTag() const
{
    return m_markType == MARKTYPE_RECT ? m_editRect.markLabel : m_editQuad.markLabel;
}

_MarkLabel_ &CActiveLearnMarkOverly::editedTag()
{
    return m_markType == MARKTYPE_RECT ? m_editRect.markLabel : m_editQuad.markLabel;
}

bool CActiveLearnMarkOverly::editedValid() const
{
    return m_markType == MARKTYPE_RECT ? m_editRect.exists : m_editQuad.exists;
}

void CActiveLearnMarkOverly::normalisedPoint(const QPoint &pos, float &x, float &y) const
{
    x = clamp01(width() > 0 ? static_cast<double>(pos.x()) / width() : 0.0);
    y = clamp01(height() > 0 ? static_cast<double>(pos.y()) / height() : 0.0);
}

_MarkLabel_ CActiveLearnMarkOverly::noTargetTag() const
{
    _MarkLabel_ tag;
    tag.labelName = kNoTarget;
    tag.labelTagId = m_noTargetId;
    return tag;
}

bool CActiveLearnMarkOverly::quadCornersDistinct(const _MarkQuad_ &quad)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if (quad.corners[i].x == quad.corners[j].x && quad.corners[i].y == quad.corners[j].y)
                return false;
        }
    }
    return true;
}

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
    const auto found = m_cursorTable.find(shape);
    if (found != m_cursorTable.end())
        setCursor(found->second);
    else if (shape == Qt::CrossCursor)
        setCursor(m_markType == MARKTYPE_RECT ? m_rectCursor : m_quadCursor);
    else
        setCursor(QCursor(static_cast<Qt::CursorShape>(shape)));
}

void CActiveLearnMarkOverly::hideTagTip()
{
    m_scrollArea->hide();
}

// ---- Loading and writing back ---------------------------------------------------

void CActiveLearnMarkOverly::setPicInfo(_DownloadPicInfo_ &picture)
{
    if (!CDataCenter::instance()->getDataSetByID(picture.dataSetID, m_dataSet))
        TARNET_LOG(5, kModule, "getDataSetByID failed, DatasetID:%d", picture.dataSetID);
    const DATASET_TYPE kind = CDataCenter::instance()->getDataSetType();
    clearMark();
    m_editRect.exists = false;
    m_editQuad.exists = false;
    bool noTarget = false;
    const MARKTYPE shape = m_markType == MARKTYPE_RECT ? MARKTYPE_RECT : MARKTYPE_QUAD;
    for (const _PicMark_ &item : picture.marks) {
        // A picture record of the other shape holds nothing this overlay can edit.
        if (item.shape != shape)
            continue;
        if (shape == MARKTYPE_RECT) {
            if (kind != DATASET_OCR && item.rect.markLabel.labelName == kNoTarget) {
                m_rects.clear();
                noTarget = true;
                break;
            }
            _MarkRect_ rect = item.rect;
            rect.exists = true;
            rect.current = false;
            fillMarkTagName(rect.markLabel);
            m_rects.push_back(rect);
        } else {
            if (kind != DATASET_OCR && item.quad.markLabel.labelName == kNoTarget) {
                m_quads.clear();
                noTarget = true;
                break;
            }
            _MarkQuad_ quad = item.quad;
            quad.cornerCount = 4;
            quad.exists = true;
            quad.current = false;
            fillMarkTagName(quad.markLabel);
            m_quads.push_back(quad);
        }
    }
    m_noTarget = noTarget;
    m_noTargetLabel->setVisible(noTarget);
    m_editState = 0;
    m_curIndex = -1;
    m_hoverIndex = -1;
    hideTagTip();
    update();
}

void CActiveLearnMarkOverly::setPictureSize(int width, int height)
{
    m_picWidth = width;
    m_picHeight = height;
}

bool CActiveLearnMarkOverly::getMarkInfo(_DownloadPicInfo_ &picture, QString &message, bool checkTags)
{
    picture.marks.clear();
    _PicMark_ item;
    if (m_markType == MARKTYPE_RECT) {
        item.shape = MARKTYPE_RECT;
        if (m_noTarget) {
            item.rect.markLabel = noTargetTag();
            item.markLabel = item.rect.markLabel;
            picture.marks.push_back(item);
            message = QStringLiteral("设置为无目标成功");
        } else {
            for (int position = static_cast<int>(m_rects.size()) - 1; position >= 0; --position) {
                const _MarkRect_ &entry = m_rects[position];
                if (!entry.exists || (entry.current && !m_editRect.exists))
                    continue;
                const _MarkRect_ &source = entry.current ? m_editRect : entry;
                item.rect = source;
                item.rect.x1 = std::min(source.x1, source.x2);
                item.rect.y1 = std::min(source.y1, source.y2);
                item.rect.x2 = std::max(source.x1, source.x2);
                item.rect.y2 = std::max(source.y1, source.y2);
                item.markLabel = source.markLabel;
                picture.marks.push_back(item);
            }
            message = QStringLiteral("保存成功");
        }
    } else {
        item.shape = MARKTYPE_QUAD;
        if (m_noTarget) {
            item.quad.markLabel = noTargetTag();
            item.markLabel = item.quad.markLabel;
            picture.marks.push_back(item);
            message = QStringLiteral("设置为无目标成功");
        } else {
            for (int position = static_cast<int>(m_quads.size()) - 1; position >= 0; --position) {
                _MarkQuad_ &entry = m_quads[position];
                if (!entry.exists)
                    continue;
                if (!entry.current) {
                    if (!isQuadConvex(entry, true))
                        continue;
                    item.quad = entry;
                } else {
                    if (!m_editQuad.exists || m_editQuad.cornerCount != 4 || !isQuadConvex(m_editQuad, true))
                        continue;
                    item.quad = m_editQuad;
                }
                item.markLabel = item.quad.markLabel;
                picture.marks.push_back(item);
            }
            message = QStringLiteral("保存成功");
        }
    }
    if (checkTags) {
        for (const _PicMark_ &written : picture.marks) {
            const _MarkLabel_ &tag = written.shape == MARKTYPE_RECT ? written.rect.markLabel : written.quad.markLabel;
            if (!isTagComplete(tag)) {
                message = QStringLiteral("有标注框未选择标签");
                return false;
            }
        }
    }
    return true;
}

// ---- Interface operations ---------------------------------------------------------

void CActiveLearnMarkOverly::setToolType(int tool)
{
    if (tool == m_toolType)
        return;
    m_toolType = tool;
    m_editState = 0;
    cancelMark();
    setCursorShape(m_handMode ? Qt::OpenHandCursor : (tool == 1 ? Qt::CrossCursor : Qt::SizeAllCursor));
    m_hintShown = false;
    update();
}

void CActiveLearnMarkOverly::setMarkType(MARKTYPE type)
{
    if (type == m_markType)
        return;
    m_markType = type;
    clearMark();
}

void CActiveLearnMarkOverly::setDataSetTagInfo(const _DataSetTagInfo_ &tags)
{
    m_tagInfo = tags;
    const int kind = tags.dataSetType;
    const int subKind = tags.hybridType;
    if (kind == DATASET_DETECTION || (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND_DETECTION)
        || kind == DATASET_VIDEO_BEHAVIOR || kind == DATASET_IMAGE_CONTRAST) {
        for (const _BasicTag_ &tag : tags.basicTags) {
            if (tag.tagName == kNoTarget)
                m_noTargetId = tag.tagID;
        }
    } else if (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND) {
        for (const _BlendOfBlendTag_ &tag : tags.blendTags) {
            if (tag.tagName == kNoTarget)
                m_noTargetId = tag.tagID;
        }
    } else {
        m_noTargetId.clear();
    }
}

void CActiveLearnMarkOverly::setSelectMarkTag(_MarkLabel_ tag)
{
    fillMarkTagName(tag);
    if (!validPosition(m_curIndex))
        return;
    if (m_markType == MARKTYPE_RECT) {
        if (!m_rects[m_curIndex].exists)
            return;
        m_rects[m_curIndex].markLabel = tag;
        m_editRect.markLabel = tag;
    } else {
        if (!m_quads[m_curIndex].exists)
            return;
        m_quads[m_curIndex].markLabel = tag;
        m_editQuad.markLabel = tag;
    }
    update();
    emit ChangeMark(false);
    const QPoint anchor = m_markType == MARKTYPE_RECT ? tipAnchorOfRect(m_rects[m_curIndex])
                                                       : tipAnchorOfQuad(m_quads[m_curIndex]);
    showTagTip(anchor.x(), anchor.y(), tag, true);
}

void CActiveLearnMarkOverly::refreshCurMarkTips()
{
    update();
    if (!editedValid())
        return;
    fillMarkTagName(editedTag());
    refreshTagTip();
}

void CActiveLearnMarkOverly::clearMark()
{
    m_rects.clear();
    m_quads.clear();
    m_selection.clear();
    m_highlight.clear();
    m_noTarget = false;
    m_noTargetLabel->hide();
    m_editRect.exists = false;
    m_editQuad.exists = false;
    m_editState = 0;
    m_curIndex = -1;
    m_hoverIndex = -1;
    hideTagTip();
    update();
}

void CActiveLearnMarkOverly::setNoTarget(bool on)
{
    m_noTarget = on;
    hideTagTip();
    m_curIndex = -1;
    m_hoverIndex = -1;
    m_selection.clear();
    m_highlight.clear();
    if (on) {
        m_noTargetLabel->show();
        if (m_markType == MARKTYPE_RECT) {
            m_editRect = _MarkRect_();
            m_editRect.x2 = 1.0f;
            m_editRect.y2 = 1.0f;
            m_editRect.markLabel = noTargetTag();
            m_rects.clear();
        } else {
            m_editQuad = _MarkQuad_();
            m_editQuad.cornerCount = 4;
            m_editQuad.corners[1] = {1.0f, 0.0f};
            m_editQuad.corners[2] = {1.0f, 1.0f};
            m_editQuad.corners[3] = {0.0f, 1.0f};
            m_editQuad.markLabel = noTargetTag();
            m_quads.clear();
        }
    } else {
        m_noTargetLabel->hide();
        if (m_markType == MARKTYPE_RECT) {
            m_editRect.exists = false;
            m_rects.clear();
        } else {
            m_editQuad.exists = false;
            m_quads.clear();
        }
    }
    update();
}

void CActiveLearnMarkOverly::setSelectMarks(QVector<int> &selected, QVector<int> &highlighted)
{
    const int n = count();
    if (!selected.isEmpty()) {
        m_selection.clear();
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
    if (m_toolType != 2)
        return;
    const int n = count();
    for (const auto &entry : m_selection)
        selected.append(n - 1 - entry.first);
    if (m_selection.empty() && m_curIndex >= 0)
        selected.append(n - 1 - m_curIndex);
    if (m_hoverIndex >= 0)
        hovered.append(n - 1 - m_hoverIndex);
}

void CActiveLearnMarkOverly::checkAllMarksDeleted()
{
    bool left = editedValid();
    if (m_markType == MARKTYPE_RECT) {
        for (const _MarkRect_ &rect : m_rects)
            left = left || (rect.exists && !rect.current);
    } else {
        for (const _MarkQuad_ &quad : m_quads)
            left = left || (quad.exists && !quad.current);
    }
    if (!left)
        emit DeleteAllMark();
}

void CActiveLearnMarkOverly::resetAfterDeletion()
{
    for (_MarkRect_ &rect : m_rects) {
        rect.exists = true;
        rect.current = false;
    }
    for (_MarkQuad_ &quad : m_quads) {
        quad.exists = true;
        quad.current = false;
    }
    m_selection.clear();
    m_highlight.clear();
    m_curIndex = -1;
    m_hoverIndex = -1;
    if (m_markType == MARKTYPE_RECT)
        m_editRect.exists = false;
    else
        m_editQuad.exists = false;
    hideTagTip();
    emit ChangeMark(true);
    checkAllMarksDeleted();
    update();
}

void CActiveLearnMarkOverly::deleteMarkAt(int position)
{
    if (m_markType == MARKTYPE_RECT || m_markType == MARKTYPE_QUAD) {
        if (!validPosition(position))
            return;
        if (m_markType == MARKTYPE_RECT)
            m_rects.erase(m_rects.begin() + position);
        else
            m_quads.erase(m_quads.begin() + position);
    }
    resetAfterDeletion();
}

void CActiveLearnMarkOverly::deleteMarksByIndex(QVector<int> &indices)
{
    if (indices.isEmpty())
        return;
    const int n = count();
    std::set<int> positions;
    for (int index : indices)
        positions.insert(n - 1 - index);
    for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
        if (*position < 0 || *position >= n)
            continue;
        if (m_markType == MARKTYPE_RECT)
            m_rects.erase(m_rects.begin() + *position);
        else
            m_quads.erase(m_quads.begin() + *position);
    }
    resetAfterDeletion();
}

void CActiveLearnMarkOverly::deleteMarkByIndex(int index)
{
    deleteMarkAt(count() - 1 - index);
}

void CActiveLearnMarkOverly::deleteSelectMarks()
{
    if (m_selection.empty()) {
        if (m_curIndex >= 0)
            deleteMarkAt(m_curIndex);
        return;
    }
    for (auto entry = m_selection.rbegin(); entry != m_selection.rend(); ++entry) {
        if (!validPosition(entry->first))
            continue;
        if (m_markType == MARKTYPE_RECT)
            m_rects.erase(m_rects.begin() + entry->first);
        else
            m_quads.erase(m_quads.begin() + entry->first);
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
    if (m_noTarget)
        return false;
    if (m_markType == MARKTYPE_RECT) {
        if (m_editRect.exists)
            return false;
        return std::none_of(m_rects.begin(), m_rects.end(),
                            [](const _MarkRect_ &rect) { return rect.exists && !rect.current; });
    }
    if (m_markType == MARKTYPE_QUAD) {
        if (m_editQuad.exists)
            return false;
        return std::none_of(m_quads.begin(), m_quads.end(),
                            [](const _MarkQuad_ &quad) { return quad.exists && !quad.current; });
    }
    return true;
}

std::string CActiveLearnMarkOverly::getNoTargetLabelID()
{
    return m_noTargetId;
}

void CActiveLearnMarkOverly::getCurMark(int &kind, _MarkRect_ &rect, _MarkQuad_ &quad)
{
    kind = m_markType;
    if (m_markType == MARKTYPE_RECT)
        rect = m_editRect;
    else
        quad = m_editQuad;
}

void CActiveLearnMarkOverly::selectNextMark()
{
    const int n = count();
    int start = 0;
    int stop = n - 1;
    if (m_curIndex >= 0 && m_curIndex < n - 1) {
        start = m_curIndex + 1;
        stop = m_curIndex;
    }
    for (int position = start; position != stop && position >= 0 && position < n; position = (position + 1) % n) {
        const bool exists = m_markType == MARKTYPE_RECT ? m_rects[position].exists : m_quads[position].exists;
        const bool current = m_markType == MARKTYPE_RECT ? m_rects[position].current : m_quads[position].current;
        if (!exists || current)
            continue;
        if (m_markType == MARKTYPE_RECT) {
            if (validPosition(m_curIndex)) {
                m_rects[m_curIndex] = m_editRect;
                m_rects[m_curIndex].exists = true;
                m_rects[m_curIndex].current = false;
            }
            m_rects[position].current = true;
            m_editRect = m_rects[position];
        } else {
            if (validPosition(m_curIndex)) {
                m_quads[m_curIndex] = m_editQuad;
                m_quads[m_curIndex].exists = true;
                m_quads[m_curIndex].current = false;
            }
            m_quads[position].current = true;
            m_editQuad = m_quads[position];
        }
        m_curIndex = position;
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
    if (validPosition(m_curIndex)) {
        if (m_markType == MARKTYPE_RECT)
            m_rects[m_curIndex].current = false;
        else
            m_quads[m_curIndex].current = false;
        m_curIndex = -1;
    }
    if (m_markType == MARKTYPE_RECT) {
        m_editRect.exists = false;
    } else {
        m_editQuad.exists = false;
        m_editQuad.cornerCount = 0;
    }
    update();
    emit signalSelectHoverRegion();
}

void CActiveLearnMarkOverly::setPressCtrl(bool held)
{
    m_ctrlHeld = held;
    TARNET_LOG(5, kModule, "%s", held ? "m_bPressCtrl true" : "m_bPressCtrl false");
    refreshTagTip();
    if (held && m_curIndex >= 0) {
        m_selection[m_curIndex] = 0;
        update();
    }
}

void CActiveLearnMarkOverly::setPressKey(bool)
{
}

void CActiveLearnMarkOverly::setDragPicture(bool on)
{
    m_handMode = on;
    if (on) {
        setCursorShape(Qt::OpenHandCursor);
        m_hintShown = false;
        update();
    } else {
        setCursorShape(m_toolType == 1 ? Qt::CrossCursor : Qt::SizeAllCursor);
    }
}

void CActiveLearnMarkOverly::removeUntaggedCurMark()
{
    const int kind = m_dataSet.dataSetType;
    if (kind == DATASET_DETECTION || kind == DATASET_BLEND) {
        if (editedTag().labelTagId.empty())
            deleteMarkAt(m_curIndex);
    } else if (kind == DATASET_OCR) {
        if (m_editQuad.markLabel.labelName.empty())
            deleteMarkAt(m_curIndex);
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
    QJsonObject root;
    root.insert(QStringLiteral("dataSetID"), m_dataSet.dataSetID);
    root.insert(QStringLiteral("dataSetType"), static_cast<int>(m_dataSet.dataSetType));
    root.insert(QStringLiteral("isRect"), m_markType == MARKTYPE_RECT ? 1 : 0);
    if (m_noTarget) {
        root.insert(QStringLiteral("isNoTarget"), 1);
        root.insert(QStringLiteral("NoTargetLabelID"), QString::fromStdString(m_noTargetId));
    } else {
        root.insert(QStringLiteral("isNoTarget"), 0);
        root.insert(QStringLiteral("NoTargetLabelID"), QString());
        QJsonArray regions;
        const int n = count();
        for (int position = 0; position < n; ++position) {
            const bool selected = position == m_curIndex || m_selection.count(position) > 0;
            QJsonObject region;
            const _MarkLabel_ *tag = nullptr;
            if (m_markType == MARKTYPE_RECT) {
                const _MarkRect_ &rect = m_rects[position];
                if (!rect.exists || !selected)
                    continue;
                region.insert(QStringLiteral("fx1"), std::min(rect.x1, rect.x2));
                region.insert(QStringLiteral("fy1"), std::min(rect.y1, rect.y2));
                region.insert(QStringLiteral("fx2"), std::max(rect.x1, rect.x2));
                region.insert(QStringLiteral("fy2"), std::max(rect.y1, rect.y2));
                tag = &rect.markLabel;
            } else {
                _MarkQuad_ &quad = m_quads[position];
                if (!quad.exists || !selected || !isQuadConvex(quad, true))
                    continue;
                for (int corner = 0; corner < 4; ++corner) {
                    region.insert(QStringLiteral("fx%1").arg(corner + 1), quad.corners[corner].x);
                    region.insert(QStringLiteral("fy%1").arg(corner + 1), quad.corners[corner].y);
                }
                tag = &quad.markLabel;
            }
            QJsonObject tagObject;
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
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (document.isNull() || parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("标注信息解析失败");
        return false;
    }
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
        if (!isRect.isUndefined() && (isRect.toInt() == 1) != (m_markType == MARKTYPE_RECT)) {
            error = QStringLiteral("标注信息格式错误");
            return false;
        }
    }
    if (dataSetId != m_dataSet.dataSetID) {
        error = QStringLiteral("仅支持粘贴同一数据集下的标注信息");
        return false;
    }
    if (regions.isEmpty())
        return true;
    const int values = m_markType == MARKTYPE_RECT ? 2 : 4;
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

    m_selection.clear();
    m_highlight.clear();
    m_noTarget = false;
    m_noTargetLabel->hide();
    m_editState = 0;
    hideTagTip();
    m_editRect.exists = false;
    m_editQuad.exists = false;
    if (validPosition(m_curIndex)) {
        if (m_markType == MARKTYPE_RECT)
            m_rects[m_curIndex].current = false;
        else
            m_quads[m_curIndex].current = false;
    }
    m_curIndex = -1;
    if (!noTarget) {
        for (const QJsonValue &value : regions) {
            const QJsonObject region = value.toObject();
            auto read = [&region](const QString &key) { return clamp01(region.value(key).toDouble()); };
            _MarkLabel_ tag;
            if (!CMarkTagJson::jsonToMarkTagInfo(m_dataSet.dataSetType,
                                                 region.value(QStringLiteral("markTagInfo")).toObject(), tag,
                                                 error)) {
                cancelMark();
                return false;
            }
            fillMarkTagName(tag);
            if (m_markType == MARKTYPE_RECT) {
                _MarkRect_ rect;
                rect.x1 = read(QStringLiteral("fx1"));
                rect.y1 = read(QStringLiteral("fy1"));
                rect.x2 = read(QStringLiteral("fx2"));
                rect.y2 = read(QStringLiteral("fy2"));
                rect.markLabel = tag;
                rect.exists = true;
                m_rects.push_back(rect);
            } else {
                _MarkQuad_ quad;
                for (int corner = 0; corner < 4; ++corner) {
                    quad.corners[corner].x = read(QStringLiteral("fx%1").arg(corner + 1));
                    quad.corners[corner].y = read(QStringLiteral("fy%1").arg(corner + 1));
                }
                quad.cornerCount = 4;
                quad.markLabel = tag;
                quad.exists = true;
                m_quads.push_back(quad);
            }
        }
    }
    m_noTarget = noTarget;
    m_noTargetLabel->setVisible(noTarget);
    m_editState = 0;
    m_curIndex = -1;
    m_hoverIndex = -1;
    hideTagTip();
    update();
    emit MarkSuccess();
    return true;
}

// ---- Hit tests and shape rules -------------------------------------------------------

bool CActiveLearnMarkOverly::pointInRect(float x, float y, const _MarkRect_ &rect)
{
    _MarkQuad_ quad;
    quad.corners[0] = {rect.x1, rect.y1};
    quad.corners[1] = {rect.x2, rect.y1};
    quad.corners[2] = {rect.x2, rect.y2};
    quad.corners[3] = {rect.x1, rect.y2};
    return pointInQuad(x, y, quad);
}

bool CActiveLearnMarkOverly::pointInQuad(float x, float y, const _MarkQuad_ &quad)
{
    int positive = 0;
    int negative = 0;
    const float py = 1.0f - y;
    for (int i = 0; i < 4; ++i) {
        const _MarkPoint_ &a = quad.corners[i];
        const _MarkPoint_ &b = quad.corners[(i + 1) % 4];
        const float value = (b.x - a.x) * (py - (1.0f - a.y)) - ((1.0f - b.y) - (1.0f - a.y)) * (x - a.x);
        if (value > 0.0f)
            ++positive;
        else if (value < 0.0f)
            ++negative;
    }
    return positive == 4 || negative == 4;
}

int CActiveLearnMarkOverly::hitTestRect(float x, float y) const
{
    std::vector<int> candidates;
    for (int position = 0; position < static_cast<int>(m_rects.size()); ++position) {
        if (m_rects[position].exists && pointInRect(x, y, m_rects[position]))
            candidates.push_back(position);
    }
    if (candidates.empty())
        return -1;
    if (candidates.size() == 1)
        return candidates.front();
    auto box = [this](int position) {
        const _MarkRect_ &rect = m_rects[position];
        const QPoint topLeft = toPixel(std::min(rect.x1, rect.x2), std::min(rect.y1, rect.y2));
        const QPoint bottomRight = toPixel(std::max(rect.x1, rect.x2), std::max(rect.y1, rect.y2));
        return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    };
    std::vector<int> byArea = candidates;
    std::stable_sort(byArea.begin(), byArea.end(), [&box](int a, int b) {
        const QRect ra = box(a), rb = box(b);
        return qint64(ra.width()) * ra.height() < qint64(rb.width()) * rb.height();
    });
    for (size_t i = 0; i < byArea.size(); ++i) {
        const QRect inner = box(byArea[i]);
        for (size_t j = byArea.size() - 1; j > i; --j) {
            const QRect outer = box(byArea[j]);
            if (outer.x() <= inner.x() && outer.y() <= inner.y() && outer.x() + outer.width() >= inner.x() + inner.width()
                && outer.y() + outer.height() >= inner.y() + inner.height())
                return byArea[i];
        }
    }
    return candidates.back();
}

int CActiveLearnMarkOverly::hitTestQuad(float x, float y) const
{
    for (int position = static_cast<int>(m_quads.size()) - 1; position >= 0; --position) {
        if (m_quads[position].exists && pointInQuad(x, y, m_quads[position]))
            return position;
    }
    return -1;
}

int CActiveLearnMarkOverly::hitRectAnchor(const QPoint &point, const _MarkRect_ &rect) const
{
    if (!(rect.x1 < rect.x2 && rect.y1 < rect.y2))
        return 0;
    const QPoint a = toPixel(rect.x1, rect.y1);
    const QPoint b = toPixel(rect.x2, rect.y2);
    const int midX = (a.x() + b.x()) / 2;
    const int midY = (a.y() + b.y()) / 2;
    const struct
    {
        int anchor;
        QPoint at;
    } anchors[] = {{1, a},
                   {3, QPoint(b.x(), a.y())},
                   {5, b},
                   {7, QPoint(a.x(), b.y())},
                   {2, QPoint(midX, a.y())},
                   {4, QPoint(b.x(), midY)},
                   {6, QPoint(midX, b.y())},
                   {8, QPoint(a.x(), midY)}};
    for (const auto &anchor : anchors) {
        if (std::abs(point.x() - anchor.at.x()) <= 4 && std::abs(point.y() - anchor.at.y()) <= 4)
            return anchor.anchor;
    }
    return 0;
}

int CActiveLearnMarkOverly::hitQuadCorner(const QPoint &point, const _MarkQuad_ &quad) const
{
    for (int corner = 0; corner < 4; ++corner) {
        const QPoint at = toPixel(quad.corners[corner].x, quad.corners[corner].y);
        if (std::abs(point.x() - at.x()) <= 4 && std::abs(point.y() - at.y()) <= 4)
            return corner;
    }
    return -1;
}

bool CActiveLearnMarkOverly::isRectLargeEnough(const _MarkRect_ &rect) const
{
    // A thousandth of a pixel absorbs the float error of normalised corners,
    // so a box of exactly 16 picture pixels is not counted as 15.
    const float tolerance = 0.001f;
    return rect.x2 > rect.x1 && rect.y2 > rect.y1
           && static_cast<int>((rect.x2 - rect.x1) * static_cast<float>(m_picWidth) + tolerance) >= 16
           && static_cast<int>((rect.y2 - rect.y1) * static_cast<float>(m_picHeight) + tolerance) >= 16;
}

void CActiveLearnMarkOverly::checkQuadInProgress(_MarkQuad_ &quad) const
{
    quad.checkResult = 0;
    if (quad.cornerCount == 2) {
        const float value = cross(quad.corners[0], quad.corners[1], quad.corners[2]);
        quad.checkResult = (value >= -0.0005f && value <= 0.0005f) ? 1 : 0;
    } else if (quad.cornerCount == 3) {
        int positive = 0;
        int negative = 0;
        for (int i = 0; i < 4; ++i) {
            const float value = cross(quad.corners[i], quad.corners[(i + 1) % 4], quad.corners[(i + 2) % 4]);
            positive += value > 0.0f;
            negative += value < 0.0f;
        }
        quad.checkResult = (positive == 4 || negative == 4) ? 0 : 2;
    }
}

void CActiveLearnMarkOverly::keepRectInside(_MarkRect_ &rect)
{
    auto shift = [](float &a, float &b) {
        float low = std::min(a, b);
        if (low < 0.0f) {
            a -= low;
            b -= low;
        }
        const float high = std::max(a, b);
        if (high > 1.0f) {
            a -= high - 1.0f;
            b -= high - 1.0f;
        }
    };
    shift(rect.x1, rect.x2);
    shift(rect.y1, rect.y2);
}

void CActiveLearnMarkOverly::keepQuadInside(_MarkQuad_ &quad)
{
    float minX = 2.0f, minY = 2.0f;
    for (const _MarkPoint_ &corner : quad.corners) {
        minX = std::min(minX, corner.x);
        minY = std::min(minY, corner.y);
    }
    const float dx0 = minX < 0.0f ? -minX : 0.0f;
    const float dy0 = minY < 0.0f ? -minY : 0.0f;
    float maxX = -1.0f, maxY = -1.0f;
    for (_MarkPoint_ &corner : quad.corners) {
        corner.x += dx0;
        corner.y += dy0;
        maxX = std::max(maxX, corner.x);
        maxY = std::max(maxY, corner.y);
    }
    const float dx1 = maxX > 1.0f ? maxX - 1.0f : 0.0f;
    const float dy1 = maxY > 1.0f ? maxY - 1.0f : 0.0f;
    for (_MarkPoint_ &corner : quad.corners) {
        corner.x -= dx1;
        corner.y -= dy1;
    }
}

// ---- Mouse --------------------------------------------------------------------------------

void CActiveLearnMarkOverly::mousePressEvent(QMouseEvent *event)
{
    if (!event)
        return QWidget::mousePressEvent(event);
    float x = 0.0f, y = 0.0f;
    normalisedPoint(event->pos(), x, y);
    m_pressX = x;
    m_pressY = y;
    if (m_tagChooserOpen || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (m_handMode) {
        m_lastGlobal = event->globalPos();
        m_handDragging = true;
        setCursorShape(Qt::ClosedHandCursor);
        event->ignore();
        return;
    }
    if (m_noTarget)
        return QWidget::mousePressEvent(event);
    m_leftDown = true;
    if (m_toolType == 1)
        pressDraw(x, y);
    else
        pressSelect();
    QWidget::mousePressEvent(event);
}

void CActiveLearnMarkOverly::pressDraw(float x, float y)
{
    if (m_markType == MARKTYPE_RECT) {
        if (m_editState != 3) {
            if (validPosition(m_curIndex))
                m_rects[m_curIndex].current = false;
            m_curIndex = -1;
            m_editRect = _MarkRect_();
            m_editRect.exists = true;
            m_editRect.x1 = m_editRect.x2 = x;
            m_editRect.y1 = m_editRect.y2 = y;
            setCursorShape(Qt::CrossCursor);
            m_editState = 3;
            return;
        }
        // The second click ends the rectangle at the press point itself.
        const float x1 = m_editRect.x1, y1 = m_editRect.y1;
        m_editRect.x1 = std::min(x1, x);
        m_editRect.x2 = std::max(x1, x);
        m_editRect.y1 = std::min(y1, y);
        m_editRect.y2 = std::max(y1, y);
        m_editRect.markLabel = _MarkLabel_();
        m_editState = 0;
        if (isRectLargeEnough(m_editRect)) {
            m_tagChooserOpen = true;
            m_editRect.exists = true;
            m_editRect.current = true;
            m_rects.push_back(m_editRect);
            m_curIndex = static_cast<int>(m_rects.size()) - 1;
            emit MarkSuccess();
            update();
            m_leftDown = false;
            emit SignalSelectTag();
        } else {
            m_editRect.exists = false;
            m_curIndex = -1;
            update();
        }
        return;
    }
    if (m_editState != 4) {
        if (validPosition(m_curIndex))
            m_quads[m_curIndex].current = false;
        m_curIndex = -1;
        m_editQuad = _MarkQuad_();
        m_editQuad.exists = true;
        m_editQuad.cornerCount = 1;
        m_editQuad.corners[0] = m_editQuad.corners[1] = {x, y};
        m_editState = 4;
        update();
        return;
    }
    if (m_editQuad.checkResult != 0) {
        update();
        return;
    }
    if (m_editQuad.cornerCount == 1 || m_editQuad.cornerCount == 2) {
        m_editQuad.corners[m_editQuad.cornerCount] = {x, y};
        ++m_editQuad.cornerCount;
        m_editQuad.corners[m_editQuad.cornerCount] = {x, y};
        m_leftDown = false;
        update();
        return;
    }
    m_editQuad.corners[3] = {x, y};
    m_editQuad.current = false;
    m_editQuad.cornerCount = 4;
    m_editQuad.markLabel = _MarkLabel_();
    m_editState = 0;
    bool opened = false;
    if (isQuadConvex(m_editQuad, true)) {
        m_tagChooserOpen = opened = true;
        m_editQuad.current = true;
        m_quads.push_back(m_editQuad);
        m_curIndex = static_cast<int>(m_quads.size()) - 1;
        emit MarkSuccess();
    } else {
        m_editQuad.exists = false;
    }
    m_editQuad.markLabel = _MarkLabel_();
    m_leftDown = false;
    update();
    if (opened)
        emit SignalSelectTag();
}

void CActiveLearnMarkOverly::pressSelect()
{
    const bool onMark = m_editState == 5;
    const bool onHandle = m_markType == MARKTYPE_RECT ? m_editState == 6 : m_editState == 7;
    if (onHandle)
        return;
    if (!onMark || m_hoverIndex < 0) {
        if (m_markType == MARKTYPE_RECT && !m_editRect.exists)
            return;
        if (m_markType == MARKTYPE_RECT)
            m_editRect.exists = false;
        else
            m_editQuad.exists = false;
        if (validPosition(m_curIndex)) {
            if (m_markType == MARKTYPE_RECT)
                m_rects[m_curIndex].current = false;
            else
                m_quads[m_curIndex].current = false;
        }
        m_curIndex = -1;
        hideTagTip();
        emit signalSelectHoverRegion();
        update();
        return;
    }
    bool changed = false;
    if (m_ctrlHeld) {
        if (m_selection.count(m_hoverIndex))
            m_selection.erase(m_hoverIndex);
        else
            m_selection[m_hoverIndex] = 0;
        changed = true;
    } else if (!m_selection.empty()) {
        m_selection.clear();
        changed = true;
    }
    if (m_hoverIndex != m_curIndex) {
        if (m_markType == MARKTYPE_RECT) {
            if (validPosition(m_curIndex))
                m_rects[m_curIndex].current = false;
            m_curIndex = m_hoverIndex;
            m_rects[m_curIndex].current = true;
            m_editRect = m_rects[m_curIndex];
        } else {
            if (validPosition(m_curIndex))
                m_quads[m_curIndex].current = false;
            m_curIndex = m_hoverIndex;
            m_quads[m_curIndex].current = true;
            m_editQuad = m_quads[m_curIndex];
        }
        const QPoint anchor = currentTipAnchor();
        showTagTip(anchor.x(), anchor.y(), editedTag(), true);
        changed = true;
    }
    if (m_ctrlHeld && m_selection.empty()) {
        if (m_markType == MARKTYPE_RECT) {
            m_editRect.exists = false;
            if (validPosition(m_curIndex))
                m_rects[m_curIndex].current = false;
        } else {
            m_editQuad.exists = false;
            if (validPosition(m_curIndex))
                m_quads[m_curIndex].current = false;
        }
        m_curIndex = -1;
        hideTagTip();
        changed = true;
    }
    if (changed) {
        emit signalSelectHoverRegion();
        update();
    }
}

void CActiveLearnMarkOverly::mouseMoveEvent(QMouseEvent *event)
{
    if (!event)
        return QWidget::mouseMoveEvent(event);
    m_highlight.clear();
    if (m_tagChooserOpen)
        return QWidget::mouseMoveEvent(event);
    if (m_handMode) {
        if (m_handDragging) {
            emit movePicWidget(event->globalPos() - m_lastGlobal);
            m_lastGlobal = event->globalPos();
        }
        event->ignore();
        return;
    }
    if (m_noTarget)
        return QWidget::mouseMoveEvent(event);
    float x = 0.0f, y = 0.0f;
    normalisedPoint(event->pos(), x, y);
    m_mouseX = x;
    m_mouseY = y;
    m_hintShown = true;
    m_hintText.clear();
    if (m_toolType == 1)
        moveDraw();
    else
        moveSelect(x, y, event->pos());
    QWidget::mouseMoveEvent(event);
}

void CActiveLearnMarkOverly::moveDraw()
{
    if (m_markType == MARKTYPE_RECT) {
        setCursorShape(Qt::CrossCursor);
        if (m_editState == 3) {
            m_editRect.exists = true;
            m_editRect.markLabel = _MarkLabel_();
            m_editRect.x2 = m_mouseX;
            m_editRect.y2 = m_mouseY;
            m_hintText = "单击鼠标左键绘制矩形终点，ESC取消标注";
        } else {
            m_hintText = "单击鼠标左键绘制矩形起点";
        }
        update();
        return;
    }
    if (m_editState == 4 && m_editQuad.cornerCount >= 0 && m_editQuad.cornerCount <= 3) {
        m_editQuad.exists = true;
        m_editQuad.corners[m_editQuad.cornerCount] = {m_mouseX, m_mouseY};
        checkQuadInProgress(m_editQuad);
    }
    if (m_editState == 4 && m_editQuad.checkResult != 0)
        m_hintShown = false;
    else
        m_hintText = "左键选端点，ESC取消标注";
    update();
}

void CActiveLearnMarkOverly::moveSelect(float x, float y, const QPoint &pos)
{
    const bool rect = m_markType == MARKTYPE_RECT;
    if (!m_leftDown) {
        const int hit = rect ? hitTestRect(x, y) : hitTestQuad(x, y);
        if (hit >= 0) {
            m_hintShown = true;
            m_hintText = "双击修改标注信息";
            setCursorShape(Qt::SizeAllCursor);
            m_editState = 5;
            if (hit != m_hoverIndex) {
                m_hoverIndex = hit;
                emit signalSelectHoverRegion();
                update();
            }
        } else {
            if (m_hoverIndex != -1)
                emit signalSelectHoverRegion();
            m_hoverIndex = -1;
            setCursorShape(Qt::SizeAllCursor);
            m_editState = 0;
            update();
        }
        // A handle of the mark in edit lies on its border, so it is looked
        // for whether or not the pointer is strictly inside a mark.
        if ((hit == m_curIndex || hit < 0) && m_curIndex >= 0 && !m_ctrlHeld && editedValid()) {
            if (rect) {
                const int anchor = hitRectAnchor(pos, m_editRect);
                if (anchor > 0) {
                    static const int shapes[] = {0, Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeHorCursor};
                    m_anchor = anchor;
                    m_editState = 6;
                    setCursorShape(shapes[anchor]);
                    m_hintShown = false;
                    update();
                }
            } else {
                const int corner = hitQuadCorner(pos, m_editQuad);
                if (corner >= 0) {
                    m_dragCorner = corner;
                    m_editState = 7;
                    setCursorShape(Qt::PointingHandCursor);
                    m_hintShown = false;
                    update();
                }
            }
        }
        return;
    }
    m_hintShown = false;
    if (!validPosition(m_curIndex))
        return;
    const float dx = x - m_pressX;
    const float dy = y - m_pressY;
    if (m_editState == 5) {
        if (rect) {
            const _MarkRect_ &entry = m_rects[m_curIndex];
            m_editRect.x1 = entry.x1 + dx;
            m_editRect.x2 = entry.x2 + dx;
            m_editRect.y1 = entry.y1 + dy;
            m_editRect.y2 = entry.y2 + dy;
        } else {
            for (int corner = 0; corner < 4; ++corner) {
                m_editQuad.corners[corner].x = m_quads[m_curIndex].corners[corner].x + dx;
                m_editQuad.corners[corner].y = m_quads[m_curIndex].corners[corner].y + dy;
            }
        }
    } else if (m_editState == 6 && rect) {
        if (m_anchor == 1 || m_anchor == 7 || m_anchor == 8)
            m_editRect.x1 = x;
        if (m_anchor == 3 || m_anchor == 4 || m_anchor == 5)
            m_editRect.x2 = x;
        if (m_anchor == 1 || m_anchor == 2 || m_anchor == 3)
            m_editRect.y1 = y;
        if (m_anchor == 5 || m_anchor == 6 || m_anchor == 7)
            m_editRect.y2 = y;
    } else if (m_editState == 7 && !rect && m_dragCorner >= 0) {
        m_editQuad.corners[m_dragCorner] = {x, y};
    } else {
        return;
    }
    update();
    emit ChangeMark(false);
    const QPoint anchor = currentTipAnchor();
    showTagTip(anchor.x(), anchor.y(), editedTag(), false);
}

void CActiveLearnMarkOverly::mouseReleaseEvent(QMouseEvent *event)
{
    if (!event)
        return QWidget::mouseReleaseEvent(event);
    m_leftDown = false;
    if (m_tagChooserOpen)
        return QWidget::mouseReleaseEvent(event);
    if (m_handMode) {
        if (event->button() == Qt::LeftButton) {
            setCursorShape(Qt::OpenHandCursor);
            m_handDragging = false;
        }
        event->ignore();
        return;
    }
    if (m_noTarget)
        return QWidget::mouseReleaseEvent(event);
    if (m_toolType == 2) {
        float x = 0.0f, y = 0.0f;
        normalisedPoint(event->pos(), x, y);
        releaseSelect(x, y);
    }
    QWidget::mouseReleaseEvent(event);
}

void CActiveLearnMarkOverly::releaseSelect(float x, float y)
{
    const bool rect = m_markType == MARKTYPE_RECT;
    if (validPosition(m_curIndex)) {
        const float dx = x - m_pressX;
        const float dy = y - m_pressY;
        if (m_editState == 5 && rect) {
            _MarkRect_ &entry = m_rects[m_curIndex];
            m_editRect.x1 = entry.x1 + dx;
            m_editRect.x2 = entry.x2 + dx;
            m_editRect.y1 = entry.y1 + dy;
            m_editRect.y2 = entry.y2 + dy;
            keepRectInside(m_editRect);
            entry.x1 = m_editRect.x1;
            entry.x2 = m_editRect.x2;
            entry.y1 = m_editRect.y1;
            entry.y2 = m_editRect.y2;
            update();
        } else if (m_editState == 5) {
            _MarkQuad_ &entry = m_quads[m_curIndex];
            for (int corner = 0; corner < 4; ++corner) {
                m_editQuad.corners[corner].x = entry.corners[corner].x + dx;
                m_editQuad.corners[corner].y = entry.corners[corner].y + dy;
            }
            keepQuadInside(m_editQuad);
            std::copy(m_editQuad.corners, m_editQuad.corners + 4, entry.corners);
            update();
        } else if (m_editState == 6 && rect) {
            const _MarkRect_ edited = m_editRect;
            m_editRect.x1 = clamp01(std::min(edited.x1, edited.x2));
            m_editRect.x2 = clamp01(std::max(edited.x1, edited.x2));
            m_editRect.y1 = clamp01(std::min(edited.y1, edited.y2));
            m_editRect.y2 = clamp01(std::max(edited.y1, edited.y2));
            if (isRectLargeEnough(m_editRect)) {
                _MarkRect_ &entry = m_rects[m_curIndex];
                entry.x1 = m_editRect.x1;
                entry.x2 = m_editRect.x2;
                entry.y1 = m_editRect.y1;
                entry.y2 = m_editRect.y2;
            }
            update();
        } else if (m_editState == 7 && !rect && m_dragCorner >= 0) {
            _MarkQuad_ &entry = m_quads[m_curIndex];
            _MarkPoint_ &corner = m_editQuad.corners[m_dragCorner];
            corner.x = clamp01(corner.x);
            corner.y = clamp01(corner.y);
            if (isQuadConvex(m_editQuad, false))
                entry.corners[m_dragCorner] = corner;
            else
                corner = entry.corners[m_dragCorner];
            update();
        }
    }
    if (editedValid()) {
        const QPoint anchor = currentTipAnchor();
        showTagTip(anchor.x(), anchor.y(), editedTag(), false);
    }
}

void CActiveLearnMarkOverly::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!event || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const float x = width() > 0 ? static_cast<float>(static_cast<double>(event->pos().x()) / width()) : 0.0f;
    const float y = height() > 0 ? static_cast<float>(static_cast<double>(event->pos().y()) / height()) : 0.0f;
    const bool inside = m_markType == MARKTYPE_RECT ? (m_editRect.exists && pointInRect(x, y, m_editRect))
                                                    : (m_editQuad.exists && pointInQuad(x, y, m_editQuad));
    if (!inside)
        return;
    m_tagChooserOpen = true;
    m_leftDown = false;
    emit SignalSelectTag();
}

void CActiveLearnMarkOverly::enterEvent(QEvent *event)
{
    if (m_handMode) {
        setCursorShape(Qt::OpenHandCursor);
        m_hintShown = false;
        update();
    } else {
        setCursorShape(m_toolType == 1 ? Qt::CrossCursor : Qt::SizeAllCursor);
    }
    QWidget::enterEvent(event);
}

void CActiveLearnMarkOverly::leaveEvent(QEvent *event)
{
    if (m_toolType == 2)
        setCursorShape(Qt::ArrowCursor);
    m_hintShown = false;
    m_skipCrosshair = true;
    update();
    QWidget::leaveEvent(event);
}

// ---- Tag tip panel ------------------------------------------------------------------------

void CActiveLearnMarkOverly::showTagTip(int left, int top, const _MarkLabel_ &tag, bool rebuild)
{
    if (m_ctrlHeld || !m_selection.empty()) {
        hideTagTip();
        return;
    }
    if (!editedValid())
        return;
    const std::vector<TextRow> rows = buildTextRows(tag, m_markFont);
    if (rows.empty() || m_toolType != 2) {
        hideTagTip();
        return;
    }
    int widest = 0;
    for (const TextRow &row : rows)
        widest = std::max(widest, row.width);
    const int blockHeight = std::min(static_cast<int>(tag.labelItems.size()) + 1, 4) * kRowHeight - 2;
    const int blockWidth = widest + 38;
    const QPoint at = textBlockPosition(left, top, blockWidth, blockHeight);
    m_scrollArea->resize(blockWidth + 24, blockHeight);
    m_scrollArea->move(at);
    m_scrollArea->show();
    m_scrollArea->raise();
    if (rebuild) {
        clearTagTipRows();
        for (size_t k = 0; k < rows.size(); ++k)
            addTagTipRow(static_cast<int>(k), k == 0 ? 1 : 2, rows[k].text, rows[k].item);
    }
}

void CActiveLearnMarkOverly::refreshTagTip()
{
    if (m_ctrlHeld || !m_selection.empty()) {
        hideTagTip();
        return;
    }
    if (m_scrollArea->isVisible() && editedValid()) {
        const QPoint anchor = currentTipAnchor();
        showTagTip(anchor.x(), anchor.y(), editedTag(), true);
    }
}

void CActiveLearnMarkOverly::clearTagTipRows()
{
    // A row may be the sender of the click being handled: it goes later.
    for (CMarkLabelTips *row : m_tipRows) {
        m_tipLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_tipRows.clear();
}

void CActiveLearnMarkOverly::addTagTipRow(int index, int mode, const QString &text, const _MarkLabelItem_ &item)
{
    auto *row = new CMarkLabelTips(m_scrollContents);
    row->setIndex(index);
    row->setDeleteMode(mode);
    row->setTagName(text.toStdString());
    row->setTagIds(item.labelTagSetId, item.labelTagItemId);
    connect(row, &CMarkLabelTips::deleteMarkIndex, this, &CActiveLearnMarkOverly::SlotDeleteScorllAreaTag);
    m_tipLayout->addWidget(row);
    // The panel is already on screen: a new child shows only when told to.
    row->show();
    m_tipRows.append(row);
}

void CActiveLearnMarkOverly::SlotDeleteScorllAreaTag(int index, QString strTagID, QString strItemID)
{
    if (index == 0)
        HandleDeleteSelectMark(m_curIndex, QString(), QString());
    for (int i = 0; i < m_tipRows.size(); ++i) {
        CMarkLabelTips *row = m_tipRows[i];
        if (row->index() != index)
            continue;
        m_tipLayout->removeWidget(row);
        m_tipRows.removeAt(i);
        row->hide();
        row->deleteLater();
        HandleDeleteMark(index, strTagID, strItemID);
        const QPoint anchor = currentTipAnchor();
        showTagTip(anchor.x(), anchor.y(), editedTag(), false);
        return;
    }
}

void CActiveLearnMarkOverly::HandleDeleteSelectMark(int index, QString, QString)
{
    clearTagTipRows();
    deleteMarkAt(index);
}

void CActiveLearnMarkOverly::HandleDeleteMark(int, QString strTagID, QString strItemID)
{
    if (CDataCenter::instance()->getDataSetType() != DATASET_BLEND)
        return;
    _MarkLabel_ &tag = editedTag();
    const std::string tagId = strTagID.toStdString();
    const std::string itemId = strItemID.toStdString();
    for (auto item = tag.labelItems.begin(); item != tag.labelItems.end(); ++item) {
        if (item->labelTagSetId == tagId && item->labelTagItemId == itemId) {
            tag.labelItems.erase(item);
            break;
        }
    }
    if (validPosition(m_curIndex)) {
        if (m_markType == MARKTYPE_RECT)
            m_rects[m_curIndex].markLabel = tag;
        else
            m_quads[m_curIndex].markLabel = tag;
    }
    emit ChangeMark(true);
    update();
}

// ---- Painting -------------------------------------------------------------------------------

int CActiveLearnMarkOverly::markState(int position) const
{
    if (!m_selection.empty() || !m_highlight.empty()) {
        if (m_selection.count(position))
            return 3;
        return m_highlight.count(position) ? 2 : 1;
    }
    if (position == m_curIndex)
        return 3;
    return position == m_hoverIndex ? 2 : 1;
}

void CActiveLearnMarkOverly::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_noTarget)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int editedState = m_selection.empty() ? 3 : (m_selection.count(m_curIndex) ? 3 : 1);
    if (m_markType == MARKTYPE_RECT) {
        for (int position = 0; position < static_cast<int>(m_rects.size()); ++position) {
            _MarkRect_ &rect = m_rects[position];
            if (!rect.exists || rect.current)
                continue;
            fillMarkTagName(rect.markLabel);
            drawRectMark(painter, rect, markState(position), Qt::SolidLine);
        }
        if (m_editRect.exists) {
            fillMarkTagName(m_editRect.markLabel);
            drawRectMark(painter, m_editRect, editedState, m_curIndex == -1 ? Qt::DotLine : Qt::SolidLine);
        }
    } else if (m_markType == MARKTYPE_QUAD) {
        for (int position = 0; position < static_cast<int>(m_quads.size()); ++position) {
            _MarkQuad_ &quad = m_quads[position];
            if (!quad.exists || quad.current)
                continue;
            fillMarkTagName(quad.markLabel);
            drawQuadMark(painter, quad, markState(position));
        }
        if (m_editQuad.exists) {
            fillMarkTagName(m_editQuad.markLabel);
            drawQuadMark(painter, m_editQuad, editedState);
        }
    }
    if (m_hintShown && !m_hintText.empty())
        drawHintBox(painter, QString::fromStdString(m_hintText), m_mouseX, m_mouseY, QColor(0, 0, 0, 178));
    if (m_skipCrosshair) {
        m_skipCrosshair = false;
        return;
    }
    if (m_toolType == 1) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(255, 255, 255, 255), 1, Qt::DotLine));
        const QPoint at = toPixel(m_mouseX, m_mouseY);
        if (at.x() > 0 && at.x() < width())
            painter.drawLine(at.x(), 0, at.x(), height());
        if (at.y() > 0 && at.y() < height())
            painter.drawLine(0, at.y(), width(), at.y());
    }
}

void CActiveLearnMarkOverly::resizeEvent(QResizeEvent *)
{
    m_noTargetLabel->move((width() - m_noTargetLabel->width()) / 2, (height() - m_noTargetLabel->height()) / 2);
}

void CActiveLearnMarkOverly::drawRectMark(QPainter &painter, const _MarkRect_ &rect, int state, Qt::PenStyle style)
{
    const QColor outline[] = {m_colours[0], m_colours[2], m_colours[4]};
    const QColor fill[] = {m_colours[1], m_colours[3], m_colours[5]};
    const int widths[] = {2, 2, 3};
    painter.setPen(QPen(outline[state - 1], widths[state - 1], style));
    painter.setBrush(QBrush(fill[state - 1], Qt::SolidPattern));
    const QPoint topLeft = toPixel(std::min(rect.x1, rect.x2), std::min(rect.y1, rect.y2));
    const QPoint bottomRight = toPixel(std::max(rect.x1, rect.x2), std::max(rect.y1, rect.y2));
    const int w = bottomRight.x() - topLeft.x();
    const int h = bottomRight.y() - topLeft.y();
    painter.drawRect(topLeft.x(), topLeft.y(), w, h);
    drawMarkText(painter, topLeft.x(), topLeft.y(), rect.markLabel, state);
    if (m_toolType != 2 || state != 3 || !m_selection.empty() || w < 25 || h < 25)
        return;
    const int left = topLeft.x(), top = topLeft.y(), right = bottomRight.x(), bottom = bottomRight.y();
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    const QPoint anchors[] = {{left, top},      {midX, top},   {right, top}, {right, midY},
                              {right, bottom}, {midX, bottom}, {left, bottom}, {left, midY}};
    for (int i = 0; i < 8; ++i) {
        const QImage &image = (m_editState == 6 && m_anchor == i + 1) ? m_anchorSelected : m_anchorNormal;
        painter.drawImage(anchors[i].x() - image.width() / 2, anchors[i].y() - image.height() / 2, image);
    }
}

void CActiveLearnMarkOverly::drawQuadMark(QPainter &painter, const _MarkQuad_ &quad, int state)
{
    const QColor outline[] = {m_colours[0], m_colours[2], m_colours[4]};
    const QColor fill[] = {m_colours[1], m_colours[3], m_colours[5]};
    const int widths[] = {2, 2, 3};
    const QPen solid(outline[state - 1], widths[state - 1], Qt::SolidLine);
    const QPen dotted(outline[state - 1], widths[state - 1], Qt::DotLine);
    const QPen warning(m_colours[10], 3, Qt::DotLine);
    QPoint p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = toPixel(quad.corners[i].x, quad.corners[i].y);
    painter.setBrush(QBrush(fill[state - 1], Qt::SolidPattern));
    switch (quad.cornerCount) {
    case 1:
        painter.setPen(dotted);
        painter.drawLine(p[0], p[1]);
        break;
    case 2:
        painter.setPen(solid);
        painter.drawLine(p[0], p[1]);
        painter.setPen(quad.checkResult == 1 ? warning : dotted);
        painter.drawLine(p[1], p[2]);
        if (quad.checkResult == 1)
            drawHintBox(painter, QStringLiteral("端点不能共线"), m_mouseX, m_mouseY, QColor(255, 0, 0, 178));
        break;
    case 3:
        painter.setPen(solid);
        painter.drawLine(p[0], p[1]);
        painter.drawLine(p[1], p[2]);
        painter.setPen(quad.checkResult == 2 ? warning : dotted);
        painter.drawLine(p[3], p[2]);
        painter.drawLine(p[0], p[3]);
        if (quad.checkResult == 2)
            drawHintBox(painter, QStringLiteral("不能是凹四边形"), m_mouseX, m_mouseY, QColor(255, 0, 0, 178));
        break;
    case 4: {
        painter.setPen(solid);
        painter.drawPolygon(p, 4, Qt::OddEvenFill);
        const QPoint anchor = tipAnchorOfQuad(quad);
        drawMarkText(painter, anchor.x(), anchor.y(), quad.markLabel, state);
        if (m_toolType == 2 && state == 3 && m_selection.empty()) {
            for (int i = 0; i < 4; ++i) {
                const QImage &image = (m_editState == 7 && m_dragCorner == i) ? m_anchorSelected : m_anchorNormal;
                painter.drawImage(p[i].x() - image.width() / 2, p[i].y() - image.height() / 2, image);
            }
        }
        break;
    }
    default:
        break;
    }
}

QString CActiveLearnMarkOverly::elideTagText(const QString &text)
{
    return text.size() > 20 ? text.left(20) + QStringLiteral("...") : text;
}

std::vector<CActiveLearnMarkOverly::TextRow> CActiveLearnMarkOverly::buildTextRows(const _MarkLabel_ &tag,
                                                                                   const QFont &font) const
{
    std::vector<TextRow> rows;
    if (tag.labelName.empty())
        return rows;
    const QFontMetrics metrics(font);
    auto makeRow = [&metrics](const QString &text, const _MarkLabelItem_ &item) {
        TextRow row;
        row.text = elideTagText(text);
        row.width = metrics.horizontalAdvance(row.text);
        row.item = item;
        return row;
    };
    rows.push_back(makeRow(QString::fromStdString(tag.labelName), _MarkLabelItem_()));
    for (const _MarkLabelItem_ &item : tag.labelItems) {
        if (item.labelSetName.empty() || item.labelItemName.empty())
            continue;
        rows.push_back(makeRow(QString::fromStdString(item.labelSetName) + QLatin1Char(':')
                                   + QString::fromStdString(item.labelItemName),
                               item));
    }
    return rows;
}

QPoint CActiveLearnMarkOverly::textBlockPosition(int left, int top, int blockWidth, int blockHeight) const
{
    int y = top - blockHeight - 2;
    if (y < 0)
        y = top + 2;
    const int x = left + blockWidth < width() ? left : left - blockWidth;
    return QPoint(x, y);
}

void CActiveLearnMarkOverly::drawMarkText(QPainter &painter, int left, int top, const _MarkLabel_ &tag, int state)
{
    if (!m_showText || (state == 3 && m_toolType == 2 && m_selection.empty()))
        return;
    const QFont &font = m_markFont;
    std::vector<TextRow> rows = buildTextRows(tag, font);
    if (rows.empty())
        return;
    if (rows.size() > 3) {
        rows.resize(4);
        rows[3].text = QStringLiteral("...");
        rows[3].width = QFontMetrics(font).horizontalAdvance(rows[3].text);
        rows[3].item = _MarkLabelItem_();
    }
    int widest = 0;
    for (const TextRow &row : rows)
        widest = std::max(widest, row.width);
    const int blockHeight = std::min(static_cast<int>(tag.labelItems.size()) + 1, 4) * kRowHeight - 2;
    const QPoint at = textBlockPosition(left, top, widest + 38, blockHeight);
    painter.save();
    painter.setFont(font);
    for (size_t k = 0; k < rows.size(); ++k)
        drawTextRow(painter, at.x(), at.y() + kRowHeight * static_cast<int>(k), rows[k], state);
    painter.restore();
}

void CActiveLearnMarkOverly::drawTextRow(QPainter &painter, int x, int y, const TextRow &row, int state)
{
    // Filled without an outline of the same colour: stroking the rounded
    // corners of hundreds of rows costs more than the rest of the row.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colours[8]);
    painter.drawRoundedRect(x, y, row.width + 14, 24, 2, 2);
    painter.setPen(QPen(state == 3 ? m_colours[6] : m_colours[7], 1));
    painter.drawText(x + 7, y + 18, row.text);
}

void CActiveLearnMarkOverly::drawHintBox(QPainter &painter, const QString &text, float x, float y,
                                         const QColor &colour)
{
    if (text.isEmpty())
        return;
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    const int boxWidth = metrics.horizontalAdvance(text) + 10;
    const int boxHeight = metrics.height() + 8;
    const QPoint at = toPixel(x, y);
    const int boxX = at.x() + boxWidth < width() ? at.x() : width() - boxWidth - 5;
    const int boxY = at.y() + boxHeight + 20 < height() ? at.y() + boxHeight : at.y() - boxHeight - 5;
    painter.save();
    painter.setFont(font);
    painter.setPen(QPen(QColor(245, 245, 245, 255), 0));
    painter.setBrush(QColor(245, 245, 245, 255));
    painter.drawRoundedRect(boxX, boxY, boxWidth, boxHeight, 2, 2);
    painter.setPen(QPen(colour, 1));
    painter.drawText(boxX + 5, boxY + boxHeight - 6, text);
    painter.restore();
}
