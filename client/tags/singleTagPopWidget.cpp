/*
 * Lays out the picture variant of the tag chooser and supplies what TagChooserBase asks of it: log
 * line numbers, the buttons a chip shows in a mode, and the signal that reports a choice.
 * InitDtataSet() loads a data set and fills the chooser; the mode it stores decides through
 * confirmsOnSelect() whether a selection confirms at once.
 */
#include "tags/singleTagPopWidget.h"
#include "tags/ChildTagFrame.h"

#include <QGridLayout>
#include <QVBoxLayout>

singleTagPopWidget::singleTagPopWidget(QWidget *parent)
    : TagChooserBase(Variant::Picture, parent)
{
    setObjectName(QStringLiteral("singleTagPopWidget"));
    setWindowTitle(tr("singleTagPopWidget"));
    QGridLayout *grid = outerLayout();
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(32);
    grid->setContentsMargins(0, 0, 0, 15);
    grid->addLayout(topBar(), 0, 0, 1, 3);
    grid->addItem(new QSpacerItem(32, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addLayout(bodyLayout(), 1, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->setRowStretch(1, 1);
}

void singleTagPopWidget::InitDtataSet(long setId, _DataSetTagInfo_ tagInfo, int mode)
{
    // A failed read returns before the mode, the tag list or the chips are changed here.
    if (!readDataSet(setId))
        return;
    m_iPopMode = mode;
    // The old list and chips go before fillTags() runs, so a chooser opened again starts empty.
    m_vTagList.clear();
    clearAllWidgets();
    setPopMode(mode);
    fillTags(tagInfo);
}

int singleTagPopWidget::logLine(LogPoint point) const
{
    switch (point) {
    case LogPoint::LoadFailed:
        return 61;
    case LogPoint::NewChipInEditor:
        return 185;
    case LogPoint::NewChipFromSearch:
        return 255;
    }
    return 0;
}

void singleTagPopWidget::setTagFrameMode(QObject *object, int mode)
{
    auto *chip = qobject_cast<ChildTagFrame *>(object);
    if (!chip)
        return;
    // Modes 2 and 3 both hide edit and delete; they differ in the stick and lock buttons, where
    // mode 2 hides the lock button alone. Another mode leaves the chip as it is.
    switch (mode) {
    case 1:
        chip->HideStickAndLockBtn(true);
        chip->setEditButtonHidden(false);
        chip->setDeleteButtonHidden(false);
        break;
    case 2:
        chip->setLockButtonHidden(true);
        chip->setEditButtonHidden(true);
        chip->setDeleteButtonHidden(true);
        break;
    case 3:
        chip->HideStickAndLockBtn(false);
        chip->setEditButtonHidden(true);
        chip->setDeleteButtonHidden(true);
        break;
    default:
        break;
    }
}

void singleTagPopWidget::emitTagSelected()
{
    emit tagSelected(m_stDataSetInfo.dataSetID, QString::fromStdString(m_stSelectedTag.tagID), m_stSelectedTag);
}
