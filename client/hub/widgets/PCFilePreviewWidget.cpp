/*
 * Joins a model, a view and a delegate into a strip of numbered thumbnails with two arrow buttons.
 * A row carries its number and flags, and the delegate finds path and picture under that number,
 * so rows and paths have to be filled in step; the rows of a long list should exist before
 * setImagesMap() asks for the visible pictures. Scrolling, resizing and the delegate's request
 * lead to loadVisibleRange(), which works out the numbers in view from the scroll bar. Setters
 * called from another thread queue themselves to the widget's thread.
 */
#include "hub/widgets/PCFilePreviewWidget.h"

#include "hub/widgets/PCFilePreviewDelegate.h"
#include "hub/widgets/PCFilePreviewView.h"
#include "hub/widgets/WidgetResources.h"
#include "hub/widgets/videoEmptyFrame.h"
#include "ui_PCFilePreviewWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QThread>

#include <cmath>

namespace ShareWidget {

namespace {
const char kAlarmTip[] = "当前帧存在已结束但跨度不足4帧的行为";
const char kLeftIcon[] = ":/picture/Resources/picture/ico_arrow_LG_Left.png";
const char kRightIcon[] = ":/picture/Resources/picture/ico_arrow_LG_right.png";
const char kDarkLeftIcon[] = ":/picture/Resources/picture/ico_arrow_W_LG_left.png";
const char kDarkRightIcon[] = ":/picture/Resources/picture/ico_arrow_W_LG_right.png";
} // namespace

// Returns false on the widget's own thread, where the caller goes on with its work. Elsewhere it
// posts f to that thread and returns true, and the caller must return at once; f calls the same
// method again, which then runs through. f has to capture by value, because the caller's arguments
// may be gone when it runs.
template <typename F>
bool PCFilePreviewWidget::queuedFromOtherThread(F &&f)
{
    if (QThread::currentThread() == thread())
        return false;
    QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
    return true;
}

PCFilePreviewWidget::PCFilePreviewWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::PCFilePreviewWidget)
{
    initWidgetResources();
    m_ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);

    m_view = new PCFilePreviewView(m_ui->fileViewFrame);
    m_view->setObjectName(QStringLiteral("PCFilePreviewView"));
    m_ui->fileViewLayout->addWidget(m_view);
    m_delegate = new PCFilePreviewDelegate(this);
    m_model = new QStandardItemModel(this);
    m_view->setModel(m_model);
    m_view->setListDelegate(m_delegate);
    m_emptyFrame = new videoEmptyFrame(this);
    m_emptyFrame->hide();

    // A click reported with a bare index is ignored for number 0; the overload with the extra int
    // reports it as well.
    connect(m_view, QOverload<QModelIndex>::of(&NormalList::signalClicked), this,
            [this](const QModelIndex &index) { onItemClicked(index, false); });
    connect(m_view, QOverload<QModelIndex, int>::of(&NormalList::signalClicked), this,
            [this](const QModelIndex &index, int) { onItemClicked(index, true); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &PCFilePreviewWidget::onScrollBarValueChanged);
    connect(m_delegate, &PCFilePreviewDelegate::signalUpdateMoive, m_view, &PCFilePreviewView::onUpdateMoive);
    connect(m_delegate, &PCFilePreviewDelegate::signalLoadNeedPicture, this, &PCFilePreviewWidget::onLoadNeedPicture);
    connect(m_ui->prevBtn, &QPushButton::clicked, this, &PCFilePreviewWidget::PrevPage);
    connect(m_ui->nextBtn, &QPushButton::clicked, this, &PCFilePreviewWidget::NextPage);
    styleArrowButtons(false);
}

void PCFilePreviewWidget::styleArrowButtons(bool dark)
{
    // The library's push button pads 12 px on each side and paints a white
    // face: on these 24 px wide buttons the arrow got no room, and in the
    // dark viewer the white arrows stood on white. Bare arrows here, with a
    // faint face under the pointer.
    const QString sheet = QStringLiteral("Lumafold--CPushButton{padding:0;min-height:0;min-width:0;border:none;"
                                         "border-radius:2px;background:transparent;}"
                                         "Lumafold--CPushButton:hover{background:%1;}")
                              .arg(dark ? QStringLiteral("rgba(255,255,255,0.12)") : QStringLiteral("rgba(0,0,0,0.06)"));
    m_ui->prevBtn->setStyleSheet(sheet);
    m_ui->nextBtn->setStyleSheet(sheet);
}

