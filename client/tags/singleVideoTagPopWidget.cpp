/*
 * Lays out the video variant of the tag chooser, with a bottom bar that holds a copy option, a
 * confirm and a cancel button. InitDtataSet() stores how the tag was asked for and which behaviour
 * it belongs to, fills the chips and, for an existing box, marks its present tag. Selecting a chip
 * does not confirm here; emitTagSelected() later sends the stored values along with the chosen
 * tag.
 */
#include "tags/singleVideoTagPopWidget.h"
#include "tags/ChildTagFrame.h"

#include "hub/widgets/AILabel.h"

#include "CCheckBox.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

singleVideoTagPopWidget::singleVideoTagPopWidget(QWidget *parent)
    : TagChooserBase(Variant::Video, parent)
{
    // Queued connections copy their arguments by registered type, so the enum has to be known to
    // the meta-type system before tagSelected can travel through one.
    qRegisterMetaType<SelectTagType>("SelectTagType");
    setObjectName(QStringLiteral("singleVideoTagPopWidget"));
    setWindowTitle(tr("singleVideoTagPopWidget"));
    resize(522, 624);

    QGridLayout *grid = outerLayout();
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_3"));
    column->setSpacing(28);
    column->addLayout(topBar());
    auto *body = new QHBoxLayout;
    body->setObjectName(QStringLiteral("horizontalLayout_5"));
    body->setSpacing(0);
    body->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    body->addLayout(bodyLayout());
    body->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(body, 1);
    grid->addLayout(column, 0, 0);

    auto *bottomFrame = new QFrame(this);
    bottomFrame->setObjectName(QStringLiteral("m_bottomFrame"));
    auto *bottomRow = new QHBoxLayout(bottomFrame);
    bottomRow->setObjectName(QStringLiteral("horizontalLayout_10"));
    bottomRow->setSpacing(0);
    // Reads the layout's default margins so that only the bottom one is replaced, by 24.
    const QMargins margins = bottomRow->contentsMargins();
    bottomRow->setContentsMargins(margins.left(), margins.top(), margins.right(), 24);
    bottomRow->addSpacerItem(new QSpacerItem(40, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_checkBox = new Lumafold::CCheckBox(tr("应用于后续已标注帧"), bottomFrame);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    bottomRow->addWidget(m_checkBox);
    m_checkBoxTip = new AILabel(bottomFrame);
    m_checkBoxTip->setObjectName(QStringLiteral("label_2"));
    m_checkBoxTip->setFixedSize(24, 24);
    m_checkBoxTip->setStyleSheet(
        QStringLiteral("#label_2\n{\n\tborder-image: url(:/picture/Resources/picture/TipsLabels.svg);\n}"));
    m_checkBoxTip->setToolTip(tr("勾选后，标注将自动复制到从当前帧的后一帧开始连续的数个已标注帧"));
    bottomRow->addWidget(m_checkBoxTip);
    bottomRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_9"));
    buttons->setSpacing(8);
    auto *confirm = new Lumafold::CPrimaryButton(tr("确定"), bottomFrame);
    confirm->setObjectName(QStringLiteral("ConfirmBtn"));
    confirm->setFixedSize(96, 32);
    buttons->addWidget(confirm);
    auto *cancel = new Lumafold::CPushButton(tr("取消"), bottomFrame);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setFixedSize(96, 32);
    buttons->addWidget(cancel);
    bottomRow->addLayout(buttons);
    bottomRow->addSpacerItem(new QSpacerItem(24, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    grid->addWidget(bottomFrame, 1, 0);

    // Queued, so the handler runs from the event loop after the button has finished handling its
    // click.
    connect(confirm, &QPushButton::clicked, this, &TagChooserBase::onConfirm, Qt::QueuedConnection);
    connect(cancel, &QPushButton::clicked, this, &TagChooserBase::CloseBtnClicked, Qt::QueuedConnection);
}

void singleVideoTagPopWidget::InitDtataSet(long setId, _DataSetTagInfo_ tagInfo, SelectTagType enSelectTagType,
                                           QString qstrTagID, int mode, int BehaviorID)
{
    // On a failed read the mode, request type and behaviour id of the last call stay.
    if (!readDataSet(setId))
        return;
    m_iPopMode = mode;
    m_enSelectTagType = enSelectTagType;
    m_vTagList.clear();
    clearAllWidgets();
    setPopMode(mode, enSelectTagType);
    m_iBehaviorID = BehaviorID;
    fillTags(tagInfo);
    // Only a change request brings a tag to mark. This has to follow fillTags(), because the new
    // chips are what it marks.
    if (enSelectTagType == SELECT_TAG_CHANGE_BOX)
        selectTagById(qstrTagID);
}

void singleVideoTagPopWidget::setTagEditable(bool editable)
{
    setChipsEditable(editable);
}

void singleVideoTagPopWidget::setPopMode(int mode, SelectTagType type)
{
    // Qualified because this overload hides the base class's function of the same name.
    TagChooserBase::setPopMode(mode);
    if (mode < 1 || mode > 3)
        return;
    // Example: mode 2 with SELECT_TAG_NEW_BOX shows the check box, while mode 2 with
    // SELECT_TAG_CHANGE_BOX hides it, and mode 1 hides it for either type. The tip icon follows
    // the check box.
    const bool hidden = mode == 1 || type == SELECT_TAG_CHANGE_BOX;
    m_checkBox->setHidden(hidden);
    m_checkBoxTip->setHidden(hidden);
}

// Marks the chip whose tag has this id, unmarks the others and takes that tag over as the
// selection, so the present tag counts as chosen before the user clicks a chip.
void singleVideoTagPopWidget::selectTagById(QString tagId)
{
    const std::string id = tagId.toStdString();
    // Chips and tags are matched by position, so both lists need the same order, and tags() must
    // have at least as many entries as tagFrames().
    const QList<ChildTagFrame *> chips = tagFrames();
    const QList<_BasicTag_> list = tags();
    for (int i = 0; i < chips.size(); ++i) {
        if (list.at(i).tagID == id) {
            chips.at(i)->setSelected();
            m_stSelectedTag = list.at(i);
        } else {
            chips.at(i)->setUnselected();
        }
    }
}

int singleVideoTagPopWidget::logLine(LogPoint point) const
{
    switch (point) {
    case LogPoint::LoadFailed:
        return 67;
    case LogPoint::NewChipInEditor:
        return 205;
    case LogPoint::NewChipFromSearch:
        return 267;
    }
    return 0;
}

void singleVideoTagPopWidget::setTagFrameMode(QObject *object, int mode)
{
    auto *chip = qobject_cast<ChildTagFrame *>(object);
    if (!chip || mode < 1 || mode > 3)
        return;
    // Modes 2 and 3 give a chip the same look here, without lock, edit and delete buttons. Mode 1
    // leaves edit and delete in view.
    if (mode == 1)
        chip->HideStickAndLockBtn(true);
    else
        chip->setLockButtonHidden(true);
    chip->setEditButtonHidden(mode != 1);
    chip->setDeleteButtonHidden(mode != 1);
}

void singleVideoTagPopWidget::emitTagSelected()
{
    emit tagSelected(m_stDataSetInfo.dataSetID, QString::fromStdString(m_stSelectedTag.tagID), m_stSelectedTag,
                     m_iBehaviorID, m_checkBox->checkState() == Qt::Checked, m_enSelectTagType);
}
