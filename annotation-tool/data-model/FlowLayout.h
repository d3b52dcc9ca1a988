#pragma once

#include "WrappingFlowLayout.h"

// The annotation tool's flow layout: the suite's one flow layout, with the
// tool's minimum size (twice the left margin on both axes) and the tool's
// names for the spacings.
class FlowLayout : public WrappingFlowLayout
{
public:
    explicit FlowLayout(QWidget *parent, int margin = -1, int hSpacing = -1, int vSpacing = -1)
        : WrappingFlowLayout(parent, margin, hSpacing, vSpacing, MinimumMargins::LeftTwice)
    {
    }
    explicit FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1)
        : FlowLayout(nullptr, margin, hSpacing, vSpacing)
    {
    }

    int HorizontalGap() const { return horizontalSpacing(); }
    int VerticalGap() const { return verticalSpacing(); }
};
