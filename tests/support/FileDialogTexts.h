#pragma once

// What a shown Qt file dialog cuts of its texts, as a user reads them: a
// label narrower than its text, a column heading of its list narrower than
// its text or running past the list's right edge, a place narrower than its
// name.

#include <QAbstractItemView>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QTreeView>

namespace filedialogtexts {

// A label's text as drawn: a mnemonic's "&" takes no room.
inline QString shownText(const QLabel *label)
{
    QString text = label->text();
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

inline QStringList cutTexts(QFileDialog *dialog)
{
    QStringList cut;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty()
            && label->contentsRect().width() < label->fontMetrics().horizontalAdvance(shownText(label)))
            cut << label->text();
    }
    if (auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView")); view && view->isVisible()) {
        QHeaderView *header = view->header();
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
            const int needed = header->fontMetrics().horizontalAdvance(text)
                               + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            const int end = header->sectionViewportPosition(section) + header->sectionSize(section);
            if (header->sectionSize(section) < needed || end > header->viewport()->width())
                cut << text;
        }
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

}  // namespace filedialogtexts
