/*
 * Builds a frameless notice dialog and carries texts from the calling thread to the GUI thread.
 * ShowMessage stamps a text and passes it to AddMessage, which stores it under the mutex and emits
 * a signal; the queued connection then runs On_UpdateMsgsView in the box's own thread. That slot
 * redraws the whole list and, if the box is hidden, opens it with exec(). Confirming or closing
 * hides the box and clears the list. Init has to run before the first message, since without a box
 * ShowMessage gives up.
 */
#include "NonModalMessageBox.h"

#include "RunEnvironment.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <atomic>

namespace {

// Atomic because ShowMessage reads it from whichever thread raises a notice. Init sets it once,
// and nothing here clears it or deletes the box.
std::atomic<NonModalMessageBox *> g_messageBox{nullptr};

constexpr int kTitleBandHeight = 32;

// The close button's pictures live in "ui/" of the program folder.
QString closeButtonStyle()
{
    const QString ui = RunEnvironment::ProgramFolder() + QStringLiteral("/ui/");
    // arg() puts the folder in place of all three %1 marks at once. The bare percent signs, as in
    // "1%)", stay as they are because no digit follows them.
    return QStringLiteral("QPushButton{\tborder-image: url(\"%1close.png\");background-color:rgba(0, 0, 0, 1%);"
                          "border:none;}"
                          "                              QPushButton:hover{border-image: url(\"%1close_hover.png\");"
                          "background-color:rgba(0, 0, 0, 15%);border:none;}"
                          "                              QPushButton:pressed{border-image: "
                          "url(\"%1close_pressed.png\");background-color:rgba(0, 0, 0, 25%);border:none;}")
        .arg(ui);
}

} // namespace

bool NonModalMessageBox::Init()
{
    // A repeated call keeps the existing box. Test and store are separate steps, so this relies on
    // Init being called from one thread.
    if (!g_messageBox.load())
        g_messageBox.store(new NonModalMessageBox);
    return g_messageBox.load() != nullptr;
}

NonModalMessageBox *NonModalMessageBox::Instance()
{
    return g_messageBox.load();
}

bool NonModalMessageBox::ShowMessage(QString message)
{
    // Loaded once into a local, so the pointer tested is the pointer used.
    NonModalMessageBox *box = g_messageBox.load();
    if (!box)
        return false;
    box->AddMessage(TimeText(RunEnvironment::Now()), message);
    return true;
}

