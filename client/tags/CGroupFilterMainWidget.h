#pragma once

#include "DataSetDefine.h"

#include <QDate>
#include <QFrame>
#include <QVariant>

class AICloseTagScrollFrame;
class BlendGroupFilterFrame;
class QHBoxLayout;
class QLabel;

namespace Lumafold {
class CBeginEndCalendarTimePopup;
class CIconPushButton;
class CPushButton;
}

// The picture filter bar of a data set: rows of upload time, mark time,
// with/without targets and the chosen tags, and below them the blend tag
// panel that the tag row's toggle opens. It shows choices only; it reports
// nothing and is asked for nothing.
class CGroupFilterMainWidget : public QFrame
{
    Q_OBJECT

public:
    explicit CGroupFilterMainWidget(QWidget *parent = nullptr);

    void setTagInfo(_DataSetTagInfo_ info);

    // Where a pop-up of size opens for a button at anchor (global) on screen:
    // 12 pixels below it, else 12 above it, else at its bottom edge; pulled
    // left to end at the screen's right side.
    static QRect popupGeometry(const QRect &anchor, const QSize &size, const QRect &screen);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void changeBtnTimeText(QVariant btnPtr, QDate BgeinDate, QDate EndDate);
    void beShowBlendTagFrame(bool IsShow);

private:
    QFrame *makeChoiceRow(const QString &title, const QStringList &choices, bool withCustom);
    QFrame *makeTagRow();
    QLabel *makeTitleLabel(const QString &text);
    Lumafold::CPushButton *makeChoiceButton(const QString &text);
    void showCalendarPopup(QWidget *anchor, const QDate &begin, const QDate &end);
    static QRect popupGeometry(const QRect &anchor, QWidget *popup);

    QFrame *m_contentFrame = nullptr;
    QFrame *m_uploadTimeFrame = nullptr;
    QFrame *m_markTimeFrame = nullptr;
    QFrame *m_targetFrame = nullptr;
    QFrame *m_selectedTagFrame = nullptr;
    Lumafold::CBeginEndCalendarTimePopup *m_calendarPopup = nullptr;
    Lumafold::CPushButton *m_curCustomBtn = nullptr;
    AICloseTagScrollFrame *m_closeTagFrame = nullptr;
    Lumafold::CIconPushButton *m_expandTagBtn = nullptr;
    BlendGroupFilterFrame *m_blendFilterFrame = nullptr;
};
