/*
 * Grows a card under the pointer and shrinks it back, animating the widget's own geometry while
 * its children switch between two layouts. HoverLook reports the pointer; growCard and shrinkCard
 * start the animation and emit a queued signal whose slot rearranges title, description and
 * preview. m_currentGeometry holds the form the card is heading for, not its place in
 * mid-animation, and m_homeGeometry the resting place. The host has to call saveHomeGeometry once
 * the card is placed, because both movements start from these rectangles.
 */
#include "hub/widgets/CSignleSelectCard.h"

#include "ui_CSignleSelectCard.h"

#include "hub/widgets/HoverLook.h"

#include "LumafoldGlobal.h"

#include <QMovie>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStyleOption>

namespace {

// Room kept between a large card's description and its bar.
constexpr int kTextGap = 4;
// How far the title may rise in the large card: to the lower edge of the
// card's picture (148 high in the large form).
constexpr int kMostLift = 12;

// %1 receives the rounded corners. It stands after border-radius:0px so that the corners named
// there override the zero.
const QString kEnterStyle = QStringLiteral(
    "QPushButton{font-family:Microsoft YaHei UI;font-size:16px;font-weight:500;border:none;border-radius:0px;%1}"
    "QPushButton:hover,QPushButton:pressed{background-color:#3569F4;}");

void setUpBarButton(Lumafold::CPushButton *button, const QString &icon)
{
    button->showHoverCursor(true);
    button->setExpand(false, 96, 192);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(24, 24));
}

} // namespace

CSignleSelectCard::CSignleSelectCard(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CSignleSelectCard)
{
    ui->setupUi(this);
    initCard();
}

// The movie has no parent, so it must be deleted here; the animation is a child of the card and is
// only stopped.
CSignleSelectCard::~CSignleSelectCard()
{
    m_animation->stop();
    stopPreviewMovie();
}

void CSignleSelectCard::initCard()
{
    m_animation = new QPropertyAnimation(this, "geometry", this);
    // The large form follows the pointer itself, not only the card's enter
    // and leave events: after a modal dialog a card may get an enter and no
    // leave, and two cards would offer "快速进入" at once.
    m_hover = new HoverLook(this);
    connect(m_hover, &HoverLook::hoveredChanged, this, [this](bool hovered) {
        if (hovered) {
            growCard();
            emit SignalCaredEntered(m_uiType);
        } else {
            shrinkCard();
            emit SignalCardLeaved();
        }
    });
    // Rounds the top corners of the picture at its large size, 264 x 148.
    ui->videoShowLabel->setMask(Lumafold::RoundedTopRect(QRect(0, 0, 264, 148), 8));
    connect(ui->BeginCreateBtn, &QPushButton::clicked, this, &CSignleSelectCard::SkipBtnClicked);
    connect(ui->pushTopBtn, &QPushButton::clicked, this, &CSignleSelectCard::SkipToTopBtnClicked);
    // Queued, so the children are rearranged only after growCard or shrinkCard has returned to the
    // event loop. The same connection type for both signals keeps their order when the pointer
    // enters and leaves quickly.
    connect(this, &CSignleSelectCard::signalshowsmallWidget, this, &CSignleSelectCard::slotsshowsmallWidget,
            Qt::QueuedConnection);
    connect(this, &CSignleSelectCard::signalshowBigWidget, this, &CSignleSelectCard::slotsshowBigWidget,
            Qt::QueuedConnection);
    setUpBarButton(ui->BeginCreateBtn, QStringLiteral(":/picture/Resources/picture/ico_homepage_add.svg"));
    setUpBarButton(ui->pushTopBtn, QStringLiteral(":/picture/Resources/picture/ico_Home_page_top.svg"));
    ui->ContentsLabel->setWordWrap(true);
    ui->ContentsLabel->setAlignment(Qt::AlignTop);
    ui->videoShowLabel->hide();
    ui->BottomOperateFrame->hide();
    ui->picCardLabel->setStyleSheet(QStringLiteral(
        "#picCardLabel{font-weight:500;font-size:16px;color:#2C3142;background-color:transparent;}"));
    setTopState(false);
    slotsshowsmallWidget();
}

void CSignleSelectCard::setTitle(const QString &text)
{
    ui->picCardLabel->setText(text);
}

QString CSignleSelectCard::title() const
{
    return ui->picCardLabel->text();
}

void CSignleSelectCard::setDescription(const QString &text)
{
    ui->ContentsLabel->SetText(text);
}

QString CSignleSelectCard::description() const
{
    return ui->ContentsLabel->text();
}

