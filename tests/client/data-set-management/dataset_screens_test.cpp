// The data set screens as a user sees them, written to the folder that
// TALVERO_SHOTS names (skipped without it). Run under a real display, e.g.
// xvfb-run -a -s '-screen 0 1920x1080x24' with QT_QPA_PLATFORM=xcb and
// --gtest_filter='DataSetScreens.*'.

#include "PicturePageFixture.h"
#include "ClientTestSupport.h"

#include "QtWait.h"
#include "data-set-creation/InsertFilePopDialog.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/AIModelTipsWidget.h"
#include "media-viewer/CPictureOptWidget.h"
#include "media-viewer/CPlayVideoWidget.h"
#include "media-viewer/CShowPictureWidget.h"
#include "shell/CClientStartup.h"
#include "shell/CConfigurationDlg.h"
#include "shell/ShellResources.h"
#include "shell/primaryLockPopDialog.h"

#include "CDialogWithBottom.h"
#include "CModalTipDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

// Both tests start from openPictures and save images for a person to look at; the assertions
// mainly make sure that there is something to grab.
class DataSetScreens : public PicturePage
{
protected:
    void SetUp() override
    {
        m_out = QString::fromLocal8Bit(qgetenv("TALVERO_SHOTS"));
        // The skip returns from SetUp at once, so no folder is made, no style is changed and the
        // test body doesn't run.
        if (m_out.isEmpty())
            GTEST_SKIP() << "TALVERO_SHOTS names no folder";
        QDir().mkpath(m_out);
        // The client's own rules after the library's, as at run time.
        initShellResources();
        // The resource path resolves only after initShellResources has registered the file.
        QFile own(QStringLiteral(":/qss/Resources/qss/TalveroCS.qss"));
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        // Appended and not replaced: between rules of equal weight the later one wins, so the
        // client's rules override the library's.
        qApp->setStyleSheet(qApp->styleSheet() + QString::fromUtf8(own.readAll()));
        // Comes last so that what the base builds starts out with the complete style sheet.
        PicturePage::SetUp();
    }

    // What the screen shows, as the user sees it.
    void shoot(const QString &name)
    {
        // The wait runs the event loop, which lets pending layout and painting finish before the
        // grab.
        QTest::qWait(600);
        // Window 0 is the whole screen, so anything left open appears in the image too. The
        // extension in the name selects the file format.
        QGuiApplication::primaryScreen()->grabWindow(0).save(m_out + QLatin1Char('/') + name);
    }

    // A detection set of 23 pictures on the workspace, filling the screen.
    viewDataSetPgae *openPictures()
    {
        viewDataSetPgae *page = openSet(APPLICATION_DETECTION, DATASET_DETECTION, 23);
        m_workspace->setWindowTitle(QStringLiteral("TalveroCS"));
        m_workspace->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        m_workspace->show();
        m_workspace->slotsingleSetViewed(m_id, QString(), QStringLiteral("车辆检测"), QString());
        const QString picture = m_dir.filePath(QStringLiteral("street.png"));
        QImage image(960, 540, QImage::Format_RGB32);
        // A gentle gradient: red runs from 60 to 139 (959 / 12 = 79) and green from 110 to 177
        // (539 / 8 = 67), so both stay within the 0 to 255 that QColor accepts.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, QColor(60 + x / 12, 110 + y / 8, 170));
        image.save(picture);
        // Ten results out of a total of 23 are delivered, all pointing to the one picture, which
        // is saved first so that the path exists when the page gets it.
        for (int i = 1; i <= 10; ++i) {
            DownloadPicInfo record = result(page, i, 23);
            record.localPath = picture.toStdString();
            record.imgName = "街景_" + std::to_string(i) + ".png";
            deliver(page, record);
        }
        return page;
    }

    // Constructed before SetUp runs, so SetUp can append to the style already in place.
    clienttest::ScopedBaseStyle m_style;
    QString m_out;
};

