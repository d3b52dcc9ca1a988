/*
 * Refuses input with a plus sign anywhere, then lets QIntValidator judge the rest against the
 * range.
 */
#include "hub/widgets/CAIPageIntValidator.h"

CAIPageIntValidator::CAIPageIntValidator(int bottom, int top, QObject *parent)
    : QIntValidator(bottom, top, parent)
{
}

QValidator::State CAIPageIntValidator::validate(QString &input, int &pos) const
{
    if (input.contains(QLatin1Char('+')))
        return Invalid;
    return QIntValidator::validate(input, pos);
}
