/*
 * Checks the Lumafold buttons, menus and label by what they show and report: pixels of icons and
 * of grabbed widgets, fixed widths, cursors, attached menus and signal counts. ColourPictures
 * writes a plain picture per button state and iconColour() reads the colour back, so a colour
 * names the state whose picture is in use. Cases that look at style or layout first wait until
 * their window is exposed. The StateIcons cases start from one button with five pictures, built
 * afresh for each case.
 */
#include "CCheckMenu.h"
#include "CComboButton.h"
#include "CIconPushButton.h"
#include "CLabel.h"
#include "CLinkButton.h"
#include "CMenu.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes one-colour SVG pictures so that a test can tell by a pixel which
// picture a button shows.
class ColourPictures
{
public:
    // Returns the path of the new file. The QFile closes as it goes out of scope, so the content
    // is on disk before a button reads it. The same name used twice overwrites the first picture,
    // and the files last only as long as this object's temporary folder.
    QString make(const char *name, const char *colour)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name) + QStringLiteral(".svg"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                              "<rect width=\"16\" height=\"16\" fill=\"")
                   + colour + "\"/></svg>");
        return path;
    }

private:
    QTemporaryDir m_dir;
};

// Samples the middle of a 16 by 16 picture. Without an icon the image is null and the result is an
// invalid colour, which equals none of the colours the tests expect.
QColor iconColour(const QAbstractButton &button)
{
    const QImage image = button.icon().pixmap(QSize(16, 16)).toImage();
    return image.isNull() ? QColor() : QColor(image.pixel(8, 8));
}

TEST(LumafoldButtons, ClassNamesCarryTheNamespaceForStyleSheets)
{
    Lumafold::CIconPushButton button;
    // Style sheet type selectors match the meta-object's class name, so a class without its own
    // Q_OBJECT would show up here under its base class's name.
    EXPECT_STREQ(button.metaObject()->className(), "Lumafold::CIconPushButton");
    EXPECT_TRUE(button.inherits("Lumafold::CPushButton"));
}

TEST(LumafoldButtons, PushButtonSelectorWithObjectNameStylesASubclass)
{
    QWidget window;
    // In a selector "--" stands for the "::" of the class name. The type part also matches
    // subclasses, so x turns red through its base class, while "other" matches neither object
    // name.
    window.setStyleSheet(QStringLiteral("Lumafold--CPushButton#x{background:#FF0000;border:none;}"
                                        "Lumafold--CPushButton#y{background:#00FF00;border:none;}"));
    Lumafold::CIconPushButton x(&window);
    x.setObjectName(QStringLiteral("x"));
    x.setGeometry(0, 0, 40, 40);
    Lumafold::CPrimaryButton other(&window);
    other.setObjectName(QStringLiteral("other"));
    other.setGeometry(50, 0, 40, 40);
    window.resize(100, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(QColor(x.grab().toImage().pixel(20, 20)), QColor(255, 0, 0));
    EXPECT_NE(QColor(other.grab().toImage().pixel(20, 20)), QColor(255, 0, 0));
}

class StateIcons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_button.resize(40, 40);
        m_button.SetNormalIcon(m_pictures.make("normal", "#000010"));
        m_button.SetHoverIcon(m_pictures.make("hover", "#000020"));
        m_button.SetPressedIcon(m_pictures.make("pressed", "#000030"));
        m_button.SetDisabledIcon(m_pictures.make("disabled", "#000040"));
        // No picture is set for checked and disabled together; the fallback test relies on that
        // gap.
        m_button.SetCheckedNormalIcon(m_pictures.make("checked", "#000050"));
        m_button.setCheckable(true);
        m_button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_button));
    }

    // Declared before the button so that it is destroyed after it: the picture files outlive the
    // icons made from them.
    ColourPictures m_pictures;
    Lumafold::CPushButton m_button;
};