PCFilePreviewWidget::~PCFilePreviewWidget() = default;

// Reads the model without queuing, so it belongs on the widget's thread. Rows still queued by
// another thread are not counted yet.
int PCFilePreviewWidget::rowCount() const
{
    return m_model->rowCount();
}

void PCFilePreviewWidget::appendRow(int number)
{
    auto *item = new QStandardItem;
    item->setEditable(false);
    item->setData(number, PCFilePreviewDelegate::ItemNumberRole);
    item->setData(false, PCFilePreviewDelegate::ItemMarkedRole);
    m_model->appendRow(item);
}

void PCFilePreviewWidget::appendItems(int count)
{
    if (queuedFromOtherThread([this, count] { appendItems(count); }))
        return;
    // Numbers start at 1 whatever rows exist, so call clearItems() before a refill to keep them
    // unique.
    for (int number = 1; number <= count; ++number)
        appendRow(number);
}

void PCFilePreviewWidget::addItem(const QString &path)
{
    if (queuedFromOtherThread([this, path] { addItem(path); }))
        return;
    // Row and picture are numbered separately: here from the row count, in the delegate from its
    // last path. With three of each, both get 4; the pairing holds as long as the two were filled
    // in step.
    appendRow(m_model->rowCount() + 1);
    m_delegate->appendImage(path);
}

void PCFilePreviewWidget::appendImage(const QString &path)
{
    if (queuedFromOtherThread([this, path] { appendImage(path); }))
        return;
    m_delegate->appendImage(path);
    m_view->viewport()->update();
}

void PCFilePreviewWidget::updateItemPath(const QString &path, int number)
{
    if (queuedFromOtherThread([this, path, number] { updateItemPath(path, number); }))
        return;
    if (number <= 0 || number > m_model->rowCount())
        return;
    m_delegate->replacePath(path, number);
    m_view->viewport()->update();
}

void PCFilePreviewWidget::setImagesMap(const QMap<int, QString> &paths)
{
    if (queuedFromOtherThread([this, paths] { setImagesMap(paths); }))
        return;
    m_delegate->setImagesMap(paths);
    m_view->viewport()->update();
}

void PCFilePreviewWidget::clearItems()
{
    if (queuedFromOtherThread([this] { clearItems(); }))
        return;
    m_model->clear();
    m_delegate->clearImages();
    m_currentNumber = -1;
}

void PCFilePreviewWidget::setCurrentRow(int row)
{
    if (queuedFromOtherThread([this, row] { setCurrentRow(row); }))
        return;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_view->setCurrentIndex(index);
    // Kept in step with the view, so that the next click reports this number as the old one.
    // signalCurPageChanged is left to the callers.
    m_currentNumber = index.data(PCFilePreviewDelegate::ItemNumberRole).toInt();
}

void PCFilePreviewWidget::setItemSize(int width, int height, int spacing)
{
    if (queuedFromOtherThread([this, width, height, spacing] { setItemSize(width, height, spacing); }))
        return;
    m_delegate->setItemSize(width, height, spacing);
    m_view->setItemSize(width, height, spacing);
    // The cell width in pixels. Paging and lazy loading count tiles with it, so it must equal the
    // width the view writes into its style sheet.
    m_step = width + spacing;
}

void PCFilePreviewWidget::setMaskColor(const QColor &colour)
{
    if (queuedFromOtherThread([this, colour] { setMaskColor(colour); }))
        return;
    // No repaint is requested here: while the strip is shown, the ticker brings the new colour up
    // within about 200 ms.
    m_delegate->setMaskColor(colour);
}

void PCFilePreviewWidget::setEmptyPixmap(const QPixmap &pixmap)
{
    if (queuedFromOtherThread([this, pixmap] { setEmptyPixmap(pixmap); }))
        return;
    m_delegate->setEmptyPixmap(pixmap);
}

void PCFilePreviewWidget::setFailedPixmap(const QPixmap &pixmap, const QString &path)
{
    if (queuedFromOtherThread([this, pixmap, path] { setFailedPixmap(pixmap, path); }))
        return;
    // The pixmap serves as a check; the delegate loads the picture from the path, for images
    // appended after this call.
    if (pixmap.isNull())
        return;
    m_delegate->setFailedPixmap(path);
}

void PCFilePreviewWidget::setShowStateIcons(bool show)
{
    if (queuedFromOtherThread([this, show] { setShowStateIcons(show); }))
        return;
    m_delegate->setShowStateIcons(show);
}

