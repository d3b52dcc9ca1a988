#pragma once

#include <Qt>

// The item data roles of the three-level tag tree: every item carries its own
// tag's id and name and those of its ancestors, and the widget that shows it.
namespace AIBlendTips {

enum AITipsRole
{
    BlendTipsIdRole = Qt::UserRole + 1002,
    BlendTipsNameRole,
    BlendTipsFrameRole,
    BlendTipsNewRole,
    ClassifyTipsIdRole,
    ClassifyTipsNameRole,
    ClassifyTipsFrameRole,
    ClassifyTipsNewRole,
    BasicTipsIdRole,
    BasicTipsNameRole,
    BasicTipsFrameRole,
    BasicTipsNewRole
};

} // namespace AIBlendTips