// The number is passed along in the card's signals and is -1 until set.
void CSignleSelectCard::setUiType(int type)
{
    m_uiType = type;
}

// The first card has no use for moving to the top, so that button goes and the enter button, now
// alone in the bar, rounds both lower corners. Otherwise it rounds the left one only.
void CSignleSelectCard::setTopState(bool isTop)
{
    m_isTop = isTop;
    if (isTop) {
        ui->pushTopBtn->hide();
        ui->BeginCreateBtn->setStyleSheet(
            kEnterStyle.arg(QStringLiteral("border-bottom-left-radius:8px;border-bottom-right-radius:8px;")));
    } else {
        ui->pushTopBtn->show();
        ui->BeginCreateBtn->setStyleSheet(kEnterStyle.arg(QStringLiteral("border-bottom-left-radius:8px;")));
    }
    ui->BeginCreateBtn->style()->unpolish(ui->BeginCreateBtn);
    ui->BeginCreateBtn->style()->polish(ui->BeginCreateBtn);
}

// Call this while the card rests in its small form. Taken while grown, the shifted corner would
// become the home position that shrinkCard returns to.
void CSignleSelectCard::saveHomeGeometry()
{
    m_homeGeometry = geometry();
    m_currentGeometry = geometry();
}

void CSignleSelectCard::SkipBtnClicked()
{
    emit SignalCreateBtnClicked(m_uiType);
}

void CSignleSelectCard::SkipToTopBtnClicked()
{
    emit SignalMoveToTopIndex(m_uiType);
}

void CSignleSelectCard::slotsshowsmallWidget()
{
    if (m_previewOn) {
        ui->videoShowLabel->setGeometry(1, 0, 253, 144);
        ui->videoShowLabel->show();
    } else {
        ui->videoShowLabel->hide();
    }
    ui->picCardLabel->setAlignment(Qt::AlignVCenter);
    ui->picCardLabel->setGeometry(QRect(QPoint(24, 160), ui->picCardLabel->size()));
    ui->picCardLabel->style()->unpolish(ui->picCardLabel);
    ui->picCardLabel->style()->polish(ui->picCardLabel);
    ui->ContentsLabel->setGeometry(24, 190, 206, 88);
}

void CSignleSelectCard::slotsshowBigWidget()
{
    ui->picCardLabel->setAlignment(Qt::AlignLeft);
    // The bar at the bottom of the large card would hide the last line of
    // a long description: title and description rise above it, as far as
    // the picture above them leaves room.
    const int barTop = kLargeHeight - ui->BottomOperateFrame->height();
    const int textBottom = 190 + ui->ContentsLabel->heightForWidth(206);
    // With a bar 48 high the bar starts at 266. A description 80 high ends at 270, so the lift is
    // 270 + 4 - 266 = 8, putting the title at 152 and the description at 182. Short texts give a
    // negative value, bounded to 0.
    const int lift = qBound(0, textBottom + kTextGap - barTop, kMostLift);
    ui->ContentsLabel->setGeometry(24, 190 - lift, 206, 88);
    ui->picCardLabel->setGeometry(QRect(QPoint(24, 160 - lift), ui->picCardLabel->size()));
    if (m_previewOn) {
        // Keeps the picture's share of the card's height: 314 gives 148.
        const int h = m_currentGeometry.height() * 148 / 314;
        ui->videoShowLabel->setFixedSize(m_currentGeometry.width(), h);
        ui->videoShowLabel->setGeometry(1, 0, m_currentGeometry.width(), h);
        ui->videoShowLabel->show();
        // Comes after the label has been sized, because playVideoPreview scales the movie to the
        // label.
        playVideoPreview(m_previewPath);
    }
}

// Hover changes must alternate, as each call shifts from the current rectangle. A card at (100,
// 50) sized 254 x 302 goes to (95, 44) sized 264 x 314: half of the 10 and 12 extra pixels lies on
// each side, so the centre stays put.
void CSignleSelectCard::growCard()
{
    if (m_animation->state() == QAbstractAnimation::Running)
        m_animation->stop();
    // Jumps to the end of an interrupted animation so that the new one starts from a known
    // rectangle.
    setGeometry(m_currentGeometry);
    m_animation->setStartValue(m_currentGeometry);
    m_currentGeometry = QRect(m_currentGeometry.left() - 5, m_currentGeometry.top() - 6, kLargeWidth, kLargeHeight);
    m_animation->setEndValue(m_currentGeometry);
    m_animation->setDuration(kAnimationMs);
    m_animation->start();
    ui->BottomOperateFrame->show();
    ui->BottomOperateFrame->raise();
    // Uses the target rectangle, since the animation has only begun and geometry() is still near
    // the small form.
    revealInScrollArea(m_currentGeometry);
    emit signalshowBigWidget();
}

