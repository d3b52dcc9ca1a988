#pragma once

#include "CFancyStepBar.h"

#include <QStringList>

// The step bar of the creation pages (750 x 100, steps 160 wide and apart,
// no clicks, no messages): finished steps have status 2, the current one 1,
// the steps after it 0.
class CWizardStepBar : public Lumafold::CFancyStepBar
{
    Q_OBJECT
public:
    CWizardStepBar(const QStringList &titles, QWidget *parent = nullptr);

    // Marks step index (from 0) current and selects it.
    void showStep(int index);
};
