/*
 * Joins a thumbnail strip, a marking page and a list of downloaded pictures, and moves the user
 * from one picture to the next. Download results go to m_pictures, and a selection, whether a
 * click, a step or the opening picture, ends in SlotSelectPicture, which loads the page.
 * m_currentIndex counts from 0 while the selection slots count from 1. A derived class must call
 * createParts before connectParts, since the connections use the parts.
 */
#include "picture-marking/CMarkingPictureList.h"

#include "hub/CDataCenter.h"
#include "hub/DownloadedPictureList.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "picture-marking/MarkGuides.h"
#include "picture-marking/PictureMarkingResources.h"

#include <QHideEvent>
#include <QPixmap>

CMarkingPictureList::CMarkingPictureList(QWidget *parent)
    : QWidget(parent)
{
    initPictureMarkingResources();
}

CMarkingPictureList::~CMarkingPictureList()
{
    // Null when createParts never ran. Otherwise the worker has to end before the members it works
    // with go away.
    if (m_pictures)
        m_pictures->stopAndWait();
}

void CMarkingPictureList::createParts(int hostMode, bool failedItemText)
{
    m_strip = new ShareWidget::PCFilePreviewWidget(this);
    m_strip->setObjectName(QStringLiteral("PicFileWidget"));
    m_strip->setFixedHeight(76);
    m_strip->setItemLayout(128, 72, 8);
    m_strip->setLoadingPixmap(QPixmap(QString::fromLatin1(DownloadedPictureList::kLoadingPicture)));
    const QString failed = QString::fromLatin1(DownloadedPictureList::kFailedPicture);
    m_strip->setFailedPixmap(QPixmap(failed), failedItemText ? failed : QString());
    m_strip->setShowStateBadges(true);

    m_markPage = new CActiveLearnMarkWidget(this);
    m_markPage->setObjectName(QStringLiteral("MarkWidget"));
    m_markPage->setHostMode(hostMode);
    m_markPage->setTagEditable(true);

    m_pictures = new DownloadedPictureList(this);
    m_pictures->attachStrip(m_strip);
}

void CMarkingPictureList::connectParts()
{
    // Queued, so the slot runs in this object's thread whichever thread the core sends from.
    if (TalveroCore *core = CDataCenter::instance()->getCore())
        connect(core, &TalveroCore::downloadPicRes, this, &CMarkingPictureList::SlotDownloadPicRes,
                Qt::QueuedConnection);
    connect(m_strip, &ShareWidget::PCFilePreviewWidget::signalCurPageChanged, this,
            &CMarkingPictureList::SlotSelectPicture);
    connect(m_markPage, &CActiveLearnMarkWidget::signalCatPrePic, this, &CMarkingPictureList::SlotCutPrePicture);
    connect(m_markPage, &CActiveLearnMarkWidget::signalCatNextPic, this, &CMarkingPictureList::SlotCutNextPicture);
    connect(m_markPage, &CActiveLearnMarkWidget::signalChangeMarkType, this,
            &CMarkingPictureList::SlotChangeMarkType);
    connect(this, &CMarkingPictureList::SignalLoadCurPic, this, &CMarkingPictureList::SlotSelectPicture,
            Qt::QueuedConnection);
    // The worker's steps are done; the picture to open comes through the
    // queued selection like a click.
    connect(m_pictures, &DownloadedPictureList::openingPictureArrived, this, [this](int position) {
        // With -1 here, the opening picture is not taken for the one already shown, even at the
        // same position; the -1 in the signal skips the save check.
        m_currentIndex = -1;
        emit SignalLoadCurPic(-1, position);
    });
    CDataCenter::instance()->addWorkThread(this);
}

void CMarkingPictureList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_pictures->startWorker();
}

void CMarkingPictureList::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pictures->stopWorker();
    // Leaving the page (the navigation bar, a crumb) closes its hints with
    // it; a minimised window keeps them for its return.
    if (!event->spontaneous())
        markguides::closeOpenDialogs(this);
}

void CMarkingPictureList::stopWork()
{
    m_pictures->stopAndWait();
}

void CMarkingPictureList::SlotDownloadPicRes(DownloadPicInfo stDownloadPicInfo)
{
    m_pictures->offer(stDownloadPicInfo);
}

void CMarkingPictureList::SlotSelectPicture(int preIndex, int curindex)
{
    // Say picture 2 has unsaved marks and 5 is clicked: the strip goes back to 2, the save gets
    // the offset 1, and its success opens 3, not 5.
    if (preIndex != -1 && m_markPage->isMarkChanged()) {
        // Saved first; the page's success moves one picture that way.
        m_strip->setCurrentItem(m_currentIndex);
        m_markPage->saveAndStep(curindex > preIndex ? 1 : -1);
        return;
    }
    // From 1-based to 0-based: curindex 3 is row 2. The row shown already and rows outside the
    // list are ignored.
    const int row = curindex - 1;
    if (row == m_currentIndex || row < 0 || row >= m_pictures->total())
        return;
    // Set before the strip moves, so a selection signal coming back for the same row finds nothing
    // left to do.
    m_currentIndex = row;
    _DownloadPicInfo_ picture = m_pictures->pictureAt(curindex);
    m_markPage->setPictureInfo(picture);
    m_strip->setCurrentItem(m_currentIndex);
}

void CMarkingPictureList::SlotCutPrePicture()
{
    if (m_currentIndex > 0)
        SlotSelectPicture(m_currentIndex + 1, m_currentIndex);
}

void CMarkingPictureList::SlotCutNextPicture()
{
    // With ten pictures and m_currentIndex 4, the fifth is shown and this asks for 5 to 6. At
    // index 9 nothing happens.
    if (m_currentIndex < m_pictures->total() - 1)
        SlotSelectPicture(m_currentIndex + 1, m_currentIndex + 2);
}

void CMarkingPictureList::SlotChangeMarkType(MARKTYPE enMarkType)
{
    m_dataSet.taggingMode = enMarkType;
}

void CMarkingPictureList::keepSavedMarksAndStep(int offset)
{
    _DownloadPicInfo_ saved;
    QString error;
    m_markPage->getMarkInfo(saved, error, false);
    // Stored before any step, while m_currentIndex still means the saved picture; the list counts
    // from 1, hence the + 1.
    m_pictures->updateMarks(m_currentIndex + 1, saved.marks);
    if (m_storingShownPicture)
        return;
    if (offset < 0)
        SlotCutPrePicture();
    else
        SlotCutNextPicture();
}

bool CMarkingPictureList::storeShownPicture()
{
    if (!m_markPage->isMarkChanged())
        return true;
    // The page's save runs to its end here (its questions are modal).
    m_storingShownPicture = true;
    // The offset 1 has no effect: keepSavedMarksAndStep returns on the flag before it looks at the
    // offset.
    m_markPage->saveAndStep(1);
    m_storingShownPicture = false;
    // Success is read from the page: marks that still count as changed mean the save did not go
    // through.
    return !m_markPage->isMarkChanged();
}
