/*
 * Lists the tags of a picture or video in a side bar, with an optional check box above and a
 * button below. setPicMarks picks one of three builders by data set type; these and setVideoTags
 * refill the shared m_model and finish by handing it to the side bar. Each row carries an index,
 * the position of its mark or tag in the input, which ties the row to its source. Selection and
 * hover in the side bar come back through passOn and leave as signalSlectLabelIndex from the event
 * queue.
 */
#include "media-viewer/CPlayVideoLabelWidget.h"

#include "media-viewer/MediaViewerResources.h"

#include "hub/CDataCenter.h"
#include "tags/MarkSideBar.h"
#include "tags/MarkSiderSubctrl.h"

#include "CCheckBox.h"
#include "CPrimaryButton.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// A mark keeps a tag in its rectangle part and in its quadrilateral part;
// the one of its shape counts.
const _MarkLabel_ &tagOf(const _PicMark_ &mark)
{
    // Any shape other than MARKTYPE_QUAD falls back to the rectangle's tag.
    return mark.shape == MARKTYPE_QUAD ? mark.quad.markLabel : mark.rect.markLabel;
}

QStringList subLevelTexts(const _MarkLabel_ &tag)
{
    QStringList texts;
    for (const _MarkLabelItem_ &entry : tag.labelItems)
        texts << QString::fromStdString(entry.labelSetName) + QLatin1Char(':')
                     + QString::fromStdString(entry.labelItemName);
    return texts;
}

// A child row keeps its text lines and one plain index, whereas topItem stores a list of indexes.
QStandardItem *childItem(const QString &name, const QStringList &lines, int index)
{
    auto *child = new QStandardItem(name);
    child->setData(lines, SideBarRoles::SideBarLinesRole);
    child->setData(index, SideBarRoles::SideBarIdRole);
    return child;
}

QStandardItem *topItem(const QString &name, int index)
{
    auto *item = new QStandardItem(name);
    // A list, because buildMixedList gathers several marks under one top row and adds their
    // indexes here.
    item->setData(QVariant::fromValue(QList<int>{index}), SideBarRoles::SideBarIdRole);
    return item;
}

} // namespace