TEST_F(DataSetScreens, PicturePageRequirementDialogViewerAndFileChooser)
{
    viewDataSetPgae *page = openPictures();
    shoot(QStringLiteral("picture-page.png"));

    page->findChild<QPushButton *>(QStringLiteral("UploadPicbtn"))->click();
    ASSERT_NE(nullptr, page->tipsDialog());
    shoot(QStringLiteral("requirement-dialog.png"));
    // Closed before the viewer opens, or it would be in the next screen grab.
    page->tipsDialog()->reject();

    CPlayVideoWidget viewer;
    viewer.resize(1280, 721);
    // On a screen 1920 wide, 320 centres the 1280 wide viewer: (1920 - 1280) / 2.
    viewer.move(320, 160);
    CDataCenter::instance()->setBigPicViewer(&viewer);
    page->slotssignalPartClicked(2);
    ASSERT_TRUE(viewer.isVisible());
    // The zoom bar shows while the pointer is over the picture.
    if (auto *zoom = viewer.display()->findChild<CPictureOptWidget *>()) {
        zoom->resetZoom();
        zoom->show();
        zoom->raise();
    }
    shoot(QStringLiteral("large-viewer.png"));
    viewer.hide();
    // The viewer is a local object, so the data center must let go of its pointer before the test
    // ends.
    CDataCenter::instance()->setBigPicViewer(nullptr);

    QObject owner;
    // Installed before the chooser is built so that its standard labels come out translated. The
    // owner is declared first and thus outlives the chooser.
    ASSERT_TRUE(CClientStartup::installQtTranslation(&owner));
    QFileDialog chooser(page, QStringLiteral("选择图片文件"), QDir::homePath(), QStringLiteral("*.zip *.ZIP"));
    // Makes Qt draw the chooser with its own widgets, which follow the style sheet and the
    // translation; a native one would not.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.resize(900, 560);
    chooser.show();
    shoot(QStringLiteral("file-chooser.png"));
}

TEST_F(DataSetScreens, DialogsOnTheDialogBase)
{
    // Every kind of dialog the client builds on the library's dialog base,
    // each grabbed alone: nothing of its content may be cut.
    viewDataSetPgae *page = openPictures();
    // Takes ownership: the dialog is deleted after the grab, so callers must not use the pointer
    // again. It uses show, which returns at once, and grabs only the dialog itself; "lock" ends up
    // in dialog-lock.png.
    auto keep = [&](QWidget *dialog, const QString &name) {
        dialog->show();
        QTest::qWait(300);
        dialog->grab().save(m_out + QStringLiteral("/dialog-") + name + QStringLiteral(".png"));
        delete dialog;
    };

    auto *started = new Lumafold::CModalTipDialog(page);
    started->setDialogModel(0);
    started->setContentTitle(QStringLiteral("已开始上传"));
    started->setContentText(QStringLiteral("若离开当前页，仍会继续后台上传，上传完成后请至第三步训练模型"));
    keep(started, QStringLiteral("upload-started"));

    auto *confirm = new Lumafold::CModalTipDialog(page);
    confirm->setDialogModel(3);
    confirm->setContentTitle(QStringLiteral("确定删除该数据集吗？"));
    confirm->setContentText(QStringLiteral("删除后标签与图片都会被删除"));
    confirm->SetConfirmBtnVisible(true);
    keep(confirm, QStringLiteral("delete-confirmation"));

    auto *naming = new Lumafold::CDialogWithBottom(page);
    naming->SetCloseBtnVisible(true);
    naming->SetTitle(QStringLiteral("添加检测标签"));
    naming->SetConfirmBtnText(QStringLiteral("确定"));
    naming->SetCancelBtnText(QStringLiteral("取消"));
    naming->setFixedSize(480, 280);
    auto *entry = new AddWidget(naming->GetSetUpUiWidget());
    // As wide as the dialog and 187 of its 280 pixels high, which leaves 93 for the title and the
    // buttons.
    entry->setFixedSize(480, 187);
    entry->setNameLimit32();
    naming->SetContentWnd(entry);
    keep(naming, QStringLiteral("tag-name"));

    keep(new CConfigurationDlg(page), QStringLiteral("settings"));
    keep(new InsertFilePopDialog(page), QStringLiteral("insert-file"));
    keep(new primaryLockPopDialog(page), QStringLiteral("lock"));

    // The hints show only in their own workspaces.
    CDataCenter::instance()->setApplicationType(APPLICATION_BLEND);
    ShowMessageTip::instance()->showBlendHintTip(page);
    if (QPointer<QWidget> hint = ShowMessageTip::instance()->hintDialog())
        keep(hint, QStringLiteral("blend-hint"));
    // Both hints are fetched through hintDialog, so the first is grabbed and deleted before the
    // second is requested.
    CDataCenter::instance()->setApplicationType(APPLICATION_OCR);
    ShowMessageTip::instance()->showOCRHintTip(page);
    if (QPointer<QWidget> hint = ShowMessageTip::instance()->hintDialog())
        keep(hint, QStringLiteral("ocr-hint"));
    // Returns to the type that the open picture set was created with before showing the guide.
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    ShowMessageTip::instance()->showNewUserGuideTip(page);
    if (QPointer<QWidget> guide = ShowMessageTip::instance()->guideDialog())
        keep(guide, QStringLiteral("new-user-guide"));
}
