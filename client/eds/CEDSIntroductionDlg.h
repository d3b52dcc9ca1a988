#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
namespace Lumafold {
class CIconPushButton;
class CShadowWidget;
}

// The frameless introduction of the enterprise data service: one picture,
// a close button and "我知道了"; either button closes (hides) it.
class CEDSIntroductionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CEDSIntroductionDlg(QWidget *parent = nullptr);
    ~CEDSIntroductionDlg() override;

    Lumafold::CIconPushButton *okButton() const { return m_ok; }
    Lumafold::CIconPushButton *closeButton() const { return m_close; }
    QLabel *pictureLabel() const { return m_picture; }

private:
    QLabel *m_picture = nullptr;
    Lumafold::CIconPushButton *m_ok = nullptr;
    Lumafold::CIconPushButton *m_close = nullptr;
    // A sibling of the dialog: the parent may delete it first.
    QPointer<Lumafold::CShadowWidget> m_shadow;
};