CPlayVideoLabelWidget::CPlayVideoLabelWidget(QWidget *parent)
    : QWidget(parent)
{
    initMediaViewerResources();
    setObjectName(QStringLiteral("CPlayVideoLabelWidget"));
    setWindowTitle(QStringLiteral("CPlayVideoLabelWidget"));
    resize(282, 448);
    setMinimumSize(282, 448);

    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(14);
    column->setContentsMargins(38, 0, 5, 0);

    m_heading = new QPushButton(this);
    m_heading->setObjectName(QStringLiteral("labelBtn"));
    m_heading->setMinimumSize(28, 20);
    m_heading->setMaximumSize(28, 20);
    column->addWidget(m_heading);

    m_checkFrame = new QFrame(this);
    m_checkFrame->setObjectName(QStringLiteral("checkFrame"));
    m_checkFrame->setStyleSheet(QStringLiteral("#checkFrame{\nborder:none;\nborder-top:1px solid rgba(255,255,255,0.12);\n}"));
    auto *checkLayout = new QVBoxLayout(m_checkFrame);
    checkLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    checkLayout->setSpacing(0);
    const QMargins margins = checkLayout->contentsMargins();
    // Changes only the left and top margins; right and bottom stay as the style gave them.
    checkLayout->setContentsMargins(4, 11, margins.right(), margins.bottom());
    m_showText = new Lumafold::CCheckBox(QStringLiteral("CheckBox"), m_checkFrame);
    m_showText->setMinimumHeight(20);
    checkLayout->addWidget(m_showText);
    column->addWidget(m_checkFrame);

    m_sideBar = new MarkSideBar(this);
    m_sideBar->setObjectName(QStringLiteral("MarkTagWidget"));
    column->addWidget(m_sideBar, 1);

    m_bottomFrame = new QFrame(this);
    m_bottomFrame->setObjectName(QStringLiteral("BottomFrame"));
    auto *bottom = new QHBoxLayout(m_bottomFrame);
    bottom->setObjectName(QStringLiteral("horizontalLayout"));
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 0, 0);
    m_skipBtn = new Lumafold::CPrimaryButton(m_bottomFrame);
    m_skipBtn->setObjectName(QStringLiteral("skipBtn"));
    m_skipBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_skipBtn->setStyleSheet(QStringLiteral("border-radius: 8px;"));
    m_skipBtn->setText(QStringLiteral("进入标注"));
    bottom->addWidget(m_skipBtn);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(m_bottomFrame);

    m_heading->setText(QStringLiteral("标签"));
    QFont headingFont = m_heading->font();
    headingFont.setPointSize(10);
    m_heading->setFont(headingFont);
    // The button serves as a plain heading; disabled, it takes no clicks.
    m_heading->setEnabled(false);
    m_heading->show();
    m_heading->setStyleSheet(QStringLiteral("color:white;background-color:rgba(0,0,0,0);border:none;"));

    m_sideBar->setStyleSheet(QStringLiteral("QWidget#MarkTagWidget{background-color:rgba(0,0,0,0);}"));
    m_sideBar->setSideBarStyle(1);
    m_sideBar->setTagDeleteDisabled(true);
    // The rows lie straight on the dark window.
    if (auto *area = m_sideBar->findChild<QScrollArea *>()) {
        area->setFrameShape(QFrame::NoFrame);
        area->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;border:none;}"));
        area->viewport()->setAutoFillBackground(false);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    m_skipBtn->setExpand(false, 96, 192);
    m_skipBtn->setFixedSize(220, 48);
    m_skipBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/Mark_Skip_T.svg")));
    m_skipBtn->setIconSize(QSize(16, 16));

    // Queued, so the signal goes out after the button has finished handling its click, and a
    // receiver may then rearrange or close windows.
    connect(m_skipBtn, &QPushButton::clicked, this, &CPlayVideoLabelWidget::skipBtnClicked, Qt::QueuedConnection);
    connect(m_sideBar, &MarkSideBar::select, this,
            [this](QVector<int> &selected, QVector<int> &hovered) { passOn(selected, hovered); });
    connect(m_sideBar, &MarkSideBar::hover, this,
            [this](QVector<int> &selected, QVector<int> &hovered) { passOn(selected, hovered); });
}

// Members are destroyed before QWidget deletes its children. Without this body the model would
// therefore be gone while the side bar still existed.
CPlayVideoLabelWidget::~CPlayVideoLabelWidget()
{
    // The side bar keeps pointers into the model: it goes first.
    delete m_sideBar;
    m_sideBar = nullptr;
}

QPushButton *CPlayVideoLabelWidget::skipButton() const
{
    return m_skipBtn;
}

// Both vectors are captured by value because the side bar passes references that need not outlive
// its signal. With this object as context, a pending call is dropped if the panel is destroyed
// first.
void CPlayVideoLabelWidget::passOn(const QVector<int> &selected, const QVector<int> &hovered)
{
    // Delivered from the event queue, after the side bar's own handling.
    QMetaObject::invokeMethod(
        this,
        [this, selected, hovered]() {
            // Captured values are const inside the lambda, so local copies provide vectors that
            // can be passed as modifiable references.
            QVector<int> selectedCopy = selected;
            QVector<int> hoveredCopy = hovered;
            emit signalSlectLabelIndex(selectedCopy, hoveredCopy);
        },
        Qt::QueuedConnection);
}

void CPlayVideoLabelWidget::setCheckFrameVisible(bool visible)
{
    m_checkFrame->setVisible(visible);
}

void CPlayVideoLabelWidget::setSkipFrameVisible(bool visible)
{
    m_bottomFrame->setVisible(visible);
}

// Empties the existing model instead of replacing it, which keeps the model pointer given to the
// side bar valid. The old items are deleted, however, so every builder has to end with
// handToSideBar.
void CPlayVideoLabelWidget::resetModel()
{
    if (!m_model)
        m_model = std::make_unique<QStandardItemModel>();
    else
        m_model->clear();
}

void CPlayVideoLabelWidget::handToSideBar()
{
    m_sideBar->initSideBarItems(m_model.get(), -1);
}

