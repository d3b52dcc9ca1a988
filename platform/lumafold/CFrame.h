#pragma once

#include <QFrame>

namespace Lumafold {

// A frame with the library look; the dialogs use one named "m_pBottomFrame" as their bottom bar.
class CFrame : public QFrame
{
    Q_OBJECT
public:
    explicit CFrame(QWidget *parent = nullptr);
};

} // namespace Lumafold
