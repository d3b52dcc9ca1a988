#pragma once

#include "CLineEdit.h"

namespace Lumafold {

// The server address field. It accepts any text (the address may be a host
// name); its corner radius is a style-sheet property.
class CIPLineEdit : public CLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int m_borderRadius READ borderRadius WRITE setBorderRadius)
public:
    explicit CIPLineEdit(QWidget *parent = nullptr);

    int borderRadius() const { return m_borderRadius; }
    void setBorderRadius(int radius);

protected:
    int errorBorderRadius() const override { return m_borderRadius; }

private:
    int m_borderRadius = 4;
};

} // namespace Lumafold