void CPlayVideoLabelWidget::setPicMarks(const _DownloadPicInfo_ &picture)
{
    // Read anew on each call, so a change of data set type takes effect with the next picture.
    // Types other than the two tested use the plain list.
    const DATASET_TYPE kind = CDataCenter::instance()->getDataSetType();
    if (kind == DATASET_BLEND)
        buildMixedList(picture);
    else if (kind == DATASET_MULTI_CLASSIFY)
        buildMultiLabelList(picture);
    else
        buildPlainList(picture);
}

// Groups marks of the same name under one top row. Marks named car, bus, car give a row car with
// indexes 0 and 2 and two children, and a row bus with index 1 and one child.
void CPlayVideoLabelWidget::buildMixedList(const _DownloadPicInfo_ &picture)
{
    resetModel();
    int index = 0;
    for (const _PicMark_ &mark : picture.marks) {
        const QString name = QString::fromStdString(tagOf(mark).labelName);
        QStringList lines = subLevelTexts(tagOf(mark));
        // A mark without sub-levels still gets a line of text, which names its shape.
        if (lines.isEmpty())
            lines << QCoreApplication::translate("CPlayVideoLabelWidget", mark.shape == MARKTYPE_QUAD
                                                                              ? "(四边形标注)"
                                                                              : "(矩形标注)");
        QStandardItem *child = childItem(name, lines, index);
        QStandardItem *group = nullptr;
        // The search ends at the first match, and since a new group is added only when none is
        // found, each name occurs once at the top level.
        for (int row = 0; row < m_model->rowCount() && !group; ++row) {
            if (m_model->item(row)->text() == name)
                group = m_model->item(row);
        }
        if (group) {
            // The variant returns a copy of the list, so the longer list has to be stored back.
            QList<int> ids = group->data(SideBarRoles::SideBarIdRole).value<QList<int>>();
            ids << index;
            group->setData(QVariant::fromValue(ids), SideBarRoles::SideBarIdRole);
            group->appendRow(child);
        } else {
            group = topItem(name, index);
            group->appendRow(child);
            m_model->appendRow(group);
        }
        // Counts every mark, which keeps the index equal to the position in picture.marks, the
        // same numbering COverlyWidget uses when it paints stored marks.
        ++index;
    }
    handToSideBar();
}

// Keeps one top row per mark, so equal names appear repeatedly and in mark order. Only a mark with
// sub-levels gets a child, which holds all of their lines.
void CPlayVideoLabelWidget::buildPlainList(const _DownloadPicInfo_ &picture)
{
    resetModel();
    int index = 0;
    for (const _PicMark_ &mark : picture.marks) {
        const _MarkLabel_ &tag = tagOf(mark);
        const QString name = QString::fromStdString(tag.labelName);
        QStandardItem *item = topItem(name, index);
        if (!tag.labelItems.empty())
            item->appendRow(childItem(name, subLevelTexts(tag), index));
        m_model->appendRow(item);
        ++index;
    }
    handToSideBar();
}

// Shows the sub-levels themselves as top rows and leaves the tag name out. The index is a plain
// int here, not a list as in topItem.
void CPlayVideoLabelWidget::buildMultiLabelList(const _DownloadPicInfo_ &picture)
{
    resetModel();
    int index = 0;
    for (const _PicMark_ &mark : picture.marks) {
        for (const QString &text : subLevelTexts(tagOf(mark))) {
            auto *item = new QStandardItem(text);
            item->setData(index, SideBarRoles::SideBarIdRole);
            m_model->appendRow(item);
        }
        // Advances once per mark, not per row. Marks with two, no and one sub-level give rows with
        // the indexes 0, 0 and 2.
        ++index;
    }
    handToSideBar();
}

void CPlayVideoLabelWidget::setVideoTags(const std::vector<std::string> &names)
{
    resetModel();
    // Names beyond kMaxVideoTags are left out; the index of a row is its place in names.
    for (int i = 0; i < static_cast<int>(names.size()) && i < kMaxVideoTags; ++i)
        m_model->appendRow(topItem(QString::fromStdString(names[static_cast<size_t>(i)]), i));
    handToSideBar();
}