TEST_F(StateIcons, TheButtonShowsThePictureOfItsState)
{
    EXPECT_EQ(iconColour(m_button), QColor("#000010"));

    // setDown() changes the state without emitting pressed() or released(), so the test emits them
    // itself, after the state has changed.
    m_button.setDown(true);
    emit m_button.pressed();
    EXPECT_EQ(iconColour(m_button), QColor("#000030"));
    m_button.setDown(false);
    emit m_button.released();

    m_button.setEnabled(false);
    EXPECT_EQ(iconColour(m_button), QColor("#000040"));
    m_button.setEnabled(true);
    EXPECT_EQ(iconColour(m_button), QColor("#000010"));

    m_button.setChecked(true);
    EXPECT_EQ(iconColour(m_button), QColor("#000050"));
    // No checked-disabled picture: the checked normal one stands in.
    m_button.setEnabled(false);
    EXPECT_EQ(iconColour(m_button), QColor("#000050"));
}

TEST_F(StateIcons, LeavingTheButtonRestoresTheNormalPictureAndIsReported)
{
    QSignalSpy left(&m_button, &Lumafold::CPushButton::SignalMouseLeave);
    QTest::mouseMove(&m_button, QPoint(20, 20));
    QEvent enter(QEvent::Enter);
    // sendEvent() returns once the event is handled, so the count can be checked without waiting.
    QCoreApplication::sendEvent(&m_button, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&m_button, &leave);
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(iconColour(m_button), QColor("#000010"));
}

// Pictures of the program's resources are read once; a file on disk is read
// again, as it may have changed (a PNG is decoded when the icon is made).
TEST(LumafoldButtons, AChangedPictureFileShowsOnTheNextButton)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor("#000070"));
    ASSERT_TRUE(picture.save(path));
    Lumafold::CPushButton first;
    // The first button must get its picture before the file is overwritten, or both would show the
    // second colour.
    first.SetNormalIcon(path);
    picture.fill(QColor("#000080"));
    ASSERT_TRUE(picture.save(path));
    Lumafold::CPushButton next;
    next.SetNormalIcon(path);
    EXPECT_EQ(iconColour(first), QColor("#000070"));
    EXPECT_EQ(iconColour(next), QColor("#000080"));
}

TEST(LumafoldButtons, ExpandingWidthFollowsTheTextWithinItsBounds)
{
    Lumafold::CPushButton button;
    button.setExpand(true, 96, 192);
    button.setText(QStringLiteral("OK"));
    // Equal minimum and maximum mean a fixed width. "OK" needs less than 96 pixels and is held at
    // the lower bound; eighty letters W need more than 192 and stop at the upper one.
    EXPECT_EQ(button.minimumWidth(), 96);
    EXPECT_EQ(button.maximumWidth(), 96);

    button.setText(QString(80, QLatin1Char('W')));
    EXPECT_EQ(button.maximumWidth(), 192);

    const QString middle = QStringLiteral("上传标注文件");
    button.setText(middle);
    // The exact width depends on the font, so only the range is checked: above the lower bound,
    // which shows that the text decides it.
    EXPECT_GT(button.maximumWidth(), 96);
    EXPECT_LE(button.maximumWidth(), 192);
    EXPECT_EQ(button.minimumWidth(), button.maximumWidth());
}

TEST(LumafoldButtons, ExpandOffKeepsTheSizeTheFormGave)
{
    Lumafold::CPushButton button;
    button.setFixedSize(120, 32);
    // The form's 120 lies between the two bounds, so a width that still followed the long text
    // would show as 192.
    button.setExpand(false, 96, 192);
    button.setText(QString(80, QLatin1Char('W')));
    EXPECT_EQ(button.minimumWidth(), 120);
    EXPECT_EQ(button.maximumWidth(), 120);
}

