/*
 * Hands the parent to QLabel and adds nothing of its own.
 */
#include "hub/widgets/AICrumbSeparator.h"

AICrumbSeparator::AICrumbSeparator(QWidget *parent)
    : QLabel(parent)
{
}
