#pragma once

#include <QObject>

class QFileDialog;

// Qt's own file dialog opens at a size that cuts the Chinese texts of its
// labels and places list, and the last columns of its list. Watching the
// application, it gives every file dialog, the first time it shows, a size,
// a places column and list columns at which its texts show whole, centred
// on the window it belongs to.
class FileDialogFit : public QObject
{
    Q_OBJECT

public:
    // The size a file dialog opens at, unless the screen is smaller.
    static constexpr int kWidth = 860;
    static constexpr int kHeight = 540;

    // Installs one watcher on the running application (a second call does nothing).
    static void install();
    // Sizes `dialog` and its places column as the watcher does.
    static void fit(QFileDialog *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
