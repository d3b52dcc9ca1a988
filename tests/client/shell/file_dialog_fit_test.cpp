// Qt's own file dialogs, as the client opens them over its default window:
// their labels, list headings and places show their Chinese texts whole,
// over the client.
#include "ClientTestSupport.h"
#include "FileDialogTexts.h"
#include "shell/CClientStartup.h"
#include "FileDialogFit.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QPointer>

namespace {

using clienttest::settle;

// Opens a folder, an open and a save dialog in turn over a client-sized window, and checks for
// each that no text is cut and that it lies centred within the window's frame.
struct DialogCase
{
    const char *name;
    QFileDialog::FileMode mode;
    QFileDialog::AcceptMode accept;
};

TEST(FileDialogFit, TheClientsFileDialogsShowTheirTextsWholeOverItsWindow)
{
    QObject translations;
    // The translation and the fitting are both set up before the first dialog is made, so each
    // case runs with them in place.
    CClientStartup::installQtTranslation(&translations);
    FileDialogFit::install();
    QWidget window;
    window.resize(1280, 800);
    window.move(100, 60);
    window.show();
    const DialogCase cases[] = {
        {"folder", QFileDialog::Directory, QFileDialog::AcceptOpen},
        {"open", QFileDialog::ExistingFiles, QFileDialog::AcceptOpen},
        {"save", QFileDialog::AnyFile, QFileDialog::AcceptSave},
    };
    for (const DialogCase &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QFileDialog> dialog = new QFileDialog(&window, QStringLiteral("选择"), QString());
        // A native dialog would be drawn by the platform and leave no Qt widgets whose texts could
        // be measured.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setFileMode(c.mode);
        dialog->setAcceptMode(c.accept);
        dialog->show();
        settle();
        EXPECT_EQ(QStringList(), filedialogtexts::cutTexts(dialog));
        // The centres may differ by up to 4 pixels, horizontal and vertical distance added
        // together.
        EXPECT_LE((dialog->frameGeometry().center() - window.frameGeometry().center()).manhattanLength(), 4);
        EXPECT_TRUE(window.frameGeometry().contains(dialog->frameGeometry()));
        delete dialog;
    }
}

}  // namespace
