#pragma once

#include <QWidget>

// Stands in for the large picture and video viewer until the media viewer
// exists: a frameless top-level window that start-up builds hidden, sizes
// and registers with the data centre, so that screens asking for the viewer
// find a window.
class CBigPicViewerPlaceholder : public QWidget
{
    Q_OBJECT
public:
    explicit CBigPicViewerPlaceholder(QWidget *parent = nullptr);
};
