// The help pages where no browser can be started: the user is told, with
// the address to open by hand.

#include "ClientTestSupport.h"

#include "hub/AIHelpDlg.h"
#include "hub/CWebLinks.h"

#include "CModalTipDialog.h"

#include <QApplication>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The openers are plain functions that capture nothing, so the addresses they receive are gathered
// here. Each case has to clear the list first.
QList<QUrl> g_opened;

bool openNothing(const QUrl &url)
{
    g_opened << url;
    return false;
}

bool openEverything(const QUrl &url)
{
    g_opened << url;
    return true;
}

// Finds the dialog from outside, as showHelpUI() hands none back here. The visibility test matters
// because a closed dialog may still exist as an object.
QList<Lumafold::CModalTipDialog *> addressDialogs()
{
    QList<Lumafold::CModalTipDialog *> shown;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<Lumafold::CModalTipDialog *>(top);
        if (dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("openAddressDialog"))
            shown << dialog;
    }
    return shown;
}

TEST(HelpPages, WithoutABrowserTheAddressIsShownToCopy)
{
    struct Case
    {
        const char *what;
        CWebLinks::Opener opener;
        int dialogs;
    };
    const Case cases[] = {{"no browser", &openNothing, 1}, {"a browser", &openEverything, 0}};
    clienttest::ScopedClientState state;
    QWidget window;
    window.resize(800, 600);
    window.show();
    // The dialog is expected to have this window as its parent, so the window is made active
    // before help is asked for.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g_opened.clear();
        // The opener is process-wide. It is put back before the first ASSERT, since a failing one
        // returns at once and would leave the stub in place for later tests.
        const CWebLinks::Opener previous = CWebLinks::setOpener(c.opener);
        AIHelpDlg::instance()->showHelpUI(4);
        CWebLinks::setOpener(previous);
        ASSERT_EQ(QList<QUrl>{AIHelpDlg::topicUrl(4)}, g_opened);
        const QList<Lumafold::CModalTipDialog *> dialogs = addressDialogs();
        ASSERT_EQ(c.dialogs, dialogs.size());
        if (dialogs.isEmpty())
            continue;
        Lumafold::CModalTipDialog *dialog = dialogs.front();
        EXPECT_EQ(QString::fromUtf8("无法打开帮助文档"), dialog->contentTitle());
        // The text ends with the local path of the page, not with its URL form, so that it can be
        // copied as it stands.
        EXPECT_TRUE(dialog->contentText().endsWith(AIHelpDlg::topicUrl(4).toLocalFile()))
            << dialog->contentText().toStdString();
        EXPECT_TRUE(dialog->isContentTextSelectable());
        EXPECT_EQ(&window, dialog->parentWidget());
        dialog->GetConfirmBtn()->click();
        // Runs one turn of the event loop so that the closing takes effect before the dialogs are
        // counted again.
        QTest::qWait(0);
        EXPECT_TRUE(addressDialogs().isEmpty());
    }
}

}  // namespace
