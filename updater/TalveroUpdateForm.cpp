/*
 * Builds the updater window in code: setupUi puts a rounded frame in the window, a stack of four
 * pages in the frame, and stores the widgets in the members of TalveroUpdateForm. The helpers
 * build on each other: closeButton uses button, while button and label use place, which makes a
 * named widget at fixed coordinates. The order in which the pages are made sets their indexes in
 * the stack. No signal is connected here; that is left to whoever holds the public pointers.
 */
#include "TalveroUpdateForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

namespace {

const char kLogo[] = "border-image:url(:/TalveroUpdate/resource/picture/LOGO(120x120).png);";
// A whole declaration with its closing semicolon, so that a style can insert it at %1 and go
// straight on, as in "font-size:16px;%1color:#3569F4;". Without the semicolon the next property
// would run into the font name.
const char kFont[] = "font-family:'Microsoft YaHei UI';";

// The widget is made without a parent because addWidget hands it to the stack, which then owns it.
// The first page added also becomes the current one.
QWidget* page(QStackedWidget* stack, const char* name)
{
    auto* widget = new QWidget;
    widget->setObjectName(QLatin1String(name));
    stack->addWidget(widget);
    return widget;
}

// T must be a widget that can be built from a parent alone. The position is relative to that
// parent and no layout manages it, so it stays put when the window is resized.
template <typename T>
T* place(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& text, const QString& style)
{
    auto* widget = place<QLabel>(parent, name, x, y, w, h);
    widget->setText(text);
    widget->setStyleSheet(style);
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& text,
                    const QString& style)
{
    auto* widget = place<QPushButton>(parent, name, x, y, w, h);
    // Holds the size against later resizing, because the rounding depends on it: a radius of 20
    // gives half-circle ends only at a height of 40.
    widget->setFixedSize(w, h);
    widget->setText(text);
    widget->setStyleSheet(style);
    widget->setCursor(Qt::PointingHandCursor);
    return widget;
}

QPushButton* closeButton(QWidget* parent, const char* name, int x, int y)
{
    auto* widget = button(parent, name, x, y, 32, 32, QString(),
                          QStringLiteral("QPushButton{background:white;border-radius:2px;border:none;}"
                                         "QPushButton:hover{background:rgb(239,239,239);}"
                                         "QPushButton:pressed{background:rgb(217,217,217);}"));
    widget->setIcon(QIcon(QStringLiteral(":/TalveroUpdate/resource/picture/WindowClose.svg")));
    widget->setIconSize(QSize(32, 32));
    return widget;
}

// The 20px radius is half the 40px height its callers use, which gives a pill shape. With
// withStates false the sheet has no hover, pressed or disabled rules, so it draws those states
// alike.
QString commonButton(bool withStates)
{
    QString style = QStringLiteral("QPushButton{border-radius:20px;border:1px solid #C3C8CD;font-size:16px;%1"
                                   "color:rgba(0,0,0,0.9);background:white;}")
                        .arg(QLatin1String(kFont));
    if (withStates)
        style += QStringLiteral("QPushButton:hover{background:rgba(0,0,0,0.06);}"
                                "QPushButton:pressed{background:rgba(0,0,0,0.12);}"
                                "QPushButton:disabled{color:rgba(0,0,0,0.3);}");
    return style;
}

} // namespace

