/*
 * Builds the lock form in code and turns its two buttons and the Return key into signals. A typed
 * password goes to CDataCenter for judging: a right one hides the widget and emits exitLockState,
 * a wrong one shows a tip and leaves the form as it is. The close button emits exitExe without
 * asking for a password. The widget does not end the lock or the program itself; both are left to
 * whoever receives the signals.
 */
#include "primaryLockWidget.h"

#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"

#include "CIconPushButton.h"
#include "CPasswordLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

#include <string>

namespace {

// Nothing is saved when the client locks, so the text does not claim it.
const char kExplanation[] = "由于您长时间未操作，软件已锁定。请输入登录密码以解除锁定。";

// The label has no text or pixmap, so its size hint would be no use to a layout; the fixed size
// makes room for the picture that the style rule draws. The parent owns the label.
QLabel *pictureLabel(QWidget *parent, const char *name, const QSize &size, const QString &rule)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(size);
    label->setStyleSheet(rule);
    return label;
}

} // namespace

primaryLockWidget::primaryLockWidget(QWidget *parent)
    : QFrame(parent)
{
    // Comes first because the lines below use the buttons and the field, which are null until the
    // form is built.
    buildForm();
    m_skipBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/lock_login.svg")));
    m_skipBtn->setIconSize(QSize(24, 24));
    // These hints add no window type, so under a parent the widget stays an ordinary child inside
    // the dialog.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    connect(m_closeBtn, &QPushButton::clicked, this, &primaryLockWidget::onJudgeCloseBtn);
    connect(m_skipBtn, &QPushButton::clicked, this, &primaryLockWidget::onJudgeLogBtn);
    // Return in the field takes the same path as the button, so both ways of unlocking are judged
    // alike.
    connect(m_passWordEdit, &QLineEdit::returnPressed, this, &primaryLockWidget::onJudgeLogBtn);
}