bool PCFilePreviewWidget::setRowRole(int row, int role, bool value)
{
    // From another thread, true means just that the call was queued; the row is checked later and
    // that result is dropped.
    if (queuedFromOtherThread([this, row, role, value] { setRowRole(row, role, value); }))
        return true;
    if (row < 0 || row >= m_model->rowCount())
        return false;
    QStandardItem *item = m_model->item(row);
    item->setData(value, role);
    if (role == PCFilePreviewDelegate::ItemAlarmRole)
        item->setData(value ? QString::fromUtf8(kAlarmTip) : QString(), Qt::ToolTipRole);
    return true;
}

bool PCFilePreviewWidget::setItemMarked(int row, bool marked)
{
    return setRowRole(row, PCFilePreviewDelegate::ItemMarkedRole, marked);
}

bool PCFilePreviewWidget::setItemAlarm(int row, bool alarm)
{
    return setRowRole(row, PCFilePreviewDelegate::ItemAlarmRole, alarm);
}

bool PCFilePreviewWidget::setItemDeleteMark(int row, bool shown)
{
    return setRowRole(row, PCFilePreviewDelegate::ItemDeleteRole, shown);
}

void PCFilePreviewWidget::setFrameTime(const QTime &time, int number)
{
    if (queuedFromOtherThread([this, time, number] { setFrameTime(time, number); }))
        return;
    m_delegate->setFrameTime(time, number);
}

void PCFilePreviewWidget::clearFrameTimes()
{
    if (queuedFromOtherThread([this] { clearFrameTimes(); }))
        return;
    m_delegate->clearFrameTimes();
}

void PCFilePreviewWidget::scrollToBeginning()
{
    if (queuedFromOtherThread([this] { scrollToBeginning(); }))
        return;
    m_view->horizontalScrollBar()->setValue(0);
}

void PCFilePreviewWidget::refresh()
{
    if (queuedFromOtherThread([this] { refresh(); }))
        return;
    m_view->viewport()->update();
    m_view->viewport()->repaint();
    repaint();
    update();
}

void PCFilePreviewWidget::setEmptyFrameVisible(bool visible)
{
    if (queuedFromOtherThread([this, visible] { setEmptyFrameVisible(visible); }))
        return;
    if (visible) {
        m_emptyFrame->setGeometry(0, 0, width(), height());
        m_emptyFrame->raise();
        m_emptyFrame->show();
    } else {
        m_emptyFrame->hide();
    }
}

void PCFilePreviewWidget::setDarkMode(bool dark)
{
    if (queuedFromOtherThread([this, dark] { setDarkMode(dark); }))
        return;
    const QString name = dark ? QStringLiteral("DarkMode") : QString();
    m_ui->prevBtn->setObjectName(name);
    m_ui->nextBtn->setObjectName(name);
    m_ui->prevBtn->setIcon(QIcon(QLatin1String(dark ? kDarkLeftIcon : kLeftIcon)));
    m_ui->nextBtn->setIcon(QIcon(QLatin1String(dark ? kDarkRightIcon : kRightIcon)));
    m_ui->prevBtn->setIconSize(QSize(24, 24));
    m_ui->nextBtn->setIconSize(QSize(24, 24));
    styleArrowButtons(dark);
    // Qt does not match style sheet rules again after setObjectName(), so the buttons are polished
    // anew once the name is set.
    for (QWidget *button : {static_cast<QWidget *>(m_ui->prevBtn), static_cast<QWidget *>(m_ui->nextBtn)}) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    update();
}

void PCFilePreviewWidget::onItemClicked(const QModelIndex &index, bool emitForZero)
{
    const int number = index.data(PCFilePreviewDelegate::ItemNumberRole).toInt();
    if (number == 0 && !emitForZero)
        return;
    // Emitted before the assignment, so it carries the old and the new number. A click on the
    // current item emits with both equal.
    emit signalCurPageChanged(m_currentNumber, number);
    m_currentNumber = number;
}

void PCFilePreviewWidget::prevBtnClicked()
{
    // Moves by one item, whereas the arrow button is connected to PrevPage(). From row 4 it
    // selects row 3 and emits (5, 4), taking numbers as row + 1. Without a current index row() is
    // -1 and nothing happens.
    const int row = m_view->currentIndex().row() - 1;
    if (row < 0)
        return;
    setCurrentRow(row);
    emit signalCurPageChanged(row + 2, row + 1);
}

