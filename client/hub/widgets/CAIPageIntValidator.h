#pragma once

#include <QIntValidator>

// Guards the paging bar's go-to box: a whole number within [bottom, top],
// never one written with a plus sign.
class CAIPageIntValidator : public QIntValidator
{
    Q_OBJECT

public:
    CAIPageIntValidator(int bottom, int top, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};
