/*
 * Pairs a path edit with a browse button whose click opens the file dialog that fits the stored
 * mode. The edit is the only place the path is kept: browse() reads it to choose the starting
 * folder and writes the choice back. Mode and name filter are merely stored by their setters and
 * take effect at the next click.
 */
#include "CPathFrame.h"

#include "CLineEdit.h"
#include "CPushButton.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>

namespace Lumafold {

CPathFrame::CPathFrame(QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_lineEdit = new CLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("m_pPathEdit"));
    m_browseButton = new CPushButton(QStringLiteral("浏览"), this);
    m_browseButton->setObjectName(QStringLiteral("m_pBrowseBtn"));
    m_browseButton->showHoverCursor(true);
    layout->addWidget(m_lineEdit, 1);
    layout->addWidget(m_browseButton);
    connect(m_browseButton, &QPushButton::clicked, this, &CPathFrame::browse);
}

void CPathFrame::setFileMode(int mode)
{
    // The QFileDialog modes run from 0 (AnyFile) to 3 (ExistingFiles). A number outside that range
    // is ignored and the previous mode stays.
    if (mode >= QFileDialog::AnyFile && mode <= QFileDialog::ExistingFiles)
        m_fileMode = mode;
}

void CPathFrame::setNameFilter(const QString &filter)
{
    m_nameFilter = filter;
}

void CPathFrame::browse()
{
    const QString current = m_lineEdit->text().trimmed();
    // For a file the dialog starts in its folder: "/data/in/a.txt" gives "/data/in". With an empty
    // edit the string stays empty and Qt chooses the folder.
    const QString startDir = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    QString chosen;
    switch (m_fileMode) {
    case QFileDialog::AnyFile:
        // The save dialog is the one that accepts a name that does not exist yet.
        chosen = QFileDialog::getSaveFileName(this, QString(), startDir, m_nameFilter);
        break;
    case QFileDialog::Directory:
        // Here the path is itself a folder, so it is passed whole; startDir would open its parent
        // instead.
        chosen = QFileDialog::getExistingDirectory(this, QString(), current.isEmpty() ? QString() : current);
        break;
    case QFileDialog::ExistingFiles:
        // A cancelled dialog returns an empty list, which joins to an empty string, so the check
        // at the end covers this mode too.
        chosen = QFileDialog::getOpenFileNames(this, QString(), startDir, m_nameFilter).join(QLatin1Char(';'));
        break;
    default:
        chosen = QFileDialog::getOpenFileName(this, QString(), startDir, m_nameFilter);
        break;
    }
    // A cancelled dialog leaves the path as it was.
    if (!chosen.isEmpty())
        m_lineEdit->setText(chosen);
}

} // namespace Lumafold
