/*
 * Builds a play bar and keeps its slider and start-time field in step. Moving the slider sets the
 * time, setting the time moves the slider, and Qt's change signals end the loop once a setter
 * brings no new value. Both directions work from the range that setTimeRange stores. The button
 * path is separate: a click flips m_playing, swaps the icons and emits, while setPlayState changes
 * flag and icons without emitting.
 */
#include "media-viewer/CVideoVidora.h"

#include "media-viewer/CAISilder.h"
#include "media-viewer/MediaViewerResources.h"

#include "hub/widgets/WidgetResources.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimeEdit>

namespace {

// %1 is the normal icon and %2 the one under the pointer. The selector matches only while the
// button's object name is videoPlayButton.
const char *const kButtonStyle =
    "        #videoPlayButton        {            background-color:transparent;            border-image: url(%1);"
    "        }        #videoPlayButton:hover        {            background-color:transparent;        "
    "border-image:url(%2)        }            ";

QTimeEdit *makeTimeField(QWidget *parent, const char *name)
{
    auto *field = new QTimeEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    field->setMinimumSize(62, 19);
    field->setMaximumSize(62, 19);
    field->setLayoutDirection(Qt::LeftToRight);
    // Only typing is barred: setTime still works and emits timeChanged, which moves the slider.
    field->setReadOnly(true);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setAlignment(Qt::AlignCenter);
    field->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    field->setStyleSheet(QStringLiteral("background:transparent;border:none;font-family:\"Segoe UI\";"
                                        "font-size:14px;color:#FFFFFF;padding:0px;"));
    // Where "Segoe UI" is missing the stand-in font is wider: the field
    // grows so that no digit is cut.
    field->ensurePolished();
    // The 4 pixels are slack: a text 70 wide needs 74 and widens the field, while one of 58 or
    // less leaves it at 62.
    const int needed = QFontMetrics(field->font()).horizontalAdvance(QStringLiteral("00:00:00")) + 4;
    if (needed > 62)
        field->setFixedWidth(needed);
    return field;
}

qint64 msOfDay(const QTime &time)
{
    return static_cast<qint64>(QTime(0, 0, 0).msecsTo(time));
}

} // namespace

CVideoVidora::CVideoVidora(QWidget *parent)
    : QFrame(parent)
{
    // The resources must be registered before the style sheet below names its icons.
    initMediaViewerResources();
    initWidgetResources();
    setObjectName(QStringLiteral("CVideoVidora"));
    resize(1049, 59);
    setWindowTitle(QStringLiteral("CVideoVidora"));
    setStyleSheet(QStringLiteral("QWidget#CVideoVidora{background:transparent;}"));

    auto *outer = new QGridLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QFrame(this);
    background->setObjectName(QStringLiteral("videoBackgroundFrame"));
    background->setMinimumSize(0, 0);
    background->setAutoFillBackground(false);
    background->setFrameShape(QFrame::StyledPanel);
    background->setFrameShadow(QFrame::Raised);
    background->setStyleSheet(QStringLiteral("#videoBackgroundFrame{background:rgba(0,0,0,0.50);}"));
    outer->addWidget(background, 0, 0);

    auto *frameLayout = new QGridLayout(background);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(16, 8, 24, 8);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    frameLayout->addLayout(row, 0, 0);

    m_playButton = new QPushButton(background);
    m_playButton->setObjectName(QStringLiteral("videoPlayButton"));
    m_playButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_playButton->setMinimumSize(32, 32);
    m_playButton->setMaximumSize(32, 32);
    m_playButton->setText(QString());
    m_playButton->setStyleSheet(QString::fromLatin1(kButtonStyle)
                                    .arg(QStringLiteral(":/picture/Resources/picture/ico_vedio_play_W_m_nor.png"),
                                         QStringLiteral(":/picture/Resources/picture/ico_vedio_play_W_m_hov.png")));
    row->addWidget(m_playButton);

    m_slider = new CAISilder(background);
    m_slider->setObjectName(QStringLiteral("videoSlider"));
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setMinimumSize(0, 39);
    m_slider->setMaximumSize(16777215, 39);
    row->addWidget(m_slider, 1);

    auto *times = new QHBoxLayout;
    times->setSpacing(0);
    m_startTime = makeTimeField(background, "VideoStartTime");
    auto *separator = new QLabel(QStringLiteral("/"), background);
    separator->setObjectName(QStringLiteral("spaceLabel"));
    separator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    separator->setFixedSize(6, 18);
    separator->setStyleSheet(QStringLiteral("background:transparent;color:#FFFFFF;"
                                            "font-family:\"Microsoft YaHei UI\";font-size:14px;"));
    m_endTime = makeTimeField(background, "VideoEndTime");
    times->addWidget(m_startTime);
    times->addWidget(separator);
    times->addWidget(m_endTime);
    row->addLayout(times);

    // Start-up: the first restyle turns the playing flag off and shows the
    // play icons; its signal reaches nobody yet.
    slotsChangeVideoButtonState();
    connect(m_playButton, &QPushButton::clicked, this, &CVideoVidora::slotsChangeVideoButtonState);
    m_startTime->setTime(QTime(0, 0, 0));
    m_endTime->setTime(QTime(0, 10, 0));
    m_slider->setRange(0, 100);
    connect(m_slider, &QSlider::valueChanged, this, &CVideoVidora::sliderValueChanged);
    connect(m_startTime, &QTimeEdit::timeChanged, this, &CVideoVidora::setProgressTime);
    // m_start and m_end are still both 00:00:00 here; this call gives the two conversions their
    // first real range.
    setTimeRange(QTime(0, 0, 0), QTime(0, 10, 0));
}

