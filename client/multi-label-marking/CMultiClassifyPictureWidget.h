#pragma once

#include <QImage>
#include <QWidget>

#include <string>

class QLabel;

// The picture of the multi-label canvas: a label carrying the picture file,
// fitted into the box its canvas gives it. The file is decoded once when it
// is loaded; a resize only rescales the decoded picture.
class CMultiClassifyPictureWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CMultiClassifyPictureWidget(QWidget *parent = nullptr);
    ~CMultiClassifyPictureWidget() override;

    // Reads and decodes the file at path (format from its content) and shows
    // it fitted into *width x *height, keeping its aspect ratio; on success
    // both are overwritten with the fitted size. A file that cannot be read
    // or decoded, and an empty path, leave the label empty and the sizes as
    // they were: the view never shows a picture other than the one asked for.
    bool loadPicture(const std::string &path, int *width, int *height);
    // The fitted size of the decoded picture in *width x *height, without
    // scaling it; false (sizes unchanged) when no picture is decoded.
    bool fitPicture(int *width, int *height) const;

    QLabel *label() const { return m_label; }
    const std::string &picturePath() const { return m_picturePath; }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showScaled(const QSize &size);

    QLabel *m_label = nullptr;
    std::string m_picturePath;
    QImage m_picture;
};
