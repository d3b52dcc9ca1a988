#pragma once

// The chosen-file frame: the file name with its full path (or an error) as
// tool tip, and a close button. The frame does not hide itself on close; the
// owner decides.

#include <QFrame>

class QPushButton;

namespace Lumafold {

class CLabel;
class CPushButton;

class CUpLoadFrame : public QFrame
{
    Q_OBJECT

public:
    explicit CUpLoadFrame(QWidget *parent = nullptr);

    // "" clears the frame.
    void setUpFileName(const QString &name);
    QString upFileName() const { return m_fileName; }
    void setErrorTips(const QString &tips);
    QPushButton *getCloseBtnPointer() const;

signals:
    void signalCloseBtnClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showName();

    CLabel *m_nameLabel = nullptr;
    CPushButton *m_closeBtn = nullptr;
    QString m_fileName;
};

} // namespace Lumafold
