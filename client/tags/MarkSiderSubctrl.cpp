#include "tags/MarkSiderSubctrl.h"
#include "tags/TagResources.h"

#include "hub/widgets/AILabel.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "LumafoldGlobal.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace {


void applyStyle(QWidget *widget, const QString &styleSheet)
{
    widget->setStyleSheet(styleSheet);
    widget->style()->polish(widget);
}

} // namespace

MarkSiderSubctrl::MarkSiderSubctrl(QWidget *parent)
    : QFrame(parent)
{
    initTagResources();
    setObjectName(QStringLiteral("MarkSiderSubctrl"));
    installEventFilter(this);
    m_flexibleLabel = new Lumafold::CLabel(this);
    m_flexibleLabel->setObjectName(QStringLiteral("m_flexibleLabel"));
    m_flexibleLabel->installEventFilter(this);
    m_flexibleLabel->setStyleSheet(QStringLiteral("background-color:transparent;"));
    m_flexibleLabel->setFixedSize(16, 16);
    setExpandState(true);
}

bool MarkSiderSubctrl::isCtrlHeld()
{
    return QGuiApplication::keyboardModifiers() == Qt::ControlModifier;
}

QList<QFrame *> MarkSiderSubctrl::childRows() const
{
    QList<QFrame *> rows;
    for (const auto &entry : m_childRows)
        rows << entry.first;
    return rows;
}

void MarkSiderSubctrl::initSubctrl(const QModelIndex &index, QStandardItemModel *model, int minWidth)
{
    if (!index.isValid() || !model)
        return;
    const QString title = index.data(Qt::DisplayRole).toString();
    m_groupIds.clear();
    const QVariant ids = index.data(SideBarRoles::SideBarIdRole);
    if (ids.canConvert<QList<int>>())
        m_groupIds = ids.value<QList<int>>();
    const QString confidence = index.data(SideBarRoles::SideBarConfidenceRole).toString();

    m_childRows.clear();
    for (int r = 0; r < model->rowCount(index); ++r) {
        const QModelIndex child = model->index(r, 0, index);
        if (!child.isValid() || !child.data(SideBarRoles::SideBarLinesRole).isValid())
            continue;
        QFrame *row = makeChildRow(child.data(SideBarRoles::SideBarLinesRole).toStringList(), confidence, minWidth);
        const QVariant id = child.data(SideBarRoles::SideBarIdRole);
        bool isInt = false;
        const int childId = id.toInt(&isInt);
        if (!row)
            continue;
        if (!isInt) {
            delete row;
            continue;
        }
        model->setData(child, QVariant::fromValue(row), SideBarRoles::SideBarWidgetRole);
        m_childRows.append(qMakePair(row, childId));
    }
    makeHeader(title, confidence, minWidth);
    model->setData(index, QVariant::fromValue(this), SideBarRoles::SideBarWidgetRole);
}

QWidget *MarkSiderSubctrl::makeDeleteButton(QWidget *parent, QObject *owner, const QString &styleSheet)
{
    auto *button = new Lumafold::CIconPushButton(parent);
    button->setObjectName(QStringLiteral("delBtn"));
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(24, 24));
    button->SetNormalIcon(kTagPictureDir + QStringLiteral("ico_trash_B_nor.png"));
    button->SetHoverIcon(kTagPictureDir + QStringLiteral("ico_trash_B_hov.png"));
    button->SetPressedIcon(kTagPictureDir + QStringLiteral("ico_trash_B_hov.png"));
    button->setStyleSheet(styleSheet);
    button->hide();
    connect(button, &QPushButton::clicked, this,
            [this, owner] { emit tagdelete(reinterpret_cast<quintptr>(owner)); });
    return button;
}

void MarkSiderSubctrl::setRowIcon(QLabel *icon, const QString &file)
{
    icon->setPixmap(Lumafold::GetSvgImageByDPR(kTagPictureDir + file, QSize(24, 24), devicePixelRatioF()));
}

