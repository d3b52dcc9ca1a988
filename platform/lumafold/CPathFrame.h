#pragma once

// A path chooser: a line edit for the path and a button that opens a file
// dialog in the chosen file mode and writes the chosen path into the edit.

#include <QFrame>

namespace Lumafold {

class CLineEdit;
class CPushButton;

class CPathFrame : public QFrame
{
    Q_OBJECT

public:
    explicit CPathFrame(QWidget *parent = nullptr);

    CLineEdit *lineEdit() const { return m_lineEdit; }
    CPushButton *browseButton() const { return m_browseButton; }
    // A QFileDialog::FileMode: 0 any file, 1 one existing file, 2 a folder,
    // 3 several existing files (joined by ";").
    void setFileMode(int mode);
    int fileMode() const { return m_fileMode; }
    void setNameFilter(const QString &filter);

private:
    void browse();

    CLineEdit *m_lineEdit = nullptr;
    CPushButton *m_browseButton = nullptr;
    QString m_nameFilter;
    int m_fileMode = 1;
};

} // namespace Lumafold