void CSignleSelectCard::revealInScrollArea(const QRect &grown)
{
    // A card of a lower row may lie partly below the window's edge: the
    // list scrolls so that the grown card, its buttons included, is seen.
    QWidget *holder = parentWidget();
    for (QWidget *up = holder; up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget())
            continue;
        const QPoint topLeft = holder->mapTo(area->widget(), grown.topLeft());
        const QRect inList(topLeft, grown.size());
        // ensureVisible takes a point and margins around it. Half the size plus one, 133 and 158
        // for the large card, makes the whole rectangle count. The nearest scroll area with a
        // widget is used and the search ends.
        area->ensureVisible(inList.center().x(), inList.center().y(), inList.width() / 2 + 1,
                            inList.height() / 2 + 1);
        return;
    }
}

void CSignleSelectCard::shrinkCard()
{
    if (m_animation->state() == QAbstractAnimation::Running)
        m_animation->stop();
    setGeometry(m_currentGeometry);
    m_animation->setStartValue(m_currentGeometry);
    // Returns to the saved home corner instead of undoing the offset, so repeated hovers cannot
    // make the card drift.
    m_currentGeometry = QRect(m_homeGeometry.left(), m_homeGeometry.top(), kSmallWidth, kSmallHeight);
    setGeometry(m_currentGeometry);
    m_animation->setEndValue(m_currentGeometry);
    m_animation->setDuration(kAnimationMs);
    m_animation->start();
    ui->BottomOperateFrame->hide();
    emit signalshowsmallWidget();
}

void CSignleSelectCard::enterEvent(QEvent *event)
{
    // The hover watch has taken the enter (growCard) before it came here.
    QWidget::enterEvent(event);
}

void CSignleSelectCard::leaveEvent(QEvent *event)
{
    // The hover watch has taken the leave (shrinkCard) before it came here.
    QWidget::leaveEvent(event);
}

void CSignleSelectCard::setVideoPreview(const QString &path)
{
    // Set before slotsshowsmallWidget runs, which shows the picture label only when this flag is
    // on.
    m_previewOn = true;
    m_previewPath = path;
    showPreviewLastFrame(path);
    slotsshowsmallWidget();
}

bool CSignleSelectCard::showPreviewLastFrame(const QString &path)
{
    if (path.isEmpty())
        return false;
    QMovie movie(path);
    // QMovie gives 0 when the format cannot tell its frame count, so there is no last frame to
    // pick.
    if (movie.frameCount() < 1)
        return false;
    movie.setCacheMode(QMovie::CacheAll);
    movie.jumpToFrame(movie.frameCount() - 1);
    const QImage still = movie.currentImage();
    if (still.isNull())
        return false;
    ui->videoShowLabel->setPixmap(
        QPixmap::fromImage(still.scaled(254, 144, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return true;
}

// Resetting the pointer makes repeated calls harmless and lets slotsGifFrameChnaged tell that no
// movie is left.
void CSignleSelectCard::stopPreviewMovie()
{
    if (!m_movie)
        return;
    m_movie->stop();
    delete m_movie;
    m_movie = nullptr;
}

void CSignleSelectCard::playVideoPreview(const QString &path)
{
    // Each hover starts a new movie from its first frame, and the former one is deleted first so
    // that only one exists.
    stopPreviewMovie();
    m_movie = new QMovie(path);
    connect(m_movie, &QMovie::frameChanged, this, &CSignleSelectCard::slotsGifFrameChnaged);
    m_movie->setScaledSize(ui->videoShowLabel->size());
    // The speed is a percentage: six times the normal pace.
    m_movie->setSpeed(600);
    ui->videoShowLabel->setMovie(m_movie);
    m_movie->start();
}

void CSignleSelectCard::slotsGifFrameChnaged(int frameCountNumber)
{
    // Frames count from 0, so a movie of 40 frames is paused at 39, which keeps it from looping.
    if (m_movie && frameCountNumber == m_movie->frameCount() - 1) {
        m_movie->setPaused(true);
        ui->videoShowLabel->setGeometry(1, 0, 12, 144);
    }
}

// The geometry animation resizes the card step by step, so this keeps the bar at the lower edge
// throughout.
void CSignleSelectCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int barHeight = ui->BottomOperateFrame->height();
    ui->BottomOperateFrame->setGeometry(0, height() - barHeight, width(), barHeight);
}

void CSignleSelectCard::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