bool CVideoVidora::setTimeRange(const QTime &start, const QTime &end)
{
    if (!start.isValid() || !end.isValid() || end <= start)
        return false;
    // The order matters. A changed start field runs setProgressTime at once, which compares with
    // m_end and divides by it, so m_end must be new by then. m_start must be new before the slider
    // is reset, because a changed slider computes the shown time from m_start.
    m_endTime->setTime(end);
    m_end = end;
    m_startTime->setTime(start);
    m_start = start;
    m_slider->setValue(m_slider->minimum());
    return true;
}

// The argument is the opposite of m_playing. As nothing is emitted, a receiver of
// VideoButtonStateChanged can call this without being entered again.
void CVideoVidora::setPlayState(bool paused)
{
    m_playing = !paused;
    restyleButton();
}

// Moves the slider to the time's share of m_end; a time past the end is refused and the slider
// stays. With a range of 0 to 100 and an end of 00:10:00, 00:02:30 gives 100 * 150000 / 600000 =
// 25. Integer division drops the rest, so 00:00:05 still gives 0.
bool CVideoVidora::setProgressTime(const QTime &localtTime)
{
    if (localtTime > m_end)
        return false;
    const qint64 total = msOfDay(m_end);
    // m_end is 00:00:00 until the first setTimeRange, and the division below needs a total above
    // zero.
    if (total <= 0)
        return false;
    const qint64 current = msOfDay(localtTime);
    // 64 bits: spans of hours times a slider range overflow an int.
    const qint64 span = static_cast<qint64>(m_slider->maximum()) - m_slider->minimum();
    m_slider->setValue(static_cast<int>(span * current / total));
    return true;
}

// The reverse conversion: 25 of 100 over ten minutes is 25 * 600000 / 100 = 150000 ms, shown as
// 00:02:30. Setting the field calls setProgressTime, which arrives at 25 again, so the exchange
// stops there.
void CVideoVidora::sliderValueChanged(int value)
{
    if (m_slider->maximum() == 0)
        return;
    const qint64 span = static_cast<qint64>(m_start.msecsTo(m_end));
    const qint64 offset = static_cast<qint64>(value) * span / m_slider->maximum();
    m_startTime->setTime(m_start.addMSecs(static_cast<int>(offset)));
}

// The signal goes out last, so a receiver that answers with setPlayState has the final say over
// flag and icon.
void CVideoVidora::slotsChangeVideoButtonState()
{
    m_playing = !m_playing;
    restyleButton();
    emit VideoButtonStateChanged(m_playing);
}

void CVideoVidora::restyleButton()
{
    const QString normal = m_playing ? QStringLiteral(":/picture/Resources/picture/ico_vedio_stop_W_s_nor.png")
                                     : QStringLiteral(":/picture/Resources/picture/ico_vedio_play_W_m_nor.png");
    const QString hover = m_playing ? QStringLiteral(":/picture/Resources/picture/ico_vedio_stop_W_s_hov.png")
                                    : QStringLiteral(":/picture/Resources/picture/ico_vedio_play_W_m_hov.png");
    m_playButton->setStyleSheet(QString::fromLatin1(kButtonStyle).arg(normal, hover));
    m_playButton->style()->unpolish(m_playButton);
    m_playButton->style()->polish(m_playButton);
    update();
}