// Call once, with a window that is not null and has no layout yet. A second call would point the
// members at a second set of widgets while the first stayed under the window.
void TalveroUpdateForm::setupUi(QWidget* window)
{
    window->setObjectName(QStringLiteral("TalveroUpdateClass"));
    // The fixed coordinates below depend on this size: the lowest buttons end at y 154 (114 + 40)
    // and the rightmost close buttons at x 592 (560 + 32).
    window->resize(600, 169);
    window->setWindowTitle(QStringLiteral("TalveroUpdate"));
    gridLayout = new QGridLayout(window);
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    mainFrame = new QFrame(window);
    mainFrame->setObjectName(QStringLiteral("mainFrame"));
    mainFrame->setFrameShape(QFrame::StyledPanel);
    mainFrame->setFrameShadow(QFrame::Raised);
    // The id selector keeps the background and rounding to this frame; a bare declaration would
    // reach the widgets inside it too. It matches by object name, so the two must change together.
    mainFrame->setStyleSheet(QStringLiteral("#mainFrame{background:white;border-radius:14px;}"));
    gridLayout->addWidget(mainFrame, 0, 0);
    gridLayout_2 = new QGridLayout(mainFrame);
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    stackedWidget = new QStackedWidget(mainFrame);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // The QLineEdit rules sit here because a style sheet also applies to descendants: the path
    // fields of the comparison page take their look from it and set none themselves.
    stackedWidget->setStyleSheet(QStringLiteral(
        "#stackedWidget{background:white;border-radius:14px;}"
        "QLineEdit{background:white;border:1px solid rgba(0,0,0,0.3);border-radius:2px;color:rgba(0,0,0,0.7);"
        "padding-left:5px;padding-right:5px;font-size:14px;font-family:'Microsoft YaHei UI';}"
        "QLineEdit:hover{border:1px solid rgba(0,0,0,0.7);}"
        "QLineEdit:focus{border:1px solid rgba(0,0,0,0.9);color:rgba(0,0,0,0.9);}"
        "QLineEdit:disabled{background:rgba(0,0,0,0.04);border:1px solid rgba(0,0,0,0.08);color:rgba(0,0,0,0.2);}"));
    gridLayout_2->addWidget(stackedWidget, 0, 0);

    const QString logo = QLatin1String(kLogo);
    const QString tipStyle = QStringLiteral("font-size:16px;%1color:#3569F4;").arg(QLatin1String(kFont));

    processingPag = page(stackedWidget, "processingPag");
    // The :: is needed because inside this method the plain name label means the member pointer,
    // which hides the helper function.
    label = ::label(processingPag, "label", 265, 6, 62, 60, QString(), logo);
    labelName = ::label(processingPag, "labelName", 35, 62, 520, 26, QStringLiteral("Quillmoor"),
                        QStringLiteral("font-weight:bold;font-size:20px;%1").arg(QLatin1String(kFont)));
    labelName->setAlignment(Qt::AlignCenter);
    labelTips = ::label(processingPag, "labelTips", 35, 97, 520, 26, QStringLiteral("正在更新：%0"), tipStyle);
    labelTips->setAlignment(Qt::AlignCenter);
    labelpercentTips = ::label(processingPag, "labelpercentTips", 550, 124, 51, 26, QStringLiteral("0%"), tipStyle);
    labelpercentTips->setAlignment(Qt::AlignCenter);
    // The bar covers x 20 to 550, so the percentage label starting at 550 stands at its right end,
    // with both centred near y 136.
    progressBar = place<QProgressBar>(processingPag, "progressBar", 20, 131, 531, 10);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressBar->setStyleSheet(QStringLiteral("QProgressBar{border:none;background:#EEF2F6;border-radius:5px;}"
                                              "QProgressBar::chunk{background:#3569F4;border-radius:5px;}"));

    FailPage = page(stackedWidget, "FailPage");
    label_2 = ::label(FailPage, "label_2", 43, 24, 60, 60, QString(), logo);
    lbUpdateFailed = ::label(FailPage, "lbUpdateFailed", 118, 24, 111, 28, QStringLiteral("更新失败"),
                             QStringLiteral("font-weight:bold;font-size:24px;%1").arg(QLatin1String(kFont)));
    lbUpdateFailed->setAlignment(Qt::AlignCenter);
    lbTips = ::label(FailPage, "lbTips", 120, 64, 341, 28, QStringLiteral("请选择重新更新或至官网下载最新安装包"),
                     QStringLiteral("font-weight:bold;font-size:18px;%1").arg(QLatin1String(kFont)));
    btnTry = button(FailPage, "btnTry", 350, 114, 100, 40, QStringLiteral("重新更新"),
                    QStringLiteral("QPushButton{border-radius:20px;font-size:16px;%1color:rgba(0,0,0,180);border:none;"
                                   "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #2bacfb,stop:1 #3569F4);}")
                        .arg(QLatin1String(kFont)));
    btnSkip = button(FailPage, "btnSkip", 480, 114, 100, 40, QStringLiteral("官网下载"), commonButton(false));
    closeBtn = closeButton(FailPage, "closeBtn", 550, 10);

    const QString titleStyle = QStringLiteral("font-weight:bold;font-size:14px;%1").arg(QLatin1String(kFont));
    UpLoadPage = page(stackedWidget, "UpLoadPage");
    UpLoadPage->setStyleSheet(QStringLiteral("#UpLoadPage{background:white;border-radius:14px;}"));
    label_3 = ::label(UpLoadPage, "label_3", 10, 10, 32, 32, QString(), logo);
    label_3->setFixedSize(32, 32);
    labelName_2 = ::label(UpLoadPage, "labelName_2", 50, 10, 181, 24, QStringLiteral("Quillmoor文件上传"), titleStyle);
    labelName_2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fileChoose = button(UpLoadPage, "fileChoose", 130, 70, 140, 40, QStringLiteral("上传文件夹选择"), commonButton(true));
    fileChoose->setCheckable(true);
    uploadfile = button(UpLoadPage, "uploadfile", 330, 70, 160, 40, QStringLiteral("上传版本文件选择"), commonButton(true));
    uploadFileProgress = place<QProgressBar>(UpLoadPage, "uploadFileProgress", 80, 130, 451, 10);
    // With minimum and maximum both 0 the bar shows Qt's busy indicator instead of a share done,
    // so no progress values are needed. Giving it a maximum above 0 would turn it into an ordinary
    // bar.
    uploadFileProgress->setMaximum(0);
    uploadFileProgress->setValue(-1);
    uploadFileProgress->setTextVisible(false);
    uploadFileProgress->setStyleSheet(QStringLiteral(
        "QProgressBar{border:none;background:#2bacfb;border-radius:4px;}"
        "QProgressBar::chunk{border-radius:4px;"
        "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #2bacfb,stop:1 #3569F4);}"));
    upcloseBtn = closeButton(UpLoadPage, "upcloseBtn", 560, 10);

    FileComparPage = page(stackedWidget, "FileComparPage");
    OriginalVersionFilePathChoose = button(FileComparPage, "OriginalVersionFilePathChoose", 10, 48, 140, 40,
                                           QStringLiteral("旧版本路径选择"), commonButton(true));
    lineEdit = place<QLineEdit>(FileComparPage, "lineEdit", 160, 53, 141, 31);
    // Read-only, like the other two path fields, so the user can select and copy the path but only
    // code can change it.
    lineEdit->setReadOnly(true);
    LatestVersionFilePathChoose = button(FileComparPage, "LatestVersionFilePathChoose", 310, 47, 140, 40,
                                         QStringLiteral("新版本路径选择"), commonButton(true));
    lineEdit_2 = place<QLineEdit>(FileComparPage, "lineEdit_2", 460, 50, 131, 31);
    lineEdit_2->setReadOnly(true);
    ResultOutputFilePath = button(FileComparPage, "ResultOutputFilePath", 12, 106, 160, 40,
                                  QStringLiteral("结果导出路径选择"), commonButton(true));
    lineEdit_3 = place<QLineEdit>(FileComparPage, "lineEdit_3", 180, 110, 191, 31);
    lineEdit_3->setReadOnly(true);
    versionCompare = button(FileComparPage, "versionCompare", 390, 100, 200, 40, QStringLiteral("开始比对导出"),
                            commonButton(true));
    label_4 = ::label(FileComparPage, "label_4", 10, 10, 32, 32, QString(), logo);
    label_4->setFixedSize(32, 32);
    labelName_3 = ::label(FileComparPage, "labelName_3", 50, 10, 181, 24, QStringLiteral("Quillmoor文件上传"), titleStyle);
    labelName_3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    upcloseBtn_2 = closeButton(FileComparPage, "upcloseBtn_2", 560, 8);
}
