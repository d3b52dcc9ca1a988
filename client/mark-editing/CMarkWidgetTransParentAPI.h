#pragma once

#include "CoreEnums.h"
#include "mark-editing/MarkRecordTypes.h"

#include <QString>
#include <QVector>

#include <map>
#include <string>

struct _DataSetTagInfo_;

// The thirty operations through which every marking screen works on the
// marks of the picture or video frame in front of it. Indices that cross
// this interface number the marks of the current mark type in the order in
// which they were given or drawn: index 0 is the oldest mark, the one the
// marks read out (getMarkInfo) and the side bar list first.
// Coordinates are normalised to the picture (0..1, origin top-left).
class CMarkWidgetTransParentAPI
{
public:
    virtual ~CMarkWidgetTransParentAPI() = default;

    virtual void setToolType(int tool) = 0;  // 1 draw, 2 select and move
    virtual void setMarkType(MARKTYPE type) = 0;
    virtual void setDataSetTagInfo(const _DataSetTagInfo_ &tags) = 0;
    virtual void setSelectMarkTag(_MarkLabel_ tag) = 0;
    virtual void refreshCurMarkTips() = 0;
    virtual void clearMark() = 0;
    virtual bool getMarkInfo(_DownloadPicInfo_ &picture, QString &message, bool checkTags) = 0;
    virtual void setNoTarget(bool on) = 0;
    virtual void setSelectMarks(QVector<int> &selected, QVector<int> &highlighted) = 0;
    virtual void deleteMarksByIndex(QVector<int> &indices) = 0;
    virtual void deleteMarkByIndex(int index) = 0;
    virtual void setSelectTagState(bool open) = 0;
    virtual bool isMarkEmpty() = 0;
    virtual std::string getNoTargetLabelID() = 0;
    virtual void getCurMark(int &kind, _MarkRect_ &rect, _MarkQuad_ &quad) = 0;
    virtual void selectNextMark() = 0;
    virtual void deleteSelectMarks() = 0;
    virtual void cancelMark() = 0;
    virtual void setPressCtrl(bool held) = 0;
    virtual void setPressKey(bool held) = 0;
    virtual void setDragPicture(bool on) = 0;
    virtual bool copyMark(QString &json, QString &error) = 0;
    virtual bool pasteVideoMark(const QString &json, std::map<int, int> behaviours, QString &error) = 0;
    virtual bool pasteMark(const QString &json, QString &error) = 0;
    virtual void getSelectMarks(QVector<int> &selected, QVector<int> &hovered) = 0;
    virtual void removeUntaggedCurMark() = 0;
    virtual void setShowMarkText(bool show) = 0;
    virtual void setWarnBehaviorIDs(const std::map<int, int> &behaviours) = 0;
    virtual void getDeletedBehaviorIDs(QVector<int> &behaviours) = 0;
    virtual void selectMarkByBehaviorID(int behaviour) = 0;
};
