/*
 * Shows upload results as a summary line with counts and a four-column table that can be narrowed
 * by upload state. Results enter through setUploadResultList, which keeps the full list in
 * m_allResults and the rows to show in m_shownResults. Ticking a box in the pop-over changes only
 * m_filterState; the confirm button runs applyFilter, which derives the shown rows from the full
 * list and rebuilds the table with setupTable and then fillRows. The state of a video is
 * recognised by words inside its state text, so the same constants steer counting, colouring and
 * filtering.
 */
#include "hub/widgets/CShowUploadFailedStatisticsTableWidget.h"

#include "hub/widgets/WidgetResources.h"
#include "ui_CShowUploadFailedStatisticsTableWidget.h"

#include "CCheckBox.h"
#include "CHeaderView.h"
#include "CItemDataRole.h"
#include "CLinkButton.h"
#include "CPopoverDialog.h"
#include "CTableView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRegExp>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// Zero-based, so this is the third column. The header's filter button and the status item in
// fillRows both depend on it.
constexpr int kResultColumn = 2;
// Indexed by column in setupTable, so the entries must keep the order and number of the header
// labels.
const int kColumnWidths[] = {89, 163, 113, 176};
// The same red as #FA3239 in summaryText (250 = FA, 50 = 32, 57 = 39); change both together.
const QColor kFailedColour(250, 50, 57, 255);

const char *const kFailedText = "失败";
const char *const kSucceededText = "成功";
const char *const kUnknownText = "未知";

}  // namespace

CShowUploadFailedStatisticsTableWidget::CShowUploadFailedStatisticsTableWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CShowUploadFailedStatisticsTableWidget)
{
    initWidgetResources();
    m_ui->setupUi(this);
    setupTable();
}

// Defined here, where the generated Ui class is complete, because QScopedPointer needs the full
// type to delete m_ui.
CShowUploadFailedStatisticsTableWidget::~CShowUploadFailedStatisticsTableWidget() = default;

// The result is rich text: %1 takes the succeeded count and %2 the failed one. summary() returns
// this markup too, not the plain words.
QString CShowUploadFailedStatisticsTableWidget::summaryText(int succeeded, int failed)
{
    return QString::fromUtf8("本次共上传成功 <font color=#000000 weight=500>%1</font> 个视频，失败 "
                             "<font color=#FA3239 weight=500>%2</font> 个视频")
        .arg(succeeded)
        .arg(failed);
}

QString CShowUploadFailedStatisticsTableWidget::summary() const
{
    return m_ui->TextLabel->text();
}

QPushButton *CShowUploadFailedStatisticsTableWidget::filterButton() const
{
    return m_headerView ? m_headerView->GetFliterButton(kResultColumn) : nullptr;
}

// Valid indexes are 0 to 2. FILTER_ALL (3) has no box and gives null, as does every index until
// createPopover has filled the array.
Lumafold::CCheckBox *CShowUploadFailedStatisticsTableWidget::filterCheckBox(int filter) const
{
    return filter >= 0 && filter < 3 ? m_checkBoxes[filter] : nullptr;
}

QPushButton *CShowUploadFailedStatisticsTableWidget::confirmButton() const
{
    return m_confirmButton;
}

QPushButton *CShowUploadFailedStatisticsTableWidget::resetButton() const
{
    return m_resetButton;
}

