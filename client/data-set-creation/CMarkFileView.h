#pragma once

#include <QFrame>

class QLabel;
namespace Lumafold {
class CLabel;
class CLinkButton;
class CPathFrame;
class CPushButton;
}

// The marking step of the creation pages: "标注图片" with the manual link,
// the annotation file's path chooser and its error label on the left, and
// the upload hints on the right.
class CMarkFileView : public QFrame
{
    Q_OBJECT
public:
    enum Heading
    {
        IconHeading,     // info icon and "图片上传说明"
        CaptionHeading   // the captions "说明" and "图片上传"
    };

    CMarkFileView(Heading heading, const QString &firstTip, QWidget *parent = nullptr);

    Lumafold::CPushButton *markButton() const { return m_markButton; }
    Lumafold::CLinkButton *helpButton() const { return m_helpButton; }
    Lumafold::CPathFrame *pathFrame() const { return m_pathFrame; }
    QLabel *errorLabel() const { return m_errorLabel; }
    Lumafold::CLabel *firstTipLabel() const { return m_firstTip; }
    QString path() const;
    void clearPath();

private:
    QFrame *makeTipLine(Lumafold::CLabel *text);

    Lumafold::CPushButton *m_markButton = nullptr;
    Lumafold::CLinkButton *m_helpButton = nullptr;
    Lumafold::CPathFrame *m_pathFrame = nullptr;
    QLabel *m_errorLabel = nullptr;
    Lumafold::CLabel *m_firstTip = nullptr;
};
