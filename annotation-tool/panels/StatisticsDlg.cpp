/*
 * Counts annotated pictures and target boxes, in total and per class, and lists them beside the
 * files they come from. ShowFilesStatistics refills the file list and counts it,
 * ShowChannelStatistics asks the store about one channel, and the count button counts the checked
 * files again. Each of these hides the old message, starts from a fresh StatisticsResult and ends
 * in ShowCountResult, which shows rows or a message and opens the dialog. The check marks are the
 * shared state: they decide which files CountStatistics passes to the store and whether the range
 * fields are visible.
 */
#include "StatisticsDlg.h"

#include "CalibInfoManager.h"
#include "CheckListWidgetItem.h"
#include "StatisticsItem.h"
#include "MarquellResources.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Accepts digits alone, so no sign or blank can be typed. The field may still be left empty, which
// CountStatistics takes as no range given. The validator is a child of the edit and is deleted
// with it.
QLineEdit *digitsEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$"), Qt::CaseSensitive), edit));
    return edit;
}

QLabel *dashLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("------"), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Leaves the background alone unless asked: the callers clear it when an item becomes unchecked,
// not when it becomes checked.
void setItemLook(QListWidgetItem *item, const QColor &text, bool clearBackground)
{
    item->setForeground(text);
    if (clearBackground)
        item->setBackground(Qt::transparent);
}

// The text colours of checked and unchecked files: blue and black on a light
// list; on the tool's dark list (dark grey) those would hardly show, so a
// light blue and a light grey there.
bool darkList(const QListWidget *list)
{
    // Lightness runs from 0 to 255, so 128 splits it in the middle. The palette is read at each
    // call, but an item keeps the colour it was given until it is coloured again.
    return list->palette().color(QPalette::Base).lightness() < 128;
}

QColor checkedText(const QListWidget *list)
{
    return darkList(list) ? QColor(110, 180, 255) : QColor(Qt::blue);
}

QColor uncheckedText(const QListWidget *list)
{
    return darkList(list) ? QColor(170, 170, 170) : QColor(Qt::black);
}

} // namespace

