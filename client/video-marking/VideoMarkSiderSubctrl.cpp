/*
 * Builds one tag row with its behaviour rows below it, and turns mouse events on them into new
 * looks and signals. setupRow reads the children of a tag item from the model and makes a frame
 * for each usable one; createTagRow then lays the tag frame and those frames out. The frames send
 * their events through eventFilter, which restyles the rows and emits ids for the bar to act on.
 * m_rows, m_inFrame and m_complete tie a frame to its id and flags, and m_currentRow is the
 * selected frame, which hover styling leaves alone.
 */
#include "video-marking/VideoMarkSiderSubctrl.h"

#include "hub/widgets/HoverLook.h"

#include "hub/widgets/AILabel.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "LumafoldGlobal.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char kSiderPictureDir[] = ":/picture/Resources/picture/";
// Qt style sheets write a namespaced class with -- in place of ::, and #delBtn matches the object
// name that siderDeleteButton gives the button.
const char kSiderBehaviorDeleteStyle[] = "Lumafold--CIconPushButton#delBtn,Lumafold--CIconPushButton#delBtn:hover,"
                                    "Lumafold--CIconPushButton#delBtn:press{background-color:transparent;};";
const char kSiderTagDeleteStyle[] = "Lumafold--CIconPushButton#delBtn,\nLumafold--CIconPushButton#delBtn:hover,\n"
                               "Lumafold--CIconPushButton#delBtn:press\n{background-color:transparent;};";

// The button starts hidden, and eventFilter shows it while the mouse is over its row. The object
// name matters twice: the style sheets select by it, and eventFilter finds a behaviour row's
// button with it.
Lumafold::CIconPushButton *siderDeleteButton(QWidget *parent, const char *style)
{
    auto *button = new Lumafold::CIconPushButton(parent);
    button->setObjectName(QStringLiteral("delBtn"));
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(24, 24));
    const QString dir = QLatin1String(kSiderPictureDir);
    button->SetNormalIcon(dir + QStringLiteral("ico_trash_B_nor.png"));
    button->SetHoverIcon(dir + QStringLiteral("ico_trash_B_hov.png"));
    button->SetPressedIcon(dir + QStringLiteral("ico_trash_B_hov.png"));
    button->setStyleSheet(QLatin1String(style));
    button->hide();
    return button;
}

// The label's own device pixel ratio goes into the rendering, next to the 24 x 24 size the icon
// labels are fixed to.
void setSiderIconPicture(QLabel *icon, const char *file)
{
    icon->setPixmap(Lumafold::GetSvgImageByDPR(QLatin1String(kSiderPictureDir) + QLatin1String(file), QSize(24, 24),
                                               icon->devicePixelRatioF()));
}

}  // namespace

// The arrow is made here, before any tag frame exists, because setExpanded styles it at once.
// createTagRow moves it into the tag frame later.
VideoMarkSiderSubctrl::VideoMarkSiderSubctrl(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("VideoMarkSiderSubctrl"));
    // Events of this widget itself match no branch of eventFilter, since idOf gives -1 for it, so
    // they go on to the base class.
    installEventFilter(this);
    m_arrow = new Lumafold::CLabel(this);
    m_arrow->setObjectName(QStringLiteral("m_flexibleLabel"));
    m_arrow->setFixedSize(16, 16);
    m_arrow->setStyleSheet(QStringLiteral("background-color:transparent;"));
    m_arrow->installEventFilter(this);
    setExpanded(true);
}

// Unpolish followed by polish makes the style take up the new sheet. An AILabel then gets its full
// text set again, after the sheet, because the sheet can change the font: styleBehaviorRow goes
// from 12px to 14px for a selected row.
void VideoMarkSiderSubctrl::restyle(QWidget *widget, const QString &style)
{
    widget->setStyleSheet(style);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    if (auto *label = qobject_cast<AILabel *>(widget))
        label->setFullText(label->fullText());
}