void PCFilePreviewWidget::nextBtnClicked()
{
    // Without a current index row() is -1, so the first step selects row 0 and emits (0, 1).
    const int row = m_view->currentIndex().row() + 1;
    if (row >= m_model->rowCount())
        return;
    setCurrentRow(row);
    emit signalCurPageChanged(row, row + 1);
}

int PCFilePreviewWidget::availableWidth() const
{
    return width() - m_ui->prevBtn->width() - m_ui->nextBtn->width();
}

int PCFilePreviewWidget::firstVisibleNumber() const
{
    const int count = m_model->rowCount();
    const QScrollBar *bar = m_view->horizontalScrollBar();
    // Maximum plus visible width approximates the width of the whole content. With 100 tiles of 85
    // px, 850 px available and a maximum of 7650, the range is 8500; value 900 gives 10.6, so tile
    // 11. Value 0 gives 0, which is raised to 1.
    const double range = double(bar->maximum()) + availableWidth();
    const int first = range > 0 ? int(std::ceil(bar->value() / range * count)) : 1;
    return std::max(first, 1);
}

void PCFilePreviewWidget::loadVisibleRange()
{
    // A list that is not lazy must stop here: loadPixmap() would drop its pictures outside the
    // window.
    if (!m_delegate->isLazy() || m_step <= 0)
        return;
    const int count = m_model->rowCount();
    const int first = firstVisibleNumber();
    // The full width counts, arrows included, so slightly more than the visible part is loaded. At
    // 900 px and a step of 85 this is 11, and from tile 11 the numbers 11 to 22 are requested, cut
    // off at the row count.
    const int further = width() / m_step + 1;
    QList<int> numbers;
    for (int number = first; number <= first + further && number <= count; ++number)
        numbers << number;
    m_delegate->loadPixmap(numbers);
    m_view->viewport()->update();
}

void PCFilePreviewWidget::onScrollBarValueChanged(int /*value*/)
{
    loadVisibleRange();
}

void PCFilePreviewWidget::onLoadNeedPicture()
{
    loadVisibleRange();
}

void PCFilePreviewWidget::turnPage(bool forward)
{
    const int count = m_model->rowCount();
    if (count <= 0 || m_step <= 0)
        return;  // no items, no page to turn
    QScrollBar *bar = m_view->horizontalScrollBar();
    const int first = firstVisibleNumber();
    const int perPage = width() / m_step;
    // With 100 tiles, 10 per page and a maximum of 7650 the shift is 841.5, rounded up to 842.
    // setValue() clamps at both ends, and its valueChanged signal loads the new window before the
    // code below runs.
    const int shift = int(std::ceil(double(perPage + 1) * bar->maximum() / count));
    bar->setValue(forward ? bar->value() + shift : bar->value() - shift);
    m_view->viewport()->update();

    const int start = forward ? first + perPage : first - perPage;
    // Steps back until a tile starts at or before the left edge, then scrolls it fully into view,
    // so that the page begins with a whole tile. Going forward from value 0 in the example above,
    // rows 11 and 10 start at 93 and 8, row 9 at -77; scrolling to row 9 leaves the bar at 765. If
    // the walk ends outside the rows, the bar stays where the shift put it.
    int row = start;
    for (int k = 1; row >= 0 && row < count && m_view->visualRect(m_model->index(row, 0)).left() > 0; ++k)
        row = start - k;
    if (row >= 0 && row < count)
        m_view->scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
}

void PCFilePreviewWidget::NextPage()
{
    turnPage(true);
}

void PCFilePreviewWidget::PrevPage()
{
    turnPage(false);
}

void PCFilePreviewWidget::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill(QStringLiteral("#FFFFFF"));
    // Alpha 1 of 255 is practically invisible, yet the pixels are not fully transparent.
    fill.setAlpha(1);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect(), 5, 5);
}

void PCFilePreviewWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_emptyFrame->setGeometry(0, 0, width(), height());
    // A strip filled while its panel was folded away or narrower shows more
    // tiles now: those have their pictures only once the window is loaded
    // again for the new width.
    loadVisibleRange();
}

void PCFilePreviewWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The ticker is idle until the first show and stops again in hideEvent(), so a hidden strip
    // costs no repaints.
    m_delegate->setTickerRunning(true);
}

void PCFilePreviewWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_delegate->setTickerRunning(false);
}

} // namespace ShareWidget