void CShowUploadFailedStatisticsTableWidget::paintEvent(QPaintEvent *event)
{
    // Let the style sheet's white background show on a plain QWidget subclass.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void CShowUploadFailedStatisticsTableWidget::colourFilterButton()
{
    if (!m_headerView)
        return;
    if (m_filterState == FILTER_ALL)
        m_headerView->resetFliterButtonColor(kResultColumn);
    else
        m_headerView->ChangeFliterButtonColor(kResultColumn);
}

// Runs once from the constructor and again on each filter change. Clearing a QStandardItemModel
// also drops its columns and header labels, so all of the table's set-up is applied anew and rows
// must be filled in afterwards.
void CShowUploadFailedStatisticsTableWidget::setupTable()
{
    if (!m_model)
        m_model = new QStandardItemModel(this);
    else
        m_model->clear();
    Lumafold::CTableView *table = m_ui->TableView;
    table->setModel(m_model);

    // The columns must exist before the resize modes and widths below are set, since both address
    // sections by index.
    m_model->setColumnCount(4);
    m_model->setHorizontalHeaderLabels({tr("序号"), tr("文件名"), tr("上传结果"), tr("详情")});

    m_headerView = table->getHeaderView();
    if (m_headerView) {
        m_headerView->SetFliterButton(kResultColumn);
        QPushButton *button = m_headerView->GetFliterButton(kResultColumn);
        colourFilterButton();
        // The pop-over outlives table rebuilds. Creating it once also keeps the filter button's
        // click from being connected to openPopover several times.
        if (!m_popover && button)
            createPopover(button);
        for (int column = 0; column < 4; ++column)
            m_headerView->setSectionResizeMode(column, QHeaderView::Fixed);
    }
    for (int column = 0; column < 4; ++column)
        table->setColumnWidth(column, kColumnWidths[column]);
    table->showGridLine(true);
    table->setAlternatingRowColors(false);
}

void CShowUploadFailedStatisticsTableWidget::setUploadResultList(const QList<_CheckVideoUploadResult_> &results)
{
    if (!m_model)
        return;
    m_allResults = results;
    m_shownResults = results;

    int succeeded = 0;
    int failed = 0;
    for (const _CheckVideoUploadResult_ &result : results) {
        const QString text = QString::fromStdString(result.stateText);
        // Failure is tested first, so a text holding both words counts as failed. A text with
        // neither word counts nowhere: one success, one failure and one unknown give a summary of
        // 1 and 1 beside three rows.
        if (text.contains(QString::fromUtf8(kFailedText)))
            ++failed;
        else if (text.contains(QString::fromUtf8(kSucceededText)))
            ++succeeded;
    }
    m_ui->TextLabel->setText(summaryText(succeeded, failed));
    fillRows();
}

// Appends to whatever the model holds, in the order of m_shownResults; the filter paths empty the
// model beforehand. The model takes ownership of the items.
void CShowUploadFailedStatisticsTableWidget::fillRows()
{
    for (const _CheckVideoUploadResult_ &result : qAsConst(m_shownResults)) {
        const QString stateText = QString::fromStdString(result.stateText);
        auto *status = new QStandardItem;
        // The state goes into the item's own status roles, not its constructor text as in the
        // other columns. Only failures get a colour.
        status->setData(stateText, Lumafold::StatusTextRole);
        if (stateText.contains(QString::fromUtf8(kFailedText)))
            status->setData(kFailedColour, Lumafold::StatusColorRole);
        m_model->appendRow({new QStandardItem(QString::number(result.index)),
                            new QStandardItem(QString::fromStdString(result.fileName)), status,
                            new QStandardItem(QString::fromStdString(result.message))});
    }
}

QList<_CheckVideoUploadResult_>
CShowUploadFailedStatisticsTableWidget::filterByResult(const QList<_CheckVideoUploadResult_> &results,
                                                       const QString &pattern)
{
    QList<_CheckVideoUploadResult_> kept;
    const QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp);
    for (const _CheckVideoUploadResult_ &result : results) {
        // indexIn searches anywhere in the text, so the pattern 失败 also keeps 上传失败. The pattern is
        // a regular expression, so special characters in it would not match literally.
        if (expression.indexIn(QString::fromStdString(result.stateText)) != -1)
            kept.append(result);
    }
    return kept;
}

