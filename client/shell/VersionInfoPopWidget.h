#pragma once

#include "LoginDefine.h"

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class VersionInfoPopWidget;
}
namespace Lumafold {
class CShadowWidget;
}

// The about box: product name, logo, present client version, and a check
// for a newer version that hands the record to the home window.
class VersionInfoPopWidget : public QDialog
{
    Q_OBJECT
public:
    explicit VersionInfoPopWidget(QWidget *parent = nullptr);
    ~VersionInfoPopWidget() override;

public slots:
    void checkVersion();

signals:
    void showUpdateVerTips(ClientVerInfo stClientVerInfo);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QScopedPointer<Ui::VersionInfoPopWidget> ui;
    Lumafold::CShadowWidget *m_pShadow = nullptr;  // owned
};