void primaryLockWidget::buildForm()
{
    setObjectName(QStringLiteral("primaryLockWidget"));
    setWindowTitle(QStringLiteral("primaryLockWidget"));
    resize(1107, 745);
    // The selector names this object, so the background stays off the child widgets, which a bare
    // rule would reach as well. It matches only while the object name set above stays the same.
    setStyleSheet(QStringLiteral(
        "QWidget#primaryLockWidget{border-image:url(:/picture/Resources/picture/lock_background.png);}"));

    auto *outer = new QVBoxLayout(this);
    // Equal stretches above and below, and again left and right of the column, keep the form in
    // the middle at whatever size the dialog gives this widget.
    outer->addStretch(1);
    auto *centre = new QHBoxLayout;
    outer->addLayout(centre);
    outer->addStretch(1);
    centre->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    centre->addLayout(column);
    centre->addStretch(1);

    column->addWidget(pictureLabel(this, "label", QSize(50, 50),
                                   QStringLiteral("border-image:url(:/picture/Resources/picture/lock_logo.svg);")),
                      0, Qt::AlignHCenter);
    column->addSpacing(9);
    auto *title = new QLabel(QString::fromUtf8("软件已锁定"), this);
    title->setObjectName(QStringLiteral("label_2"));
    title->setFixedSize(100, 24);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral(
        "font-family:Microsoft YaHei UI;font-weight:500;font-size:16px;color:rgba(255,255,255,0.80);"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(42);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(pictureLabel(this, "label_3", QSize(16, 16),
                                QStringLiteral("image:url(:/picture/Resources/picture/lock_password.svg);")));
    row->addSpacing(4);
    m_passWordEdit = new Lumafold::CPasswordLineEdit(this);
    m_passWordEdit->setObjectName(QStringLiteral("passWordEdit"));
    // At its narrowest the row needs 16 + 4 + 238 + 10 + 24 = 292 px, which fits within the 320 px
    // separator below it.
    m_passWordEdit->setMinimumWidth(238);
    m_passWordEdit->setMaximumWidth(500);
    m_passWordEdit->setFixedHeight(32);
    m_passWordEdit->setEchoMode(QLineEdit::Password);
    m_passWordEdit->setStyleSheet(QStringLiteral("background:transparent;border:none;color:#FFFFFF;"));
    row->addWidget(m_passWordEdit);
    row->addSpacing(10);
    m_skipBtn = new Lumafold::CIconPushButton(this);
    m_skipBtn->setObjectName(QStringLiteral("skipBtn"));
    m_skipBtn->setMinimumWidth(24);
    m_skipBtn->setMaximumWidth(32);
    m_skipBtn->setFixedHeight(32);
    m_skipBtn->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
    row->addWidget(m_skipBtn);
    column->addLayout(row);
    column->addSpacing(15);
    auto *separator = new QLabel(this);
    separator->setObjectName(QStringLiteral("label_4"));
    separator->setFixedSize(320, 2);
    separator->setStyleSheet(QStringLiteral("background-color:#75757a;"));
    column->addWidget(separator, 0, Qt::AlignHCenter);
    column->addSpacing(21);
    auto *explanation = new QLabel(QString::fromUtf8(kExplanation), this);
    explanation->setObjectName(QStringLiteral("label_5"));
    explanation->setAlignment(Qt::AlignCenter);
    explanation->setWordWrap(true);
    // A fixed size takes effect at once, so width() already gives 320 here although no layout has
    // run yet.
    explanation->setFixedWidth(separator->width());
    explanation->setStyleSheet(
        QStringLiteral("font-family:Microsoft YaHei UI;font-size:12px;color:rgba(255,255,255,0.40);"));
    // A row of its own, centred by stretches: the column then takes the
    // label's height at the width it really gets, so every wrapped line
    // shows (placed by an alignment flag, it got the height of a wider
    // column's lines).
    auto *explanationRow = new QHBoxLayout;
    explanationRow->addStretch(1);
    explanationRow->addWidget(explanation);
    explanationRow->addStretch(1);
    column->addLayout(explanationRow);
    column->addSpacing(113);
    m_closeBtn = new Lumafold::CIconPushButton(QString::fromUtf8("关闭软件"), this);
    m_closeBtn->setObjectName(QStringLiteral("CloseBtn"));
    // The height agrees with the sheet below: 42 px of content plus two 1 px borders make 44, and
    // the radius of 22 is half of that, which gives half-circle ends. Change one of these numbers
    // and the others must follow.
    m_closeBtn->setFixedSize(137, 44);
    m_closeBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/lock_close.svg")));
    m_closeBtn->setIconSize(QSize(12, 12));
    // The size is also in the button's own sheet: the library's sheet sets
    // its icon buttons' min-height to 0, which would undo the fixed height
    // and flatten the round ends. Sheet heights count inside the 1 px border.
    m_closeBtn->setStyleSheet(QStringLiteral(
        "border:1px solid rgba(255,255,255,0.20);border-radius:22px;color:rgba(255,255,255,0.80);font-size:14px;"
        "background:transparent;min-height:42px;max-height:42px;"));
    column->addWidget(m_closeBtn, 0, Qt::AlignHCenter);
}

void primaryLockWidget::onJudgeLogBtn()
{
    std::string typed = m_passWordEdit->text().toUtf8().toStdString();
    const bool right = CDataCenter::instance()->judgePwdCorrect(typed);
    // Overwritten before the result is looked at, so that the right and the wrong answer both pass
    // this line.
    typed.assign(typed.size(), '\0');
    if (!right) {
        // The field keeps its text after a wrong password, so the user can correct it and try
        // again.
        ShowMessageTip::instance()->showMessage(1, QString::fromUtf8("密码错误"));
        return;
    }
    // The signal goes out last: a receiver that closes the dialog in response finds the widget
    // hidden and the field already empty.
    hide();
    m_passWordEdit->clear();
    emit exitLockState();
}

void primaryLockWidget::onJudgeCloseBtn()
{
    emit exitExe();
}

void primaryLockWidget::showEvent(QShowEvent *event)
{
    // The dialog keeps this content over its whole area; the dialog itself
    // is placed over the home window.
    QFrame::showEvent(event);
    // Focus within a window gets no keys until that window is active, so the window is activated
    // first and the field takes the focus after it; the user can then type at once.
    activateWindow();
    m_passWordEdit->setFocus();
}

void primaryLockWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // PE_Widget has the style draw the background that the sheet in buildForm sets for this
    // widget; the frame's own painting follows it.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QFrame::paintEvent(event);
}
