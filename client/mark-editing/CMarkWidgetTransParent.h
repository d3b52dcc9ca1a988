#pragma once

#include "mark-editing/CMarkWidgetTransParentAPI.h"

// Passes every mark operation on to a delegate set once by its container
// (a pane to its picture widget, the picture widget to its overlay). Without
// a delegate operations do nothing: results are false or an empty text.
// The delegate is a child widget of the container; it is never freed here.
class CMarkWidgetTransParent : public CMarkWidgetTransParentAPI
{
public:
    void setMarkWidget(CMarkWidgetTransParentAPI *delegate) { m_markWidget = delegate; }

    void setToolType(int tool) override;
    void setMarkType(MARKTYPE type) override;
    void setDataSetTagInfo(const _DataSetTagInfo_ &tags) override;
    void setSelectMarkTag(_MarkLabel_ tag) override;
    void refreshCurMarkTips() override;
    void clearMark() override;
    bool getMarkInfo(_DownloadPicInfo_ &picture, QString &message, bool checkTags) override;
    void setNoTarget(bool on) override;
    void setSelectMarks(QVector<int> &selected, QVector<int> &highlighted) override;
    void deleteMarksByIndex(QVector<int> &indices) override;
    void deleteMarkByIndex(int index) override;
    void setSelectTagState(bool open) override;
    bool isMarkEmpty() override;
    std::string getNoTargetLabelID() override;
    void getCurMark(int &kind, _MarkRect_ &rect, _MarkQuad_ &quad) override;
    void selectNextMark() override;
    void deleteSelectMarks() override;
    void cancelMark() override;
    void setPressCtrl(bool held) override;
    void setPressKey(bool held) override;
    void setDragPicture(bool on) override;
    bool copyMark(QString &json, QString &error) override;
    bool pasteVideoMark(const QString &json, std::map<int, int> behaviours, QString &error) override;
    bool pasteMark(const QString &json, QString &error) override;
    void getSelectMarks(QVector<int> &selected, QVector<int> &hovered) override;
    void removeUntaggedCurMark() override;
    void setShowMarkText(bool show) override;
    void setWarnBehaviorIDs(const std::map<int, int> &behaviours) override;
    void getDeletedBehaviorIDs(QVector<int> &behaviours) override;
    void selectMarkByBehaviorID(int behaviour) override;

private:
    CMarkWidgetTransParentAPI *m_markWidget = nullptr;
};
