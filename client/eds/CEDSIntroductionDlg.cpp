/*
 * Builds a fixed 560 by 348 dialog entirely in the constructor: a picture fills the window and two
 * buttons and a thin line lie over it. A separate shadow window is attached to the dialog and
 * shares its lifetime through the destructor.
 */
#include "eds/CEDSIntroductionDlg.h"

#include "eds/EdsResources.h"

#include "CIconPushButton.h"
#include "lumafold/CShadowWidget.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

// Children of one parent stack in creation order, so the picture label must be made first; made
// later, it would cover the buttons. The button is centred by its numbers: 232 + 96 / 2 = 280,
// half of 560.
CEDSIntroductionDlg::CEDSIntroductionDlg(QWidget *parent)
    : QDialog(parent)
{
    initEdsResources();
    setObjectName(QStringLiteral("CEDSIntroductionDlg"));
    resize(560, 348);
    // Frameless, but the task bar and the window manager's list still name it.
    setWindowTitle(tr("企业数据服务介绍"));

    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("widget"));
    container->setGeometry(0, 0, 560, 348);
    container->setFixedSize(560, 348);

    m_picture = new QLabel(QStringLiteral("TextLabel"), container);
    m_picture->setObjectName(QStringLiteral("introduction_qlb"));
    m_picture->setGeometry(0, 0, 560, 348);
    m_picture->setFixedSize(560, 348);

    m_ok = new Lumafold::CIconPushButton(container);
    m_ok->setObjectName(QStringLiteral("ok_qpb"));
    m_ok->setGeometry(232, 292, 96, 32);
    m_ok->setFixedSize(96, 32);
    m_ok->setFlat(true);

    m_close = new Lumafold::CIconPushButton(container);
    m_close->setObjectName(QStringLiteral("close_qpb"));
    m_close->setGeometry(520, 6, 24, 24);
    m_close->setFixedSize(24, 24);
    m_close->setFlat(true);

    auto *line = new QFrame(container);
    line->setObjectName(QStringLiteral("lineFrame"));
    line->setGeometry(0, 40, 560, 1);
    line->setFixedSize(560, 1);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->setFrameShape(QFrame::StyledPanel);
    line->setFrameShadow(QFrame::Raised);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    // Frameless only: with the customise hint Qt puts a dialog's title bar
    // back (its context-help button asks for one) and drops the frameless hint.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    QPixmap picture;
    // If the picture cannot be loaded, the label keeps its initial text and both buttons still
    // work.
    if (picture.load(QStringLiteral(":/picture/Resources/picture/introduction.png"))) {
        m_picture->setScaledContents(true);
        m_picture->setPixmap(picture);
    }

    m_close->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/WindowClose.svg")));
    m_close->setIconSize(QSize(24, 24));
    m_close->showHoverCursor(true);

    m_ok->setText(tr("我知道了"));
    m_ok->setStyleSheet(QStringLiteral("border: 1px solid rgba(0,0,0,0.20);border-radius:2px; "));
    m_ok->showHoverCursor(true);

    line->setStyleSheet(QStringLiteral("border:none;border-top:1px solid rgba(0, 0, 0, 0.12); "));

    // Parented to the dialog's parent, not to the dialog. With a null parent nothing else owns the
    // shadow, so the destructor has to free it.
    m_shadow = new Lumafold::CShadowWidget(parentWidget());
    // Input passes through the shadow to whatever lies beneath it.
    m_shadow->setWindowFlags(Qt::Tool | Qt::WindowTransparentForInput);
    m_shadow->setWidget(this, 2);
    m_shadow->setShadowMode(1);
    m_shadow->setAutoShow(true);
    m_shadow->hide();

    // close() reaches QDialog's close event, which rejects, so a caller using exec() gets Rejected
    // from either button.
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::close);
}

CEDSIntroductionDlg::~CEDSIntroductionDlg()
{
    // The pointer is null when the parent has already deleted the shadow, and deleting null does
    // nothing.
    delete m_shadow.data();
}
