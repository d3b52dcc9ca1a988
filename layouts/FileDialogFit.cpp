#include "FileDialogFit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace {

const char kFittedProperty[] = "talveroFileDialogFitted";

// The widest text of the places column, with its icon and margins.
int placesWidth(QAbstractItemView *places)
{
    int widest = 0;
    const QAbstractItemModel *model = places->model();
    for (int row = 0; model && row < model->rowCount(); ++row)
        widest = std::max(widest, places->sizeHintForIndex(model->index(row, 0)).width());
    return widest + places->frameWidth() * 2 + 8;
}

// The columns of the detailed list ("名称", "大小", "类型", "修改日期") within
// the list's width: each at least as wide as its heading, the name taking
// what the others leave. They keep the widths of an earlier session
// otherwise, and the last ones ran past the list's right edge.
void fitColumns(QFileDialog *dialog)
{
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view || view->header()->count() < 2)
        return;
    if (QLayout *layout = dialog->layout())
        layout->activate();
    QHeaderView *header = view->header();
    // Room for a scroll bar that a long folder brings.
    int available = view->viewport()->width();
    if (!view->verticalScrollBar()->isVisible())
        available -= view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    int others = 0;
    for (int section = 1; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int wanted = std::max(header->sectionSize(section), header->sectionSizeHint(section));
        header->resizeSection(section, wanted);
        others += wanted;
    }
    header->resizeSection(0, std::max(header->sectionSizeHint(0), available - others));
}

}  // namespace

void FileDialogFit::install()
{
    static FileDialogFit *watcher = nullptr;
    if (watcher || !qApp)
        return;
    watcher = new FileDialogFit(qApp);
    qApp->installEventFilter(watcher);
}

void FileDialogFit::fit(QFileDialog *dialog)
{
    QSize size(std::max(dialog->width(), int(kWidth)), std::max(dialog->height(), int(kHeight)));
    if (const QScreen *screen = dialog->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog->resize(size);
    if (QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr) {
        QRect frame(QPoint(), size);
        frame.moveCenter(owner->frameGeometry().center());
        dialog->move(frame.topLeft());
    }
    // The places column keeps the width of an earlier session; widen it to
    // its texts.
    auto *splitter = dialog->findChild<QSplitter *>(QStringLiteral("splitter"));
    auto *places = dialog->findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
    if (splitter && places && splitter->count() == 2) {
        const QList<int> sizes = splitter->sizes();
        const int wanted = placesWidth(places);
        const int total = sizes.value(0) + sizes.value(1);
        if (sizes.value(0) < wanted && total > wanted * 2)
            splitter->setSizes({wanted, total - wanted});
    }
    fitColumns(dialog);
}

bool FileDialogFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (dialog && !dialog->property(kFittedProperty).toBool()) {
            dialog->setProperty(kFittedProperty, true);
            fit(dialog);
        }
    }
    return QObject::eventFilter(watched, event);
}