TEST(LumafoldButtons, HoverCursorIsOffUntilAskedFor)
{
    QWidget parent;
    Lumafold::CIconPushButton button(&parent);
    // WA_SetCursor tells a widget with a cursor of its own from one that takes its parent's.
    // Switching off must unset the cursor, not merely set an arrow.
    EXPECT_FALSE(button.testAttribute(Qt::WA_SetCursor));
    button.showHoverCursor(true);
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    button.showHoverCursor(false);
    EXPECT_FALSE(button.testAttribute(Qt::WA_SetCursor));
}

TEST(LumafoldButtons, LinkButtonModeIsAStyleProperty)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("Lumafold--CLinkButton[linkMode=\"0\"]{background:#0000FF;border:none;}"));
    Lumafold::CLinkButton link(QStringLiteral("link"), &window);
    link.setGeometry(0, 0, 60, 24);
    window.resize(60, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_NE(QColor(link.grab().toImage().pixel(2, 2)), QColor(0, 0, 255));
    // A property selector is evaluated when the style is applied, so the new colour appears only
    // if the mode change also has the style applied again. Pixel (2, 2) lies near the corner, away
    // from the text.
    link.setMode(0);
    EXPECT_EQ(QColor(link.grab().toImage().pixel(2, 2)), QColor(0, 0, 255));
}

TEST(LumafoldButtons, LeftAlignedLinkTextStartsAtTheLeft)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("Lumafold--CLinkButton{background:#FFFFFF;color:#000000;border:none;padding:0;}"));
    Lumafold::CLinkButton link(QStringLiteral("IIII"), &window);
    link.setGeometry(0, 0, 200, 24);
    window.resize(200, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Gives the first column holding a dark pixel, or -1 if there is none. The break leaves only
    // the inner loop; the outer one stops because first is no longer negative.
    auto darkColumns = [&] {
        const QImage image = link.grab().toImage();
        int first = -1;
        for (int x = 0; x < image.width() && first < 0; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    first = x;
                    break;
                }
        return first;
    };
    const int centred = darkColumns();
    link.setTextAlignment(Qt::AlignLeft);
    const int left = darkColumns();
    // A result of -1 would also pass the "less than 20" check, so it is ruled out first.
    ASSERT_GE(left, 0);
    EXPECT_LT(left, 20);
    EXPECT_GT(centred, 60);
}

TEST(LumafoldMenus, AMenuMadeOnAButtonWithoutMenuBecomesItsMenu)
{
    Lumafold::CPushButton button;
    auto *menu = new Lumafold::CCheckMenu(&button);
    EXPECT_EQ(button.menu(), menu);

    // A button that already has a menu keeps it.
    auto *second = new Lumafold::CMenu(&button);
    EXPECT_EQ(button.menu(), menu);
    // The attached menu is the CCheckMenu, so the cast also shows that this class derives from
    // CMenu.
    EXPECT_NE(qobject_cast<Lumafold::CMenu *>(button.menu()), nullptr);
    delete second;

    Lumafold::CCheckMenu free;
    EXPECT_EQ(free.parent(), nullptr);
}

TEST(LumafoldLabel, APressIsReportedWithoutArguments)
{
    Lumafold::CLabel label(QStringLiteral("文本"));
    QSignalSpy clicked(&label, SIGNAL(SignalMouseClicked()));
    label.resize(60, 20);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    // A press without a release is enough for the signal, unlike a button's clicked().
    QTest::mousePress(&label, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    label.SetText(QStringLiteral("新"));
    EXPECT_EQ(label.text(), QStringLiteral("新"));
}

TEST(LumafoldComboButton, HasALeftAndARightButtonSideBySide)
{
    Lumafold::CComboButton combo;
    ASSERT_NE(combo.leftButton(), nullptr);
    ASSERT_NE(combo.rightButton(), nullptr);
    combo.rightButton()->setMenu(new Lumafold::CMenu(&combo));
    combo.resize(150, 32);
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    // right() is left() + width() - 1, so buttons that touch still pass: one covering columns 0 to
    // 99 has right() 99 and its neighbour starts at 100.
    EXPECT_LT(combo.leftButton()->geometry().right(), combo.rightButton()->geometry().left());
}

} // namespace
