#pragma once

// A row of numbered steps with titles: each step is not reached (0), the
// current one (1) or finished (2). The steps share the bar's width.

#include <QFrame>
#include <QVector>

namespace Lumafold {

class CFancyStepBar : public QFrame
{
    Q_OBJECT

public:
    enum StepStatus { StepNotReached = 0, StepCurrent = 1, StepFinished = 2 };

    explicit CFancyStepBar(QWidget *parent = nullptr);

    // Returns the new step's index.
    int addStep(const QString &text);
    int stepCount() const { return m_steps.size(); }
    void setStepTitle(int index, const QString &title);
    QString stepTitle(int index) const;
    void setStepStatus(int index, int status);
    int stepStatus(int index) const;
    void setSelectedStep(int index);
    int selectedStep() const { return m_selected; }
    // Whether a click on a step selects it (off by default).
    void setStepClickable(bool clickable);
    // Whether the step's text is shown under its title (off by default).
    void setStepMessageVisible(bool visible);
    void setStepMessage(int index, const QString &message);
    // Look only: kept for style sheets and size hints.
    void setStepDirection(int direction);
    void setStepOrderMode(int mode);
    void setStepWidth(int width);
    void setStepSpacing(int spacing);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Step {
        QString title;
        QString message;
        int status = StepNotReached;
    };

    QRect stepSlot(int index) const;

    QVector<Step> m_steps;
    int m_selected = -1;
    bool m_clickable = false;
    bool m_messageVisible = false;
    int m_direction = 0;
    int m_orderMode = 0;
    int m_stepWidth = 160;
    int m_stepSpacing = 0;
};

} // namespace Lumafold