// Without a store the dialog uses the shared CalibInfoManager. Either way the dialog does not
// delete it, so a store passed in must outlive the dialog.
StatisticsDlg::StatisticsDlg(QWidget *parent, CalibInfoManager *store)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
    , m_pStore(store ? store : CalibInfoManager::GetInstance())
{
    InitMarquellResources();
    setObjectName(QStringLiteral("StatisticsDlg"));
    setWindowTitle(QStringLiteral("统计结果显示"));
    resize(576, 537);
    setMinimumSize(340, 320);

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(11, 11, 11, 11);

    m_pListWidget = new QListWidget(this);
    m_pListWidget->setObjectName(QStringLiteral("m_pListWidget"));
    gridLayout->addWidget(m_pListWidget, 0, 0);

    groupBox = new QGroupBox(QStringLiteral("统计标定结果"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setMinimumSize(250, 300);
    QFont boxFont(QStringLiteral("微软雅黑"));
    boxFont.setPointSize(11);
    groupBox->setFont(boxFont);
    gridLayout->addWidget(groupBox, 0, 3);

    auto *verticalLayout_2 = new QVBoxLayout(groupBox);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(6);
    verticalLayout_2->setContentsMargins(11, 11, 11, 11);

    m_pSectionWidget = new QWidget(groupBox);
    m_pSectionWidget->setObjectName(QStringLiteral("m_pSectionWidget"));
    m_pSectionWidget->setAutoFillBackground(true);
    auto *gridLayout_2 = new QGridLayout(m_pSectionWidget);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(6);
    gridLayout_2->setContentsMargins(11, 11, 11, 11);
    auto *idLabel = new QLabel(QStringLiteral("目标框序号:"), m_pSectionWidget);
    idLabel->setObjectName(QStringLiteral("m_pIDLabel"));
    gridLayout_2->addWidget(idLabel, 0, 0);
    m_pMinIDLineEdit = digitsEdit(QStringLiteral("m_pMinIDLineEdit"), m_pSectionWidget);
    m_pMaxIDLineEdit = digitsEdit(QStringLiteral("m_pMaxIDLineEdit"), m_pSectionWidget);
    gridLayout_2->addWidget(m_pMinIDLineEdit, 2, 0);
    gridLayout_2->addWidget(dashLabel(QStringLiteral("label_7"), m_pSectionWidget), 2, 1);
    gridLayout_2->addWidget(m_pMaxIDLineEdit, 2, 2);
    auto *frameLabel = new QLabel(QStringLiteral("图片数量:"), m_pSectionWidget);
    frameLabel->setObjectName(QStringLiteral("m_pFrameLabel"));
    gridLayout_2->addWidget(frameLabel, 3, 0);
    m_pMinFrameLineEdit = digitsEdit(QStringLiteral("m_pMinFrameLineEdit"), m_pSectionWidget);
    m_pMaxFrameLineEdit = digitsEdit(QStringLiteral("m_pMaxFrameLineEdit"), m_pSectionWidget);
    gridLayout_2->addWidget(m_pMinFrameLineEdit, 4, 0);
    gridLayout_2->addWidget(dashLabel(QStringLiteral("label_8"), m_pSectionWidget), 4, 1);
    gridLayout_2->addWidget(m_pMaxFrameLineEdit, 4, 2);
    verticalLayout_2->addWidget(m_pSectionWidget);

    lbl_WarningMsg = new QLabel(QStringLiteral("( 显示提示信息 )"), groupBox);
    lbl_WarningMsg->setObjectName(QStringLiteral("lbl_WarningMsg"));
    // The label has already inherited the group box's 11 point font through its parent. Changing
    // the size on a copy of that font keeps the family and makes the message smaller than the text
    // around it.
    QFont warningFont = lbl_WarningMsg->font();
    warningFont.setPointSize(9);
    lbl_WarningMsg->setFont(warningFont);
    verticalLayout_2->addWidget(lbl_WarningMsg);

    scrollArea = new QScrollArea(groupBox);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    // Made without a parent because setWidget below hands it to the scroll area. Its layout has to
    // be in place before that call, otherwise Qt does not show the contents.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    verticalLayout_3 = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(6);
    verticalLayout_3->setContentsMargins(11, 11, 11, 11);
    // Keeps a short result at the top; without it the rows would be spread over the whole height.
    verticalLayout_3->setAlignment(Qt::AlignTop);
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout_2->addWidget(scrollArea);

    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setMinimumHeight(30);
    widget->setAutoFillBackground(true);
    auto *horizontalLayout_4 = new QHBoxLayout(widget);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(6);
    horizontalLayout_4->setContentsMargins(11, 11, 11, 11);
    m_pBtnSelectAll = new QPushButton(QStringLiteral("全选"), widget);
    m_pBtnSelectAll->setObjectName(QStringLiteral("m_pBtnSelectAll"));
    m_pBtnSelectAll->setMaximumWidth(75);
    m_pBtnSelectInvert = new QPushButton(QStringLiteral("反选"), widget);
    m_pBtnSelectInvert->setObjectName(QStringLiteral("m_pBtnSelectInvert"));
    m_pBtnSelectInvert->setMaximumWidth(75);
    horizontalLayout_4->addWidget(m_pBtnSelectAll);
    horizontalLayout_4->addWidget(m_pBtnSelectInvert);
    gridLayout->addWidget(widget, 1, 0);

    auto *countWidget = new QWidget(this);
    countWidget->setObjectName(QStringLiteral("m_pCountWidget"));
    auto *gridLayout_3 = new QGridLayout(countWidget);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setSpacing(6);
    gridLayout_3->setContentsMargins(11, 11, 11, 11);
    gridLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_pBtnCount = new QPushButton(QStringLiteral("统计"), countWidget);
    m_pBtnCount->setObjectName(QStringLiteral("m_pBtnCount"));
    gridLayout_3->addWidget(m_pBtnCount, 0, 1);
    gridLayout->addWidget(countWidget, 1, 3);

    // These connections are matched by text at run time. Renaming a slot or changing its
    // parameters without changing the string here still compiles, but the button then does
    // nothing.
    connect(m_pBtnCount, SIGNAL(clicked()), this, SLOT(On_BtnCountClicked()));
    connect(m_pBtnSelectAll, SIGNAL(clicked()), this, SLOT(On_BtnSelectAllClicked()));
    connect(m_pBtnSelectInvert, SIGNAL(clicked()), this, SLOT(On_BtnSelectInvertClicked()));
    connect(m_pListWidget, SIGNAL(itemClicked(QListWidgetItem *)), this,
            SLOT(On_ListWidgetItemClicked(QListWidgetItem *)));
}

// Widgets are freed through their Qt parents, including the result rows waiting for reuse, which
// stay children of scrollAreaWidgetContents.
StatisticsDlg::~StatisticsDlg() = default;

// FillFileList checks each file, so the first count covers the whole list. Typed ranges are
// ignored here because the fields may still hold those of a file shown earlier.
void StatisticsDlg::ShowFilesStatistics(QStringList filePaths)
{
    lbl_WarningMsg->hide();
    m_listFilePaths = filePaths;
    FillFileList();
    StatisticsResult info;
    ShowCountResult(CountStatistics(info, false), info);
}

// The file list, its marks and the range fields stay as they were. A later click on the count
// button therefore counts the checked files of the list, not this channel.
void StatisticsDlg::ShowChannelStatistics(QString filePath, int channelID)
{
    lbl_WarningMsg->hide();
    StatisticsResult info;
    ShowCountResult(m_pStore->GetChannelStatistics(filePath, channelID, info), info);
}

void StatisticsDlg::On_BtnCountClicked()
{
    lbl_WarningMsg->hide();
    StatisticsResult info;
    ShowCountResult(CountStatistics(info, true), info);
}

void StatisticsDlg::ShowCountResult(bool counted, const StatisticsResult &info)
{
    if (counted) {
        ShowStatisticsResult(info);
    } else {
        // The rows of the earlier count stay under the message.
        lbl_WarningMsg->setText(QStringLiteral("未找到统计目标"));
        lbl_WarningMsg->show();
    }
    // Reached after a failed count too, so the message is seen even when the dialog was closed.
    show();
}

void StatisticsDlg::FillFileList()
{
    // Deletes the old items as well, so no pointer to one may be kept across a refill.
    m_pListWidget->clear();
    for (const QString &path : qAsConst(m_listFilePaths)) {
        auto *item = new CheckListWidgetItem(QIcon(QStringLiteral(":/Velistra/Resources/UnChecked.png")),
                                             QFileInfo(path).fileName());
        m_pListWidget->addItem(item);
        item->SetChecked(true);
        item->setForeground(checkedText(m_pListWidget));
    }
    // With each item just checked, the number of items equals the number of checked ones, which is
    // what UpdateSectionVisibility tests later.
    m_pSectionWidget->setVisible(m_pListWidget->count() == 1);
}

// Items hold just the file name, so the full paths are found again by comparing names with
// m_listFilePaths. The result follows the order of that list, and is empty when nothing is
// checked.
QStringList StatisticsDlg::GetCheckedFiles()
{
    QStringList checkedNames;
    for (int i = 0; i < m_pListWidget->count(); ++i) {
        // The cast holds because FillFileList adds nothing but CheckListWidgetItem objects. An
        // item of another class in this list would break it here and in the slots below.
        auto *item = static_cast<CheckListWidgetItem *>(m_pListWidget->item(i));
        if (item->IsChecked())
            checkedNames.append(item->text());
    }
    QStringList paths;
    for (const QString &path : qAsConst(m_listFilePaths)) {
        if (checkedNames.contains(QFileInfo(path).fileName(), Qt::CaseSensitive))
            paths.append(path);
    }
    return paths;
}

// ID and picture ranges apply to a single file. With none or several checked, the fields are
// hidden and the store gets the paths without ranges; with one, info must carry its ranges before
// GetFileStatistics is called. Returns false when the store finds no range or reports a failed
// count.
bool StatisticsDlg::CountStatistics(StatisticsResult &info, bool useTypedRanges)
{
    CalibInfoManager *store = m_pStore;
    const QStringList paths = GetCheckedFiles();
    if (paths.size() != 1) {
        m_pSectionWidget->hide();
        return store->GetFilesStatistics(paths, info);
    }
    m_pSectionWidget->show();
    const QString path = paths.first();
    // The four fields count as typed only together. With IDs 5 to 20 and pictures 1 to 100, info
    // gets 5, 20, 1 and 100; if the last field is empty, the other three are dropped too and
    // replaced by the file's own range.
    const bool typed = useTypedRanges && !m_pMinIDLineEdit->text().isEmpty() && !m_pMaxIDLineEdit->text().isEmpty()
                       && !m_pMinFrameLineEdit->text().isEmpty() && !m_pMaxFrameLineEdit->text().isEmpty();
    if (typed) {
        info.IDBegin = m_pMinIDLineEdit->text().toInt();
        info.IDEnd = m_pMaxIDLineEdit->text().toInt();
        info.FrameBegin = m_pMinFrameLineEdit->text().toInt();
        info.FrameEnd = m_pMaxFrameLineEdit->text().toInt();
    } else {
        // On failure the fields keep their old text. On success the range is written into them, so
        // the user sees what was counted and can narrow it before the next click.
        if (!store->GetStatisticsRange(path, info))
            return false;
        m_pMinIDLineEdit->setText(QString::number(info.IDBegin));
        m_pMaxIDLineEdit->setText(QString::number(info.IDEnd));
        m_pMinFrameLineEdit->setText(QString::number(info.FrameBegin));
        m_pMaxFrameLineEdit->setText(QString::number(info.FrameEnd));
    }
    return store->GetFileStatistics(path, info);
}

// Reuses row widgets between results: the shown rows go back to the free list first, and new ones
// are made only when that list runs out. After a result with two classes (5 rows), one with a
// single class takes 4 of them and leaves 1 hidden for later.
void StatisticsDlg::ShowStatisticsResult(const StatisticsResult &info)
{
    for (StatisticsItem *item : qAsConst(m_listShownItems)) {
        verticalLayout_3->removeWidget(item);
        item->hide();
        m_listFreeItems.append(item);
    }
    m_listShownItems.clear();

    auto classAt = info.Classes.constBegin();
    // Two rows of totals and an empty one come before the classes. With 2 classes that makes 5
    // rows, and rows 4 and 5 are the classes.
    const int rows = info.Classes.size() + 3;
    for (int i = 1; i <= rows; ++i) {
        StatisticsItem *item = m_listFreeItems.isEmpty() ? new StatisticsItem(scrollAreaWidgetContents)
                                                         : m_listFreeItems.takeFirst();
        if (i == 1 || i == 2) {
            item->m_pClassLabel->setText(i == 1 ? QStringLiteral("标定总图片数:") : QStringLiteral("标定总目标框数:"));
            item->m_pValueLabel1->setText(QString::number(i == 1 ? info.FrameCount : info.TargetCount));
            // A reused row may have shown a class before, so its second value must be hidden here,
            // and the class branch has to show it again.
            item->m_pValueLabel2->hide();
        } else if (i == 3) {
            item->m_pClassLabel->clear();
            item->m_pValueLabel1->clear();
            item->m_pValueLabel2->clear();
        } else {
            item->m_pClassLabel->setText(classAt.key() + QLatin1Char(':'));
            item->m_pValueLabel1->setText(QStringLiteral("T:") + QString::number(classAt.value().TargetCount));
            item->m_pValueLabel2->setText(QStringLiteral("F:") + QString::number(classAt.value().Frames.size()));
            item->m_pValueLabel2->show();
            // Moves on only in class rows. These number exactly info.Classes.size(), so the
            // iterator is not read past the last class.
            ++classAt;
        }
        verticalLayout_3->addWidget(item);
        // Needed for both kinds of row: a reused one was hidden above, and a new child of a
        // visible parent stays hidden until shown.
        item->show();
        m_listShownItems.append(item);
    }
}

// Shows the range fields when exactly one file is checked, the same case in which CountStatistics
// uses them. Has to be called after the marks have changed.
void StatisticsDlg::UpdateSectionVisibility()
{
    int checked = 0;
    for (int i = 0; i < m_pListWidget->count(); ++i)
        checked += static_cast<CheckListWidgetItem *>(m_pListWidget->item(i))->IsChecked() ? 1 : 0;
    m_pSectionWidget->setVisible(checked == 1);
}

void StatisticsDlg::On_BtnSelectAllClicked()
{
    for (int i = 0; i < m_pListWidget->count(); ++i) {
        auto *item = static_cast<CheckListWidgetItem *>(m_pListWidget->item(i));
        item->SetChecked(true);
        setItemLook(item, checkedText(m_pListWidget), false);
    }
    UpdateSectionVisibility();
}

// The look is chosen after the mark is flipped, so it follows the new state. Inverting 3 files of
// which 2 are checked leaves 1 checked, and the range fields appear.
void StatisticsDlg::On_BtnSelectInvertClicked()
{
    for (int i = 0; i < m_pListWidget->count(); ++i) {
        auto *item = static_cast<CheckListWidgetItem *>(m_pListWidget->item(i));
        item->SetChecked(!item->IsChecked());
        if (item->IsChecked())
            setItemLook(item, checkedText(m_pListWidget), false);
        else
            setItemLook(item, uncheckedText(m_pListWidget), true);
    }
    UpdateSectionVisibility();
}

void StatisticsDlg::On_ListWidgetItemClicked(QListWidgetItem *pItem)
{
    if (!pItem)
        return;
    auto *item = static_cast<CheckListWidgetItem *>(pItem);
    // Tests the old mark, so each branch sets the look of the opposite state. A click changes the
    // mark and the fields' visibility but counts nothing; the rows stay until the count button is
    // pressed.
    if (item->IsChecked()) {
        setItemLook(item, uncheckedText(m_pListWidget), true);
        item->SetChecked(false);
    } else {
        setItemLook(item, checkedText(m_pListWidget), false);
        item->SetChecked(true);
    }
    UpdateSectionVisibility();
}
