/*
 * Sets up a fixed-size step bar from a list of titles and derives each step's status from the
 * current index.
 */
#include "CWizardStepBar.h"

CWizardStepBar::CWizardStepBar(const QStringList &titles, QWidget *parent)
    : Lumafold::CFancyStepBar(parent)
{
    setFixedSize(750, 100);
    setStepMessageVisible(false);
    setStepClickable(false);
    setStepDirection(0);
    setStepOrderMode(0);
    setStepWidth(160);
    setStepSpacing(160);
    for (const QString &title : titles)
        setStepTitle(addStep(QString()), title);
    showStep(0);
}

void CWizardStepBar::showStep(int index)
{
    // Rewrites all steps, so moving back also resets the later ones.
    for (int step = 0; step < stepCount(); ++step)
        setStepStatus(step, step < index ? StepFinished : (step == index ? StepCurrent : StepNotReached));
    setSelectedStep(index);
}
