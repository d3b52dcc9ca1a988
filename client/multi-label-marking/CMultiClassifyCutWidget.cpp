/*
 * Shows one picture centred in the canvas and turns the side buttons and the keys into requests
 * for the previous or next picture. A new picture goes through fit, which has the view decode it
 * and work out its size, and then through layoutView, which places the view; a resize takes the
 * same way without decoding. While the widget is shown and the client was unlocked at that moment,
 * it grabs the keyboard and is entered as keyboard owner in AISignalStation.
 */
#include "multi-label-marking/CMultiClassifyCutWidget.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "multi-label-marking/CMultiClassifyPictureWidget.h"

#include "CIconPushButton.h"

#include <QKeyEvent>
#include <QPalette>

#include <algorithm>

CMultiClassifyCutWidget::CMultiClassifyCutWidget(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(250, 252, 255));
    setPalette(colours);

    // Made before the buttons, so the buttons lie above the picture.
    m_view = new CMultiClassifyPictureWidget(this);
    m_view->setObjectName(QStringLiteral("pictureView"));
    // NoFocus keeps a click on a side button from moving the keyboard focus.
    auto makeButton = [this](const char *name, const char *icon) {
        auto *button = new Lumafold::CIconPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(QIcon(QLatin1String(icon)));
        button->setIconSize(QSize(32, 60));
        button->showHoverCursor(true);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    m_previous = makeButton("CatPrePicBtn", ":/picture/Resources/picture/change_pre_pic.svg");
    m_next = makeButton("CatNextPicBtn", ":/picture/Resources/picture/change_nexy_pic.svg");
    connect(m_previous, &QPushButton::clicked, this, &CMultiClassifyCutWidget::signalCatPrePic);
    connect(m_next, &QPushButton::clicked, this, &CMultiClassifyCutWidget::signalCatNextPic);
    installEventFilter(this);
}

// The station would otherwise keep a dangling owner. An ownership that another widget has taken
// meanwhile is left alone.
CMultiClassifyCutWidget::~CMultiClassifyCutWidget()
{
    AISignalStation *station = AISignalStation::instance();
    if (station->keyboardOwner() == this)
        station->setKeyboardOwner(nullptr);
}

void CMultiClassifyCutWidget::showPicture(_DownloadPicInfo_ &info)
{
    showPicturePath(info.localPath);
}

void CMultiClassifyCutWidget::showPicturePath(std::string path)
{
    m_picturePath = path;
    fit(true);
}

// The two sizes go in as the canvas box and come back as the fitted size. A 2000x1000 picture in a
// 1000x600 canvas gives 1000x500, which layoutView puts at (0, 50). Without a decoded picture they
// stay the canvas size.
void CMultiClassifyCutWidget::fit(bool decode)
{
    m_fittedWidth = width();
    m_fittedHeight = height();
    if (decode)
        m_view->loadPicture(m_picturePath, &m_fittedWidth, &m_fittedHeight);
    else
        m_view->fitPicture(&m_fittedWidth, &m_fittedHeight);
    layoutView();
}

void CMultiClassifyCutWidget::layoutView()
{
    const int x = std::max(0, (width() - m_fittedWidth) / 2);
    const int y = std::max(0, (height() - m_fittedHeight) / 2);
    m_view->setGeometry(x, y, m_fittedWidth, m_fittedHeight);
}

void CMultiClassifyCutWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_previous->setGeometry(0, (h - 60) / 2, 32, 60);
    m_next->setGeometry(w - 32, (h - 60) / 2, 32, 60);
    // The decoded picture follows the canvas; the file is not read again.
    fit(false);
}

void CMultiClassifyCutWidget::keyPressEvent(QKeyEvent *event)
{
    // Keys are the canvas's alone: none travels further up.
    event->accept();
    // Ctrl+A or Shift+Right is swallowed without a step.
    if (event->modifiers() != Qt::NoModifier)
        return;
    switch (event->key()) {
    case Qt::Key_A:
    case Qt::Key_W:
    case Qt::Key_Up:
    case Qt::Key_Left:
        emit signalCatPrePic();
        break;
    case Qt::Key_S:
    case Qt::Key_D:
    case Qt::Key_Down:
    case Qt::Key_Right:
        emit signalCatNextPic();
        break;
    default:
        break;
    }
}

// The widget filters its own events. The base call returns false, so Show and Hide still reach
// their normal handlers.
bool CMultiClassifyCutWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::Show)
            grabMarkKeyboard();
        else if (event->type() == QEvent::Hide)
            releaseMarkKeyboard();
    }
    return QWidget::eventFilter(watched, event);
}

void CMultiClassifyCutWidget::grabMarkKeyboard()
{
    if (CDataCenter::instance()->getLockState() != LOCK_STATE_UNLOCKED)
        return;
    grabKeyboardFocus();
    AISignalStation::instance()->setKeyboardOwner(this);
}

// Does not ask for the lock state, so the grab can be given back after the client was locked.
void CMultiClassifyCutWidget::releaseMarkKeyboard()
{
    releaseKeyboardFocus();
    AISignalStation *station = AISignalStation::instance();
    if (station->keyboardOwner() == this)
        station->setKeyboardOwner(nullptr);
}

// The bare grab: it neither checks the lock state nor enters a keyboard owner, which
// grabMarkKeyboard does around it.
void CMultiClassifyCutWidget::grabKeyboardFocus()
{
    QWidget::grabKeyboard();
}

void CMultiClassifyCutWidget::releaseKeyboardFocus()
{
    QWidget::releaseKeyboard();
}
