// Escape and the window manager's close on the client's dialogs that show
// no title close button: each does what the dialog's own way out does, or
// nothing where the dialog leaves the user only its answers.
#include "ClientTestSupport.h"

#include "model-check-results/CheckFlowDialogs.h"
#include "models/CExportModelWaitDlg.h"
#include "picture-marking/MarkGuides.h"

#include "CBaseDialog.h"
#include "CDialogWithBottom.h"
#include "CLinkButton.h"
#include "CPopoverDialog.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "WaysOut.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Runs a table of client dialogs through each way that waysout::escapeAndClose() supplies and
// checks what is left. A row's make function builds a new dialog on the shared owner and hands it
// over in a Shown, with the buttons to watch. The loop shows the dialog, puts spies on the
// signals, runs the way and lets events settle before it compares. A row that closes expects its
// dialog hidden or destroyed, the others expect it still visible. A button left null is simply not
// checked.
struct Shown
{
    QPointer<QDialog> dialog;  // deleted by the test, unless it freed itself
    QAbstractButton *wayOut = nullptr;  // pressed by Escape and the close, if any
    QAbstractButton *answer = nullptr;  // never pressed by them
    std::function<bool()> outcome;      // what the way out left, checked afterwards
};

TEST(DialogEscape, EscapeAndTheWindowManagersCloseDoWhatTheDialogsOwnWayOutDoes)
{
    const clienttest::ScopedCore core;
    ASSERT_TRUE(core.ok());
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    struct Row
    {
        const char *name;
        std::function<Shown()> make;
        bool closes;
    };
    const Row rows[] = {
        // "取消导出": with no export left to stop, the dialog ends and
        // frees itself at once.
        {"the export's wait dialog",
         [&owner] {
             Shown s;
             auto *wait = new CExportModelWaitDlg(&owner);
             s.dialog = wait;
             s.wayOut = wait->cancelButton();
             // The outcome keeps a guarded pointer, not the raw one, so it can be asked after the
             // dialog is destroyed: it turns null then and the lambda returns true.
             const QPointer<CExportModelWaitDlg> guard(wait);
             s.outcome = [guard] { return !guard; };
             return s;
         },
         true},
        // "结束介绍" ends the feature tour.
        {"the feature tour",
         [&owner] {
             Shown s;
             const markguides::TourPopover tour = markguides::createTourPopover(&owner, markguides::TourStep::MarkTool);
             // The row itself ties the end button to reject, so that a press of it also finishes
             // the dialog, as closes = true expects.
             QObject::connect(tour.endButton, &QPushButton::clicked, tour.dialog, &QDialog::reject);
             s.dialog = tour.dialog;
             s.wayOut = tour.endButton;
             s.answer = tour.nextButton;
             return s;
         },
         true},
        // Only "结束新功能介绍".
        {"the shortcut list",
         [&owner] {
             Shown s;
             Lumafold::CPrimaryButton *finish = nullptr;
             // The finish button comes back through the out parameter. It goes into answer, and
             // wayOut stays null, so the loop expects no press and no finished signal.
             s.dialog = markguides::createShortcutDialog(&owner, {}, &finish);
             s.answer = finish;
             return s;
         },
         false},
        // Only "我知道了".
        {"a marking instruction",
         [&owner] {
             Shown s;
             auto *dialog = markguides::createInstructionDialog(&owner, markguides::Instruction::Detection);
             s.dialog = dialog;
             s.answer = dialog->GetConfirmBtn();
             return s;
         },
         false},
        // Only "开始上传".
        {"the upload requirements",
         [&owner] {
             Shown s;
             auto *dialog = CheckFlowDialogs::buildUploadHint(&owner, QStringLiteral("上传要求"),
                                                              QStringLiteral("开始上传"), {QStringLiteral("a")},
                                                              "dialog_escape_test_hint");
             s.dialog = dialog;
             s.answer = dialog->GetConfirmBtn();
             return s;
         },
         false},
    };
    for (const Row &row : rows) {
        for (const auto &way : waysout::escapeAndClose()) {
            SCOPED_TRACE(std::string(row.name) + ", " + way.name);
            // Made anew for each way, because the way before may have closed or destroyed its
            // dialog.
            Shown shown = row.make();
            QDialog *dialog = shown.dialog.data();
            // Set before show, since Qt does not apply a new modality to a window that is already
            // visible.
            dialog->setWindowModality(Qt::NonModal);
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            dialog->activateWindow();
            // The spies start once the dialog is up, so they count only what the way causes.
            QSignalSpy finished(dialog, &QDialog::finished);
            std::unique_ptr<QSignalSpy> pressed;
            std::unique_ptr<QSignalSpy> answered;
            if (shown.wayOut)
                pressed = std::make_unique<QSignalSpy>(shown.wayOut, &QAbstractButton::clicked);
            if (shown.answer)
                answered = std::make_unique<QSignalSpy>(shown.answer, &QAbstractButton::clicked);
            // The native window exists only after show, so windowHandle() is read here and not
            // when the row is made. From here on the dialog may be gone: use shown.dialog, not the
            // raw pointer.
            way.run(dialog->windowHandle());
            clienttest::settle();
            // The guarded pointer is tested before isVisible(), so a dialog that destroyed itself
            // counts as closed, just like a hidden one.
            EXPECT_EQ(!row.closes, shown.dialog && shown.dialog->isVisible());
            if (!row.closes && !shown.wayOut) {
                EXPECT_EQ(0, finished.count());
            }
            if (pressed) {
                // Exactly one press: a way that reached the button twice would fail here as much
                // as one that missed it.
                EXPECT_EQ(1, pressed->count());
            }
            if (answered) {
                EXPECT_EQ(0, answered->count());
            }
            if (shown.outcome) {
                EXPECT_TRUE(shown.outcome());
            }
            // Frees a dialog that is hidden or still open before the next one is shown. For one
            // that freed itself the pointer is null and delete does nothing.
            delete shown.dialog.data();
        }
    }
}

} // namespace
