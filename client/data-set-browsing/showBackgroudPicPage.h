#pragma once

#include "data-set-browsing/ScenePicListPage.h"

namespace Lumafold {
class CIconTextPushButton;
}

// The background pictures of one scene set, with the zip upload button.
class showBackgroudPicPage : public ScenePicListPage
{
    Q_OBJECT
public:
    explicit showBackgroudPicPage(QWidget *parent = nullptr);

private:
    Lumafold::CIconTextPushButton *m_uploadBtn = nullptr;
};