// The day is not padded, while hours, minutes and seconds are padded to two digits: on the 5th, a
// Tuesday, at 9:07:03, an English system gives "5日(Tuesday) 09:07:03".
QString NonModalMessageBox::TimeText(const QDateTime &when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    return QStringLiteral("%1日(%2) %3:%4:%5")
        .arg(date.day())
        .arg(QLocale::system().dayName(date.dayOfWeek(), QLocale::LongFormat))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

NonModalMessageBox::NonModalMessageBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NonModalMessageBox"));
    // Without a system frame there is no native title bar to drag, which is why the mouse handlers
    // below move the box themselves.
    setWindowFlags((windowFlags() | Qt::FramelessWindowHint) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(450, 250);
    setWindowIcon(QIcon());

    auto *boxLayout = new QVBoxLayout(this);
    boxLayout->setObjectName(QStringLiteral("verticalLayout"));
    boxLayout->setSpacing(0);
    // The top margin of 33 is the 32-pixel title band plus one pixel, so it has to change together
    // with kTitleBandHeight.
    boxLayout->setContentsMargins(2, 33, 2, 2);

    // The title band sits above the layout, in the room its top margin leaves.
    m_titleBar = new QWidget(this);
    m_titleBar->setGeometry(0, 0, 450, kTitleBandHeight);
    m_titleBar->setFixedSize(450, kTitleBandHeight);
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setStyleSheet(QStringLiteral("background-color:rgb(150, 200, 255);"));
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setSpacing(1);
    titleLayout->setContentsMargins(1, 1, 1, 1);
    m_titleLabel = new QLabel(QStringLiteral("  提示"), m_titleBar);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPointSize(11);
    titleFont.setWeight(60);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setStyleSheet(QStringLiteral("color:white;font-family:微软雅黑;"));
    titleLayout->addWidget(m_titleLabel);
    titleLayout->addItem(new QSpacerItem(300, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_closeButton = new QPushButton(m_titleBar);
    // 30 pixels plus the title layout's 1-pixel margins above and below fill the 32-pixel band
    // exactly.
    m_closeButton->setFixedSize(30, 30);
    m_closeButton->setStyleSheet(closeButtonStyle());
    titleLayout->addWidget(m_closeButton);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("pBorderContainer"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    m_textView = new QTextBrowser(content);
    m_textView->setObjectName(QStringLiteral("textBrowser_Msg"));
    m_textView->setReadOnly(true);
    QFont textFont = m_textView->font();
    textFont.setPointSize(10);
    textFont.setWeight(60);
    m_textView->setFont(textFont);
    m_textView->setStyleSheet(QStringLiteral("font-family:微软雅黑;"));
    contentLayout->addWidget(m_textView);

    auto *buttonBar = new QWidget(content);
    buttonBar->setObjectName(QStringLiteral("pModalBtnsContainer"));
    buttonBar->setFixedHeight(35);
    buttonBar->setAttribute(Qt::WA_StyledBackground);
    buttonBar->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *buttonLayout = new QHBoxLayout(buttonBar);
    buttonLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonLayout->setSpacing(0);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    // This stretching spacer and its twin after the button keep the button centred.
    buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_okButton = new QPushButton(QStringLiteral("确定"), buttonBar);
    m_okButton->setObjectName(QStringLiteral("pBtnOK"));
    m_okButton->setMinimumSize(75, 30);
    m_okButton->setFocusPolicy(Qt::NoFocus);
    // The text colour is the sheet's own: the tool's dark style writes button
    // texts white, which on this white button would leave it blank.
    m_okButton->setStyleSheet(QStringLiteral(
        "QPushButton{font-family: 微软雅黑;color:#333333;background-color:#ffffff; border:1px solid #cccccc;}"
        "                              QPushButton:hover{font-family: 微软雅黑;background-color: #96c8ff;}"
        "                              QPushButton:pressed{font-family: 微软雅黑;background-color: #96c8ff; "
        "border - style: inset; }"));
    buttonLayout->addWidget(m_okButton);
    buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    contentLayout->addWidget(buttonBar);
    boxLayout->addWidget(content);
    // The content widget was created later and so stacks above the band; raising the band keeps it
    // on top should the two ever overlap.
    m_titleBar->raise();

    // Queued even for a caller on the GUI thread: ShowMessage returns at once instead of waiting
    // inside exec() until the user closes the box.
    connect(this, &NonModalMessageBox::Sig_UpdateMsgsView, this, &NonModalMessageBox::On_UpdateMsgsView,
            Qt::QueuedConnection);
    connect(m_okButton, &QPushButton::clicked, this, &NonModalMessageBox::On_OK);
    connect(m_closeButton, &QPushButton::clicked, this, &NonModalMessageBox::slotClose);
}

// The text is stored before the signal goes out, so the slot finds it in the list. The signal
// carries no data, as the slot rebuilds the view from the whole list.
void NonModalMessageBox::AddMessage(QString timeText, QString message)
{
    {
        std::lock_guard<std::mutex> lock(m_messagesMutex);
        m_messages.append(qMakePair(timeText, message));
    }
    emit Sig_UpdateMsgsView();
}

bool NonModalMessageBox::On_UpdateMsgsView()
{
    // The title of a notice box, set here so that widgets change only on the
    // GUI thread whichever thread raised the message.
    setWindowTitle(QStringLiteral("提示信息"));
    m_titleLabel->setText(QStringLiteral("  提示信息"));
    m_titleBar->setStyleSheet(QStringLiteral("background-color:#5478FF;"));
    {
        // The lock covers just the reading of the list and has to be released before exec() below.
        // That call runs a nested event loop in which On_OK and reject take the same non-recursive
        // mutex, and other threads need it to add messages.
        std::lock_guard<std::mutex> lock(m_messagesMutex);
        QString text;
        for (const auto &message : qAsConst(m_messages))
            text += message.first + QLatin1Char(' ') + message.second + QStringLiteral("\n\n");
        // Set as plain text, so markup characters in a message appear literally.
        m_textView->setPlainText(text);
    }
    // exec() returns once the box is closed. Updates that arrive meanwhile are handled by its
    // nested event loop, find the box visible and just refresh the text.
    if (!isVisible())
        exec();
    return true;
}

bool NonModalMessageBox::On_OK()
{
    if (!g_messageBox.load())
        return false;
    // done() hides the box and tells the event loop of exec() to end; On_UpdateMsgsView resumes
    // after this slot has returned.
    done(QDialog::Accepted);
    ForgetMessages();
    return true;
}

void NonModalMessageBox::slotClose()
{
    On_OK();
}

// Qt calls this for the Escape key and for a window close request, so these ways out forget the
// messages too. Hiding the dialog also ends a running exec().
void NonModalMessageBox::reject()
{
    ForgetMessages();
    hide();
}

// Takes the mutex itself, so a caller must not already hold it.
void NonModalMessageBox::ForgetMessages()
{
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    m_messages.clear();
}

void NonModalMessageBox::mousePressEvent(QMouseEvent *event)
{
    // Presses on the band or its label reach the dialog in dialog coordinates because those
    // widgets ignore them; the close button keeps its own presses, so it starts no drag.
    if (event->button() == Qt::LeftButton && event->pos().y() < kTitleBandHeight && !isMaximized()) {
        m_dragging = true;
        // The pointer's distance from the box's corner, kept constant during the drag. With the
        // box at (100, 100) and a press at (150, 110) it is (50, 10); moving the pointer to (170,
        // 130) puts the box at (120, 120).
        m_grabOffset = event->globalPos() - pos();
    }
    QDialog::mousePressEvent(event);
}

void NonModalMessageBox::mouseMoveEvent(QMouseEvent *event)
{
    // Moves below the band are ignored, but the drag stays armed until the button is released.
    if (event->pos().y() > kTitleBandHeight)
        return;
    if (m_dragging && !isMaximized() && event->buttons() != Qt::NoButton)
        move(event->globalPos() - m_grabOffset);
}

void NonModalMessageBox::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