// Fills the row from a tag item and writes the widget addresses back into the model. An invalid
// index or a null model leaves everything as it was. Behaviour rows keep the order of the item's
// children.
void VideoMarkSiderSubctrl::setupRow(const QModelIndex &index, QAbstractItemModel *model, int minWidth)
{
    if (!index.isValid() || !model)
        return;
    const QString name = index.data(Qt::DisplayRole).toString();
    m_tagId = index.data(VideoSideBarRoles::IdRole).toString();
    m_rows.clear();
    m_inFrame.clear();
    m_complete.clear();
    for (int row = 0; row < model->rowCount(index); ++row) {
        const QModelIndex child = model->index(row, 0, index);
        // A child without text lines is no behaviour row and gets no frame.
        if (!child.data(VideoSideBarRoles::TextsRole).isValid())
            continue;
        const QStringList texts = child.data(VideoSideBarRoles::TextsRole).toStringList();
        const bool inFrame = child.data(VideoSideBarRoles::InFrameRole).toBool();
        const bool complete = child.data(VideoSideBarRoles::SpanCompleteRole).toBool();
        QFrame *frame = createBehaviorRow(texts, minWidth, complete, inFrame);
        // The id has to convert to an int. A behaviour is entered in the three lists together, so
        // a frame found in m_rows has its flags in the other two.
        bool isInt = false;
        const int id = child.data(VideoSideBarRoles::IdRole).toInt(&isInt);
        if (!frame || !isInt)
            continue;
        // The item keeps the frame's address as a number. It is the same number tagdelete emits
        // for this row, so the receiver can match a signal to its item.
        model->setData(child, QVariant::fromValue(reinterpret_cast<quintptr>(frame)), VideoSideBarRoles::WidgetRole);
        m_rows.append(qMakePair(frame, id));
        m_inFrame.append(qMakePair(frame, inFrame));
        m_complete.append(qMakePair(frame, complete));
    }
    // Comes after the loop because it lays out the frames collected in m_rows and shows the arrow
    // depending on whether there are any.
    createTagRow(name, minWidth);
    model->setData(index, QVariant::fromValue(reinterpret_cast<quintptr>(this)), VideoSideBarRoles::WidgetRole);
}

// Makes a frame with three columns side by side: icon, text lines, delete button. No text lines
// gives null, which setupRow skips. The frame is a child of this widget straight away but enters a
// layout in createTagRow.
QFrame *VideoMarkSiderSubctrl::createBehaviorRow(const QStringList &texts, int minWidth, bool complete, bool inFrame)
{
    if (texts.isEmpty())
        return nullptr;
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("TagFrame"));
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    frame->setStyleSheet(QStringLiteral("background-color:transparent;"));
    frame->installEventFilter(this);
    // A leave missed under a modal dialog still resets the hover look.
    HoverLook::sendMissingLeaves(frame);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(12, 4, 4, 8);
    layout->setSpacing(4);
    auto *iconColumn = new QVBoxLayout;
    auto *textColumn = new QVBoxLayout;
    auto *buttonColumn = new QVBoxLayout;
    for (QVBoxLayout *column : {iconColumn, textColumn, buttonColumn})
        column->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(frame);
    icon->setObjectName(QStringLiteral("childIconLabel"));
    icon->setFixedSize(24, 24);
    icon->setStyleSheet(QStringLiteral("background-color:transparent;"));
    // The warning picture of a behaviour with too short a span is set once and stays, since
    // styleBehaviorRow changes the icon of complete behaviours only.
    setSiderIconPicture(icon, complete ? "Mark.svg" : "videoInvailWarn.svg");
    // Disabling the label makes it draw the picture in the style's disabled look, which marks a
    // behaviour that is not in the shown frame.
    icon->setEnabled(inFrame);
    iconColumn->addWidget(icon);
    // One label per text line. They share one object name so that styleBehaviorRow can find them
    // together with findChildren.
    for (const QString &text : texts) {
        auto *label = new AILabel(frame);
        label->setObjectName(QStringLiteral("childNameLabel"));
        label->setStyleSheet(QStringLiteral("background-color:transparent; font-family: Microsoft YaHei UI;"
                                            "font-size: 12px;color:rgba(0,0,0,%1);")
                                 .arg(inFrame ? QStringLiteral("0.70") : QStringLiteral("0.20")));
        label->resize(67, 20);
        // A minWidth of -1 stands for no wish of the caller and gives 67 pixels; another value is
        // used as it is.
        label->setMinimumWidth(minWidth == -1 ? 67 : minWidth);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        label->setFixedHeight(20);
        label->setFullText(text);
        textColumn->addWidget(label);
    }
    Lumafold::CIconPushButton *remove = siderDeleteButton(frame, kSiderBehaviorDeleteStyle);
    // The button is a child of the frame, so the captured frame still exists whenever the button
    // is clicked.
    connect(remove, &QPushButton::clicked, this, [this, frame]() { emit tagdelete(reinterpret_cast<quintptr>(frame)); });
    buttonColumn->addWidget(remove);
    // The spacer's Minimum policy keeps a column from shrinking below 20 pixels in width.
    for (QVBoxLayout *column : {iconColumn, textColumn, buttonColumn})
        column->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    layout->addLayout(iconColumn);
    layout->addLayout(textColumn);
    layout->addLayout(buttonColumn);
    // The span message is set last and replaces the other one: a behaviour that is both outside
    // the frame and too short shows the span message. With neither condition the tip stays empty
    // and no tooltip appears.
    QString tip;
    if (!inFrame)
        tip = QString::fromUtf8("不在当前帧");
    if (!complete)
        tip = QString::fromUtf8("该行为跨度不足4帧，不满足训练要求");
    frame->setToolTip(tip);
    return frame;
}