void CShowUploadFailedStatisticsTableWidget::createPopover(QPushButton *filterButton)
{
    m_popover = new Lumafold::CPopoverDialog(filterButton, 1);
    m_popover->setWindowFlags(Qt::FramelessWindowHint | Qt::Popup | Qt::NoDropShadowWindowHint);
    m_popover->setPopoverDirection(1);
    m_popover->setFixedSize(133, 149);
    m_popover->setContentMargin(0);

    auto *content = new QWidget(m_popover->GetSetUpUiWidget());
    content->setFixedSize(133, 149);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    auto *boxLayout = new QVBoxLayout;
    boxLayout->setSpacing(12);
    boxLayout->setContentsMargins(12, 12, 12, 12);
    // The position of each label is its filter value, so the order must follow UploadResultFilter:
    // 0 succeeded, 1 failed, 2 unknown.
    const char *const texts[] = {"上传成功", "上传失败", "未知"};
    for (int filter = 0; filter < 3; ++filter) {
        auto *box = new Lumafold::CCheckBox(QString::fromUtf8(texts[filter]), content);
        box->setChecked(m_filterState == filter);
        connect(box, &QCheckBox::clicked, this, [this, filter]() { onCheckBoxClicked(filter); });
        boxLayout->addWidget(box);
        m_checkBoxes[filter] = box;
    }
    contentLayout->addLayout(boxLayout);

    auto *frame = new QFrame(content);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    // The #frame selector keeps the top border on this frame and off the buttons inside it.
    frame->setStyleSheet(QStringLiteral("#frame{border-top:1px solid #e0e0e0} "));
    auto *buttonLayout = new QHBoxLayout(frame);
    buttonLayout->setSpacing(12);
    buttonLayout->setContentsMargins(16, 6, 16, 16);
    m_confirmButton = new Lumafold::CLinkButton(QString::fromUtf8("确定"), frame);
    m_resetButton = new Lumafold::CLinkButton(QString::fromUtf8("重置"), frame);
    for (Lumafold::CLinkButton *button : {m_confirmButton, m_resetButton}) {
        button->setMode(1);
        button->setFixedSize(28, 20);
        buttonLayout->addWidget(button);
    }
    contentLayout->addWidget(frame);
    m_popover->SetContentWnd(content);

    connect(m_confirmButton, &QPushButton::clicked, this, [this]() {
        if (m_popover)
            m_popover->hide();
        applyFilter();
    });
    connect(m_resetButton, &QPushButton::clicked, this, [this]() { resetFilter(true); });
    connect(filterButton, &QPushButton::clicked, this, &CShowUploadFailedStatisticsTableWidget::openPopover);
}

void CShowUploadFailedStatisticsTableWidget::openPopover()
{
    QPushButton *button = filterButton();
    if (!button || !m_popover)
        return;
    const QRect rect = button->rect();
    // The target rectangle is in screen coordinates: only the corner is mapped, while the size
    // stays that of the button.
    m_popover->setTargetRect(QRect(button->mapToGlobal(rect.topLeft()), rect.size()));
    m_popover->show();
    colourFilterButton();
}

// Makes the boxes exclusive yet allows none to be ticked. With failed ticked, a click on succeeded
// sets the filter to 0 and unticks failed; a second click on succeeded gives FILTER_ALL. The boxes
// are wired to clicked, which setChecked does not emit, so unticking the others does not come back
// here.
void CShowUploadFailedStatisticsTableWidget::onCheckBoxClicked(int filter)
{
    Lumafold::CCheckBox *clicked = m_checkBoxes[filter];
    m_filterState = clicked->isChecked() ? filter : FILTER_ALL;
    for (int other = 0; other < 3; ++other) {
        if (other != filter)
            m_checkBoxes[other]->setChecked(false);
    }
}

void CShowUploadFailedStatisticsTableWidget::applyFilter()
{
    if (!m_headerView || !m_model)
        return;
    m_shownResults.clear();
    colourFilterButton();
    switch (m_filterState) {
    case FILTER_SUCCEEDED:
        // Each filter starts from the full list, never from the rows shown before, so switching
        // from failed to succeeded loses nothing.
        m_shownResults = filterByResult(m_allResults, QString::fromUtf8(kSucceededText));
        break;
    case FILTER_FAILED:
        m_shownResults = filterByResult(m_allResults, QString::fromUtf8(kFailedText));
        break;
    case FILTER_UNKNOWN:
        m_shownResults = filterByResult(m_allResults, QString::fromUtf8(kUnknownText));
        break;
    default:
        // No box is ticked: everything is shown again. The flag is false because the confirm
        // button has already hidden the pop-over.
        resetFilter(false);
        return;
    }
    m_model->clear();
    setupTable();
    fillRows();
}

void CShowUploadFailedStatisticsTableWidget::resetFilter(bool hidePopover)
{
    if (hidePopover && m_popover)
        m_popover->hide();
    m_filterState = FILTER_ALL;
    for (Lumafold::CCheckBox *box : m_checkBoxes) {
        if (box)
            box->setChecked(false);
    }
    colourFilterButton();
    m_shownResults = m_allResults;
    if (m_model)
        m_model->clear();
    setupTable();
    fillRows();
}
