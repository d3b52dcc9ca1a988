#pragma once

#include <QWidget>

namespace Lumafold {
class CPrimaryButton;
}

// The empty state of the enterprise data service: shown instead of the
// list while the chosen material kind has no data set.
class EDSNODataSetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit EDSNODataSetWidget(QWidget *parent = nullptr);

    Lumafold::CPrimaryButton *createButton() const { return m_button; }

signals:
    void SwitchToDataSetCreateWidget();

private:
    Lumafold::CPrimaryButton *m_button = nullptr;
};