// Builds the tag frame and the layout of the whole widget. With an empty name nothing is built and
// m_tagFrame stays null, which is why styleTagRow, hoverTagRow and eventFilter test it first.
void VideoMarkSiderSubctrl::createTagRow(const QString &name, int minWidth)
{
    if (name.isEmpty())
        return;
    if (!m_tagFrame) {
        m_tagFrame = new QFrame(this);
        m_tagFrame->setObjectName(QStringLiteral("blendTagFrame"));
        m_tagFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_tagFrame->setStyleSheet(QStringLiteral("background-color:transparent;"));
        m_tagFrame->installEventFilter(this);
        // A leave missed under a modal dialog still resets the hover look.
        HoverLook::sendMissingLeaves(m_tagFrame);
    }
    m_tagIcon = new QLabel(m_tagFrame);
    m_tagIcon->setFixedSize(24, 24);
    m_tagIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_tagIcon->setStyleSheet(QStringLiteral(
        "background-color:transparent; border-image:url(':/picture/Resources/picture/LabelIcon.png')"));
    m_tagName = new AILabel(m_tagFrame);
    m_tagName->setObjectName(QStringLiteral("tagNameLabel"));
    m_tagName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tagName->setFixedHeight(24);
    // Unlike in createBehaviorRow, -1 sets no minimum width here.
    if (minWidth != -1)
        m_tagName->setMinimumWidth(minWidth);
    m_tagName->setStyleSheet(QStringLiteral("background-color:transparent;color: rgba(0,0,0,0.70);"));
    m_tagName->setFullText(name);
    auto *inner = new QHBoxLayout;
    inner->setSpacing(4);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_tagIcon);
    inner->addWidget(m_tagName, 1);
    m_tagDelete = siderDeleteButton(m_tagFrame, kSiderTagDeleteStyle);
    // Sends the address of this object and not of the tag frame, because that is what setupRow
    // stores in the tag item.
    connect(m_tagDelete, &QPushButton::clicked, this, [this]() { emit tagdelete(reinterpret_cast<quintptr>(this)); });
    auto *tagLayout = new QHBoxLayout(m_tagFrame);
    tagLayout->setSpacing(4);
    tagLayout->setContentsMargins(12, 4, 8, 4);
    // Changing the parent hides a widget in Qt; the setVisible at the end of this method decides
    // whether the arrow shows again. The event filter set in the constructor stays in place.
    m_arrow->setParent(m_tagFrame);
    tagLayout->addWidget(m_arrow);
    tagLayout->addLayout(inner);
    tagLayout->addWidget(m_tagDelete);
    tagLayout->setStretch(2, 1);
    setExpanded(true);
    auto *rows = new QVBoxLayout(this);
    rows->setSpacing(2);
    rows->setContentsMargins(0, 2, 16, 2);
    rows->addWidget(m_tagFrame);
    for (const auto &row : m_rows) {
        auto *line = new QHBoxLayout;
        // The fixed spacer indents a behaviour row by 41 pixels under its tag.
        line->addItem(new QSpacerItem(41, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
        line->addWidget(row.first);
        rows->addLayout(line);
    }
    // A tag without behaviours has nothing to fold, so its arrow is hidden.
    m_arrow->setVisible(!m_rows.isEmpty());
}

// Changes the arrow's picture and the flag only. The behaviour frames themselves are shown or
// hidden in eventFilter, from m_expanded.
void VideoMarkSiderSubctrl::setExpanded(bool expanded)
{
    m_arrow->setStyleSheet(expanded ? QStringLiteral("background-color:transparent;border-image:url(':/GuiPublic/"
                                                     "Common/common_angle_down_sm.svg')")
                                    : QStringLiteral("background-color:transparent;border-image:url(':/GuiPublic/"
                                                     "Common/common_angle_right_sm.svg')"));
    m_expanded = expanded;
}

// The fallback is the answer for a frame that has no entry in the list.
bool VideoMarkSiderSubctrl::flagOf(const QList<QPair<QFrame *, bool>> &flags, QFrame *frame, bool fallback) const
{
    for (const auto &flag : flags) {
        if (flag.first == frame)
            return flag.second;
    }
    return fallback;
}

// -1 means the frame is not a known behaviour row, and eventFilter relies on it, so a behaviour id
// must not be -1 itself.
int VideoMarkSiderSubctrl::idOf(QFrame *frame) const
{
    for (const auto &row : m_rows) {
        if (row.first == frame)
            return row.second;
    }
    return -1;
}

// Selecting makes the tag frame the current row. Deselecting leaves m_currentRow alone: the caller
// sets it to another row or clears it.
void VideoMarkSiderSubctrl::styleTagRow(bool selected)
{
    if (!m_tagFrame)
        return;
    if (selected)
        m_currentRow = m_tagFrame;
    restyle(m_tagFrame, selected ? QStringLiteral("QFrame{background: rgba(53,105,244,0.08); border-radius: 4px;}")
                                 : QStringLiteral("QFrame{background: rgba(255,255,255,0.00); border-radius: 4px;}"));
    if (m_tagName)
        restyle(m_tagName, selected ? QStringLiteral("AILabel{background: transparent; color: #3569F4; "
                                                     "font-weight:500;border-radius: 4px;}")
                                    : QStringLiteral("AILabel{background: transparent; color: rgba(0,0,0,0.70);; "
                                                     "font-weight:400;border-radius: 4px;}"));
}

void VideoMarkSiderSubctrl::hoverTagRow(bool hovered)
{
    // A selected tag row keeps its blue look while the mouse passes over it.
    if (!m_tagFrame || m_currentRow == m_tagFrame)
        return;
    restyle(m_tagFrame, hovered ? QStringLiteral("QFrame{background: rgba(0,0,0,0.04); border-radius: 4px;}")
                                : QStringLiteral("QFrame{background: rgba(255,255,255); border-radius: 4px;}"));
}

// The look depends on two things, selection and presence in the shown frame. Selected and in frame
// gives blue with larger text; selected but out of frame gives a grey background with the text
// still faint. Without entries in the lists a frame counts as out of frame and complete.
void VideoMarkSiderSubctrl::styleBehaviorRow(QFrame *frame, bool selected)
{
    const bool inFrame = flagOf(m_inFrame, frame, false);
    const bool complete = flagOf(m_complete, frame, true);
    if (selected)
        m_currentRow = frame;
    QString frameStyle = QStringLiteral("QFrame{background: transparent; border-radius: 4px;}");
    QString textStyle = inFrame ? QStringLiteral("AILabel{background: transparent; color:rgba(0,0,0,0.70); "
                                                 "font-size: 12px;font-weight:400;border-radius: 4px;}")
                                : QStringLiteral("AILabel{background: transparent; color: rgba(0,0,0,0.20);; "
                                                 "font-size: 12px;font-weight:400;border-radius: 4px;}");
    const char *icon = "Mark.svg";
    if (selected && inFrame) {
        frameStyle = QStringLiteral("QFrame{background: rgba(53,105,244,0.08); border-radius: 4px;}");
        textStyle = QStringLiteral("AILabel{background: transparent; color: #3569F4; font-size: 14px;"
                                   "font-weight:500;border-radius: 4px;}");
        icon = "ContrastMark.svg";
    } else if (selected) {
        frameStyle = QStringLiteral("QFrame{background: rgba(0,0,0,0.04); border-radius: 4px;}");
        icon = "ContrastMark.svg";
    } else if (!inFrame) {
        icon = "ContrastMark.svg";
    }
    restyle(frame, frameStyle);
    for (AILabel *label : frame->findChildren<AILabel *>(QStringLiteral("childNameLabel")))
        restyle(label, textStyle);
    if (complete) {
        if (auto *iconLabel = frame->findChild<QLabel *>(QStringLiteral("childIconLabel")))
            setSiderIconPicture(iconLabel, icon);
    }
}

void VideoMarkSiderSubctrl::hoverBehaviorRow(QFrame *frame, bool hovered)
{
    if (frame == m_currentRow)
        return;
    // The #TagFrame selector reaches the frame alone. A QFrame selector would match the icon label
    // inside as well, because QLabel is a QFrame.
    restyle(frame, hovered ? QStringLiteral("#TagFrame{background: rgba(0,0,0,0.04); border-radius: 4px;}")
                           : QStringLiteral("#TagFrame{background: rgba(255,255,255); border-radius: 4px;}"));
}

// m_currentRow has to be cleared here, since styling rows as unselected does not do it and hover
// looks would stay blocked for the old row.
void VideoMarkSiderSubctrl::clearSelection()
{
    m_currentRow = nullptr;
    styleTagRow(false);
    for (const auto &row : m_rows)
        styleBehaviorRow(row.first, false);
}

void VideoMarkSiderSubctrl::clearHover()
{
    hoverTagRow(false);
    for (const auto &row : m_rows)
        hoverBehaviorRow(row.first, false);
}

// The row leaves m_rows first, so eventFilter ignores events that still reach the frame. The frame
// must not be null. Deletion is deferred because a call that starts from the row's own delete
// button is still inside that button's clicked signal.
void VideoMarkSiderSubctrl::removeBehaviorRow(QFrame *frame)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].first == frame) {
            m_rows.removeAt(i);
            break;
        }
    }
    if (m_currentRow == frame)
        m_currentRow = nullptr;
    frame->deleteLater();
}