QFrame *MarkSiderSubctrl::makeChildRow(const QStringList &lines, const QString &confidence, int minWidth)
{
    if (lines.isEmpty())
        return nullptr;
    auto *row = new QFrame(this);
    row->setObjectName(QStringLiteral("TagFrame"));
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->setStyleSheet(QStringLiteral("background-color:transparent;"));
    row->installEventFilter(this);

    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(4);
    layout->setContentsMargins(12, 4, 4, 8);

    auto *iconColumn = new QVBoxLayout();
    iconColumn->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("childIconLabel"));
    icon->setFixedSize(24, 24);
    icon->setStyleSheet(QStringLiteral("background-color:transparent;"));
    setRowIcon(icon, dark() ? QStringLiteral("Mark_f.svg") : QStringLiteral("Mark.svg"));
    iconColumn->addWidget(icon);
    iconColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(iconColumn);

    auto *linesRow = new QHBoxLayout();
    linesRow->setContentsMargins(0, 0, 0, 0);
    auto *linesColumn = new QVBoxLayout();
    linesColumn->setContentsMargins(0, 0, 0, 0);
    const QString lineStyle = dark()
        ? QStringLiteral("background-color:transparent; font-family: Microsoft YaHei UI;font-size: 12px;color:rgba(255,255,255,0.70);")
        : QStringLiteral("background-color:transparent; font-family: Microsoft YaHei UI;font-size: 12px;color:rgba(0,0,0,0.70);");
    for (const QString &line : lines) {
        auto *label = new AILabel(row);
        label->setObjectName(QStringLiteral("childNameLabel"));
        label->setStyleSheet(lineStyle);
        label->resize(67, 20);
        label->setMinimumWidth(minWidth == -1 ? 67 : minWidth);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        label->setFixedHeight(20);
        label->setShowToolTip(true);
        label->elideText(line);
        if (confidence.isEmpty()) {
            linesColumn->addWidget(label);
        } else {
            auto *entry = new QHBoxLayout();
            entry->setContentsMargins(0, 0, 0, 0);
            entry->addWidget(label);
            auto *confidenceLabel = new AILabel(row);
            confidenceLabel->setObjectName(QStringLiteral("childconfidenceLabelLabel"));
            confidenceLabel->setStyleSheet(QStringLiteral(
                "AILabel{padding-left:20px;background: transparent; color:rgba(0,0,0,0.70); font-size: 12px;"
                "font-weight:400;border-radius: 4px;}"));
            confidenceLabel->setFixedSize(65, 20);
            confidenceLabel->setShowToolTip(true);
            confidenceLabel->elideText(confidence);
            entry->addWidget(confidenceLabel);
            linesColumn->addLayout(entry);
        }
    }
    linesRow->addLayout(linesColumn);
    linesRow->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(linesRow);

    auto *deleteColumn = new QVBoxLayout();
    deleteColumn->setContentsMargins(0, 0, 0, 0);
    deleteColumn->addWidget(makeDeleteButton(row, row, QStringLiteral(
        "Lumafold--CIconPushButton#delBtn,Lumafold--CIconPushButton#delBtn:hover,"
        "Lumafold--CIconPushButton#delBtn:press{background-color:transparent;};")));
    deleteColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(deleteColumn);
    return row;
}

