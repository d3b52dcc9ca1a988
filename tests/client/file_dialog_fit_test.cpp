// Qt's own file dialogs, as the client opens them over its default window:
// their labels and places show their Chinese texts whole, over the client.
#include "ClientTestSupport.h"
#include "shell/CClientStartup.h"
#include "shell/FileDialogFit.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>

namespace {

using clienttest::settle;

struct DialogCase
{
    const char *name;
    QFileDialog::FileMode mode;
    QFileDialog::AcceptMode accept;
};

// A label's text as drawn: a mnemonic's "&" takes no room.
QString shownText(const QLabel *label)
{
    QString text = label->text();
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(
        QLatin1Char('\x01'), QLatin1Char('&'));
}

// Texts each dialog cuts: labels narrower than their text and places
// narrower than their name.
QStringList cutTexts(QFileDialog *dialog)
{
    QStringList cut;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty()
            && label->contentsRect().width() < label->fontMetrics().horizontalAdvance(shownText(label)))
            cut << label->text();
    }
    auto *places = dialog->findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
    if (places && places->model()) {
        for (int row = 0; row < places->model()->rowCount(); ++row) {
            const QModelIndex index = places->model()->index(row, 0);
            if (places->viewport()->width() < places->sizeHintForIndex(index).width())
                cut << index.data().toString();
        }
    }
    return cut;
}

TEST(FileDialogFit, TheClientsFileDialogsShowTheirTextsWholeOverItsWindow)
{
    QObject translations;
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
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setFileMode(c.mode);
        dialog->setAcceptMode(c.accept);
        dialog->show();
        settle();
        EXPECT_EQ(QStringList(), cutTexts(dialog));
        EXPECT_LE((dialog->frameGeometry().center() - window.frameGeometry().center()).manhattanLength(), 4);
        EXPECT_TRUE(window.frameGeometry().contains(dialog->frameGeometry()));
        delete dialog;
    }
}

}  // namespace