// Tells three kinds of watched object apart: the arrow, the tag frame and a behaviour frame.
// Events are observed and not consumed; the result comes from the base class.
bool VideoMarkSiderSubctrl::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_arrow) {
        // A press flips the state. The loop after it applies m_expanded on any event of the arrow,
        // so a setExpanded from elsewhere reaches the rows with the arrow's next event.
        if (type == QEvent::MouseButtonPress)
            setExpanded(!m_expanded);
        for (const auto &row : m_rows)
            row.first->setVisible(m_expanded);
    } else if (m_tagFrame && watched == m_tagFrame) {
        // The tag becomes the current row before the signal goes out, and its behaviour rows then
        // drop their selected look.
        if (type == QEvent::MouseButtonPress) {
            styleTagRow(true);
            emit rootSelect(m_tagId);
            for (const auto &row : m_rows)
                styleBehaviorRow(row.first, false);
        } else if (type == QEvent::Enter) {
            if (m_tagDelete)
                m_tagDelete->show();
            hoverTagRow(true);
            emit rootHover(m_tagId);
        } else if (type == QEvent::Leave) {
            if (m_tagDelete)
                m_tagDelete->hide();
            hoverTagRow(false);
            emit leave();
        }
    } else if (auto *frame = qobject_cast<QFrame *>(watched); frame && idOf(frame) != -1) {
        const int id = idOf(frame);
        auto *remove = frame->findChild<QWidget *>(QStringLiteral("delBtn"));
        if (type == QEvent::MouseButtonPress) {
            // The old selection is undone before the new row is styled: styleBehaviorRow with true
            // comes last and makes this frame the current row, so the later hover handling skips
            // it.
            styleTagRow(false);
            for (const auto &row : m_rows) {
                if (row.first != frame)
                    styleBehaviorRow(row.first, false);
            }
            styleBehaviorRow(frame, true);
            emit select(id, true);
        } else if (type == QEvent::Enter) {
            if (remove)
                remove->show();
            hoverBehaviorRow(frame, true);
            emit hover(id, true);
            // Rows whose leave event was missed lose their hover look here, so that one row at
            // most looks hovered. The selected row is skipped by hoverBehaviorRow.
            for (const auto &row : m_rows) {
                if (row.first != frame)
                    hoverBehaviorRow(row.first, false);
            }
        } else if (type == QEvent::Leave) {
            if (remove)
                remove->hide();
            hoverBehaviorRow(frame, false);
            emit leave();
        }
    }
    return QFrame::eventFilter(watched, event);
}