void MarkSiderSubctrl::makeHeader(const QString &title, const QString &confidence, int minWidth)
{
    if (title.isEmpty())
        return;
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 2, 16, 2);

    m_headerFrame = new QFrame(this);
    m_headerFrame->setObjectName(QStringLiteral("blendTagFrame"));
    m_headerFrame->installEventFilter(this);
    m_headerFrame->setStyleSheet(QStringLiteral("background-color:transparent;"));
    m_headerFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_headerFrame);

    auto *headerLayout = new QHBoxLayout(m_headerFrame);
    headerLayout->setSpacing(4);
    headerLayout->setContentsMargins(12, 4, 8, 4);
    m_flexibleLabel->setParent(m_headerFrame);
    headerLayout->addWidget(m_flexibleLabel);

    auto *inner = new QHBoxLayout();
    inner->setSpacing(4);
    inner->setContentsMargins(0, 0, 0, 0);
    m_tagIcon = new QLabel(m_headerFrame);
    m_tagIcon->setFixedSize(24, 24);
    m_tagIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_tagIcon->setStyleSheet(QStringLiteral(
        "background-color:transparent; border-image:url(':/picture/Resources/picture/LabelIcon.png')"));
    inner->addWidget(m_tagIcon);

    m_titleLabel = new AILabel(m_headerFrame);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_titleLabel->setFixedHeight(24);
    if (minWidth != -1)
        m_titleLabel->setMinimumWidth(minWidth);
    m_titleLabel->setShowToolTip(true);
    m_titleLabel->setStyleSheet(dark() ? QStringLiteral("background-color:transparent;color: rgba(255,255,255,0.70);")
                                       : QStringLiteral("background-color:transparent;color: rgba(0,0,0,0.70);"));
    m_titleLabel->elideText(title);
    inner->addWidget(m_titleLabel, 1);

    if (m_childRows.isEmpty() && !confidence.isEmpty()) {
        m_headerConfidence = new AILabel(m_headerFrame);
        m_headerConfidence->setShowToolTip(true);
        m_headerConfidence->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_headerConfidence->setFixedSize(65, 24);
        m_headerConfidence->setStyleSheet(
            QStringLiteral("padding-left:20px;background-color:transparent;color: rgba(0,0,0,0.70);"));
        m_headerConfidence->elideText(confidence);
        inner->addWidget(m_headerConfidence);
    }
    headerLayout->addLayout(inner, 1);
    headerLayout->addWidget(makeDeleteButton(m_headerFrame, this, QStringLiteral(
        "Lumafold--CIconPushButton#delBtn,\nLumafold--CIconPushButton#delBtn:hover,\n"
        "Lumafold--CIconPushButton#delBtn:press\n{background-color:transparent;};")));

    setExpandState(true);
    if (m_childRows.isEmpty()) {
        m_flexibleLabel->hide();
        return;
    }
    for (const auto &entry : m_childRows) {
        auto *rowLayout = new QHBoxLayout();
        rowLayout->addItem(new QSpacerItem(41, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
        rowLayout->addWidget(entry.first);
        layout->addLayout(rowLayout);
    }
    m_flexibleLabel->show();
}

void MarkSiderSubctrl::setExpandState(bool expanded)
{
    const QString name = expanded ? QStringLiteral("common_angle_down_sm") : QStringLiteral("common_angle_right_sm");
    applyStyle(m_flexibleLabel, QStringLiteral("background-color:transparent;border-image:url(':/GuiPublic/Common/%1%2.svg')")
                                    .arg(name, dark() ? QStringLiteral("_f") : QString()));
    m_expanded = expanded;
}

void MarkSiderSubctrl::clearSelectState()
{
    m_currentSelected = nullptr;
    setRootSelectStyle(false);
    for (const auto &entry : m_childRows)
        setChildSelectStyle(entry.first, false);
}

void MarkSiderSubctrl::clearHoverState()
{
    setRootHoverStyle(false);
    for (const auto &entry : m_childRows)
        setChildHoverStyle(entry.first, false);
}

void MarkSiderSubctrl::setRootSelectStyle(bool selected)
{
    if (!m_headerFrame || !m_titleLabel)
        return;
    QString frame, title, confidence;
    if (selected) {
        frame = QStringLiteral("QFrame{background: rgba(53,105,244,0.08); border-radius: 4px;}");
        title = QStringLiteral("AILabel{background: transparent; color: #3569F4; font-weight:500;border-radius: 4px;}");
        confidence = QStringLiteral(
            "AILabel{padding-left:20px; background: transparent; color: #3569F4; font-weight:500;border-radius: 4px;}");
    } else {
        const QString colour = dark() ? QStringLiteral("rgba(255,255,255,0.70)") : QStringLiteral("rgba(0,0,0,0.70);");
        frame = QStringLiteral("QFrame{background: rgba(255,255,255,0.00); border-radius: 4px;}");
        title = QStringLiteral("AILabel{background: transparent; color: %1; font-weight:400;border-radius: 4px;}").arg(colour);
        confidence = QStringLiteral(
            "AILabel{padding-left:20px; background: transparent; color: %1; font-weight:400;border-radius: 4px;}").arg(colour);
    }
    applyStyle(m_headerFrame, frame);
    applyStyle(m_titleLabel, title);
    m_titleLabel->elideText(m_titleLabel->fullText());
    if (m_headerConfidence)
        applyStyle(m_headerConfidence, confidence);
    if (selected)
        m_currentSelected = m_headerFrame;
}

void MarkSiderSubctrl::setChildSelectStyle(QWidget *row, bool selected)
{
    if (!row)
        return;
    auto *icon = row->findChild<QLabel *>(QStringLiteral("childIconLabel"));
    const QList<AILabel *> names = row->findChildren<AILabel *>(QStringLiteral("childNameLabel"));
    const QList<AILabel *> confidences = row->findChildren<AILabel *>(QStringLiteral("childconfidenceLabelLabel"));
    const QString colour = selected ? QStringLiteral("#3569F4")
                                    : (dark() ? QStringLiteral("rgba(255,255,255,0.70)") : QStringLiteral("rgba(0,0,0,0.70)"));
    const QString font = selected ? QStringLiteral("font-size: 14px;font-weight:500;")
                                  : QStringLiteral("font-size: 12px;font-weight:400;");
    const QString separator = selected ? QStringLiteral(" ") : QString();
    if (icon && !names.isEmpty()) {
        setRowIcon(icon, selected ? QStringLiteral("ContrastMark.svg")
                                  : (dark() ? QStringLiteral("Mark_f.svg") : QStringLiteral("Mark.svg")));
        for (AILabel *name : names) {
            applyStyle(name, QStringLiteral("AILabel{background: transparent; color:%1%2; %3border-radius: 4px;}")
                                 .arg(separator, colour, font));
            name->elideText(name->fullText());
        }
        applyStyle(row, selected ? QStringLiteral("QFrame{background: rgba(53,105,244,0.08); border-radius: 4px;}")
                                 : QStringLiteral("QFrame{background: transparent; border-radius: 4px;}"));
    }
    for (AILabel *confidence : confidences) {
        applyStyle(confidence, QStringLiteral("AILabel{padding-left:20px;background: transparent; color:%1%2; %3border-radius: 4px;}")
                                   .arg(separator, colour, font));
        confidence->elideText(confidence->fullText());
    }
    if (selected)
        m_currentSelected = row;
}

void MarkSiderSubctrl::setRootHoverStyle(bool hovered)
{
    if (!m_headerFrame || m_currentSelected == m_headerFrame)
        return;
    QString style;
    if (hovered)
        style = dark() ? QStringLiteral("QFrame{background: rgba(255,255,255,0.04); border-radius: 4px;}")
                       : QStringLiteral("QFrame{background: rgba(0,0,0,0.04); border-radius: 4px;}");
    else // Both styles end a hover transparent: Qt rejects a three-value rgba().
        style = QStringLiteral("QFrame{background: transparent; border-radius: 4px;}");
    applyStyle(m_headerFrame, style);
}

void MarkSiderSubctrl::setChildHoverStyle(QWidget *row, bool hovered)
{
    if (!row || m_currentSelected == row)
        return;
    QString style;
    if (hovered)
        style = dark() ? QStringLiteral("#TagFrame{background: rgba(255,255,255,0.04); border-radius: 4px;}")
                       : QStringLiteral("#TagFrame{background: rgba(0,0,0,0.04); border-radius: 4px;}");
    else
        style = QStringLiteral("#TagFrame{background: transparent; border-radius: 4px;}");
    applyStyle(row, style);
}

void MarkSiderSubctrl::setDeleteBtnVisible(QObject *owner, bool show)
{
    if (!owner || m_tagDeleteDisabled)
        return;
    if (auto *button = owner->findChild<QWidget *>(QStringLiteral("delBtn")))
        button->setVisible(show);
}

void MarkSiderSubctrl::removeChildRow(QObject *row, int id)
{
    for (int i = m_childRows.size() - 1; i >= 0; --i) {
        if (m_childRows.at(i).second == id)
            m_childRows.removeAt(i);
    }
    if (m_currentSelected == row)
        m_currentSelected = nullptr;
    if (row)
        row->deleteLater();
}

bool MarkSiderSubctrl::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::Enter && type != QEvent::Leave)
        return QFrame::eventFilter(watched, event);

    if (watched == m_headerFrame && m_headerFrame) {
        if (type == QEvent::MouseButtonPress) {
            setRootSelectStyle(true);
            emit rootSelect(m_groupIds);
            for (const auto &entry : m_childRows)
                setChildSelectStyle(entry.first, false);
        } else if (type == QEvent::Enter) {
            setDeleteBtnVisible(m_headerFrame, true);
            setRootHoverStyle(true);
            emit rootHover(m_groupIds);
        } else {
            setDeleteBtnVisible(m_headerFrame, false);
            setRootHoverStyle(false);
            emit leave();
        }
    }

    for (const auto &entry : m_childRows) {
        QFrame *row = entry.first;
        if (type == QEvent::MouseButtonPress) {
            if (watched != row)
                continue;
            setRootSelectStyle(false);
            setChildSelectStyle(row, true);
            emit select(entry.second, true);
            if (!isCtrlHeld()) {
                for (const auto &other : m_childRows) {
                    if (other.first != row)
                        setChildSelectStyle(other.first, false);
                }
            }
            break;
        }
        if (type == QEvent::Enter) {
            if (watched == row) {
                setDeleteBtnVisible(row, true);
                setChildHoverStyle(row, true);
                emit hover(entry.second, true);
            } else {
                setChildHoverStyle(row, false);
            }
        } else if (watched == row) {
            setDeleteBtnVisible(row, false);
            setChildHoverStyle(row, false);
            emit leave();
        }
    }

    if (watched == m_flexibleLabel) {
        if (type == QEvent::MouseButtonPress)
            setExpandState(!m_expanded);
        for (const auto &entry : m_childRows)
            entry.first->setVisible(m_expanded);
    }
    return QFrame::eventFilter(watched, event);
}
