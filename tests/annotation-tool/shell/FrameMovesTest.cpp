// Every way the tool moves a canvas to another frame, picture or file, in the
// main window with its real bars, time line, hot keys and task list (the
// canvases on FakeMRK): a box drawn on a paused frame is in the annotation
// store under that frame once the canvas moved on, and a target whose
// properties are incomplete keeps the frame (the one store-first way out).
#include "CDlgShow.h"
#include "CPlayWnd.h"
#include "CalibInfoManager.h"
#include "CalibrateMianWnd.h"
#include "CanvasTestHost.h"
#include "EditWndContainer.h"
#include "FakeMRK.h"
#include "FileList.h"
#include "FileListItemWidget.h"
#include "FileListWidget.h"
#include "HotKeyDispatcher.h"
#include "LoadDrawControl.h"
#include "MainWindowFixture.h"
#include "PlayConDlg.h"
#include "SaveCalibInfoTaskManager.h"
#include "SettingsStore.h"
#include "TargetTestSupport.h"
#include "TestMedia.h"

#include "QtWait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace frame_moves_test {

// The drawn frame of a video lies off the step grid (10 frames from frame 0),
// where only a frame the user changed is stored.
constexpr int kDrawnFrame = 23;
// Holds targets 1 and 2: the searches by ID go there.
constexpr int kSearchedFrame = 45;

enum class Media
{
    Video,
    Sequence,
};

struct FrameMoves;

struct Way
{
    const char *name;
    Media media;
    // The canvas leaves the shown frame: with a target's properties incomplete
    // it must stay. A layout change keeps every canvas's frame.
    bool leaves;
    std::function<void(FrameMoves &)> before;  // before the row's file is added; may be empty
    std::function<void(FrameMoves &)> prepare; // before the box is drawn; may be empty
    std::function<void(FrameMoves &)> move;
    std::function<bool(FrameMoves &)> moved;
};

Brannock::clsTarget storedBox(int id, const std::string &value)
{
    Brannock::clsTarget target = TargetTest::storedBox(id, 0.1f, 0.1f, 0.2f, 0.2f);
    target.PropertyPages.front().TagGroups.front().Tags.front().SubTags.front().SubTagValue = value;
    return target;
}

MRK_SHAPE_INFO drawnBox()
{
    MRK_SHAPE_INFO shape = TargetTest::box(0, 0.55f, 0.55f, 0.75f, 0.8f);
    shape.selectable = 1;
    shape.selected = 1;
    return shape;
}

struct FrameMoves : MainWindowFixture
{
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        FakeMRK::reset();
        {
            LockedSettingValues settings;
            settings->stCalibOpt.IDMode = 0;
            settings->stAllGlbConfig.stBasicConfig.FrameStepLength = 10;
        }
        ASSERT_EQ(QString(), TestMedia::makeStandardClip(path(QStringLiteral("clip.mp4"))));
    }
    void TearDown() override
    {
        closeWindow();
        setConfirm(false);
        MainWindowFixture::TearDown();
    }

    static void setConfirm(bool confirm)
    {
        LockedSettingValues settings;
        settings->stAllGlbConfig.stOtherConfig.bAllTargetConfirm = confirm;
    }

    CPlayWnd *canvas(int index = 0) const { return window->Canvas()->GetPlayWnd(index); }
    EditWndContainer *timeline() const { return window->Canvas()->GetEditWnd(); }
    CalibInfoManager *store() const { return CalibInfoManager::GetInstance(); }

    MRK_HANDLE handleOf(int index = 0) const
    {
        for (MRK_HANDLE handle : FakeMRK::handles()) {
            if (FakeMRK::widget(handle) == canvas(index))
                return handle;
        }
        return nullptr;
    }
    int playerFrame() const { return FakeMRK::player(handleOf()).frameNo; }
    bool shows(int index, const QString &media) const
    {
        return canvas(index)->GetFileInfo() && canvas(index)->GetFileInfo()->strMediaPath == media;
    }

    // Posted calls (the bar's frame signals are queued) run before the next look.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void key(Qt::KeyboardModifiers modifiers, int key)
    {
        window->HotKeys()->DispatchHotKey(modifiers, key);
        settle();
    }
    void click(const char *button)
    {
        QTest::mouseClick(window->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        settle();
    }
    void search(const char *field, const char *button, const QString &text)
    {
        window->findChild<QLineEdit *>(QLatin1String(field))->setText(text);
        click(button);
    }

    // The player decodes this frame: it reaches the canvas from the fake's thread.
    void deliver(int frameNo)
    {
        FakeMRK::Frame frame;
        frame.frameNo = frameNo;
        frame.width = 640;
        frame.height = 360;
        FakeMRK::deliverFrames(handleOf(), {frame});
        ASSERT_TRUE(FakeMRK::waitFrames());
    }
    void showFrame(int frameNo)
    {
        deliver(frameNo);
        TALVERO_WAIT_TRUE(canvas()->GetFrameText() == QString::number(frameNo), 5000);
    }

    // A copy of the clip, or a folder of three pictures, added to the task
    // list; the first entry opens by itself, a later one by a double click.
    QString addMedia(Media kind, const QString &name)
    {
        const QString media = path(name);
        if (kind == Media::Video) {
            QDir().mkpath(QFileInfo(media).path());
            EXPECT_TRUE(QFile::copy(path(QStringLiteral("clip.mp4")), media));
        } else {
            QDir().mkpath(media);
            QImage picture(640, 360, QImage::Format_RGB32);
            picture.fill(qRgb(40, 90, 40));
            for (const char *file : {"a.png", "b.png", "c.png"})
                EXPECT_TRUE(picture.save(media + QLatin1Char('/') + QLatin1String(file)));
        }
        FakeMRK::setMediaInfo(kind == Media::Video ? FakeMRK::videoInfo(640, 360, 50, 2)
                                                   : FakeMRK::pictureInfo(640, 360));
        FileListWidget *list = window->TaskList()->GetListWidget();
        const int row = list->count();
        EXPECT_TRUE(window->TaskList()->AddFile(media));
        opened.append(media);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->count() > row && list->EntryWidgetAt(row)->IsLoaded(); },
                                    10000 * kTalveroTimeScale));
        return media;
    }

    // The first entry of the list opens by itself; a later one is double-clicked.
    void open(const QString &media)
    {
        FileListWidget *list = window->TaskList()->GetListWidget();
        for (int row = 1; row < list->count(); ++row) {
            if (list->EntryWidgetAt(row)->GetEntry()->strPath == media) {
                TALVERO_WAIT_TRUE(canvas()->GetFileInfo(), 10000);
                list->On_DoubleClicked(list->item(row));
            }
        }
        TALVERO_WAIT_TRUE(shows(0, media), 10000);
    }

    // The row's file in canvas 0, paused on the frame to draw on, which holds
    // target 5 with a property not set.
    void showDrawnFrame(Media kind)
    {
        media = addMedia(kind, kind == Media::Video ? row + QStringLiteral("/clip.mp4") : row + QStringLiteral("/seq"));
        open(media);
        if (kind == Media::Video) {
            drawnKey = QString::number(kDrawnFrame);
            ASSERT_TRUE(store()->SetFrameInfo(media, 0, MarquellTest::frame("23", {storedBox(5, "")})));
            ASSERT_TRUE(store()->SetFrameInfo(media, 0, MarquellTest::frame("45", {storedBox(1, "1"), storedBox(2, "1")})));
            timeline()->On_UpdateCalibInfoList(media, media);
            ASSERT_NO_FATAL_FAILURE(showFrame(0));
            ASSERT_TRUE(canvas()->JumpToFrame(kDrawnFrame));
            ASSERT_NO_FATAL_FAILURE(showFrame(kDrawnFrame));
        } else {
            drawnKey = QStringLiteral("b.png");
            ASSERT_TRUE(store()->SetFrameInfo(media, 0, MarquellTest::frame("b.png", {storedBox(5, "")})));
            ASSERT_TRUE(canvas()->JumpToFrame(1));
        }
        ASSERT_EQ(drawnKey, canvas()->GetFrameText());
        ASSERT_NE(nullptr, canvas()->GetTargetModelControl()->GetTargetShapeInfo(5));
    }

    // A picture registered as the task list registers one, for canvas 1.
    SingleFileInfo *otherPicture()
    {
        const QString picturePath = path(row + QStringLiteral("/other.png"));
        QImage picture(640, 360, QImage::Format_RGB32);
        picture.fill(qRgb(90, 40, 40));
        EXPECT_TRUE(picture.save(picturePath));
        if (!other) {
            other = std::make_unique<SingleFileInfo>();
            other->strMediaPath = other->strPlayPath = picturePath;
            other->strDir = QFileInfo(picturePath).path();
            other->nMediaType = SingleFileInfo::KindPicture;
            Brannock::clsMediaInfo info;
            info.MediaType = SingleFileInfo::KindPicture;
            EXPECT_TRUE(store()->SetMediaInfo(picturePath, info));
            info.FilePath = picturePath.toStdString();
            EXPECT_TRUE(store()->AddVideoChannel(picturePath, 1, info));
            opened.append(picturePath);
        }
        return other.get();
    }

    // The targets the store holds for the drawn frame include the drawn box.
    bool storeHoldsDrawnBox() const
    {
        Brannock::clsFrameInfo frame;
        if (!store()->GetFrameInfo(media, 0, drawnKey, frame))
            return false;
        for (const auto &entry : frame.mapTargets) {
            const std::vector<Brannock::clsVertex> &vertices = entry.second.Vertex;
            if (!vertices.empty() && qAbs(vertices.front().fX - 0.55f) < 1e-4f && qAbs(vertices.front().fY - 0.55f) < 1e-4f)
                return true;
        }
        return false;
    }

    void closeWindow()
    {
        if (!window)
            return;
        TALVERO_WAIT_TRUE(SaveCalibInfoTaskManager::GetInstance()->IsAllDone(), 5000);
        window.reset();
        for (const QString &path : std::as_const(opened))
            store()->RemoveCalibInfo(path, false);
        opened.clear();
        other.reset();
        FakeMRK::reset();
    }

    void run(const Way &way, int index)
    {
        closeWindow(); // after a row that ended early
        row = QStringLiteral("row%1").arg(index);
        window = makeWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (way.before) {
            ASSERT_NO_FATAL_FAILURE(way.before(*this));
        }
        ASSERT_NO_FATAL_FAILURE(showDrawnFrame(way.media));
        if (way.prepare) {
            ASSERT_NO_FATAL_FAILURE(way.prepare(*this));
        }
        ASSERT_GT(FakeMRK::userCreates(handleOf(), drawnBox()), 0);

        if (way.leaves) {
            setConfirm(true);
            const QString notice = noticesOf([&] { way.move(*this); });
            setConfirm(false);
            EXPECT_TRUE(notice.contains(QStringLiteral("5的属性没有设置完全！"))) << notice.toStdString();
            EXPECT_FALSE(way.moved(*this)) << "left with a target incomplete";
            EXPECT_TRUE(shows(0, media));
            EXPECT_EQ(drawnKey, canvas()->GetFrameText());
        }
        way.move(*this);
        TALVERO_WAIT_TRUE(way.moved(*this), 5000);
        EXPECT_TRUE(storeHoldsDrawnBox()) << "the box drawn on " << drawnKey.toStdString();
        closeWindow();
    }

    std::unique_ptr<CalibrateMianWnd> window;
    QString row; // the folder of the row's files
    QString media;
    QString drawnKey;
    QString otherMedia;
    QStringList opened;
    std::unique_ptr<SingleFileInfo> other;
};

TEST_F(FrameMoves, EveryWayToAnotherFrameStoresTheBoxDrawnOnTheFrameLeft)
{
    auto at = [](int frame) { return [frame](FrameMoves &t) { return t.playerFrame() == frame; }; };
    auto showsPicture = [](const char *name) {
        return [name](FrameMoves &t) { return t.canvas()->GetFrameText() == QLatin1String(name); };
    };
    // The other clip of the task list, after or before the row's own.
    auto addOtherClip = [](FrameMoves &t) {
        t.otherMedia = t.addMedia(Media::Video, t.row + QStringLiteral("/other.mp4"));
    };
    const Way ways[] = {
        {"Ctrl+2 (下一帧)", Media::Video, true, {}, {}, [](FrameMoves &t) { t.key(Qt::ControlModifier, Qt::Key_2); }, at(24)},
        {"Ctrl+1 (上一帧)", Media::Video, true, {}, {}, [](FrameMoves &t) { t.key(Qt::ControlModifier, Qt::Key_1); }, at(22)},
        {"下一步长", Media::Video, true, {}, {}, [](FrameMoves &t) { t.click("m_pFrontStepBtn"); }, at(30)},
        {"上一步长", Media::Video, true, {}, {}, [](FrameMoves &t) { t.click("m_pBackStepBtn"); }, at(10)},
        // A click on the ruler, the cursor dragged and a frame flag double-clicked
        // all seek through the time line's one entry.
        {"the time line", Media::Video, true, {}, {},
         [](FrameMoves &t) { t.timeline()->SetCurFrameByMousePress(35); }, at(35)},
        {"搜索并定位 a frame number", Media::Video, true, {}, {},
         [](FrameMoves &t) { t.search("m_plineEditFrameNum", "m_pSearchFrameBtn", QStringLiteral("40")); }, at(40)},
        {"搜索并定位 a target ID", Media::Video, true, {}, {},
         [](FrameMoves &t) { t.search("m_plineEditTargetID", "m_pSearchObjBtn", QStringLiteral("2")); },
         at(kSearchedFrame)},
        {"下一目标框", Media::Video, true, {}, {},
         [](FrameMoves &t) { t.search("m_plineEditTargetID", "m_pNextValidBtn", QStringLiteral("1")); },
         at(kSearchedFrame)},
        {"播放, then 暂停", Media::Video, true, {}, {},
         [](FrameMoves &t) {
             t.click("m_pPlayBtn");
             if (!FakeMRK::player(t.handleOf()).paused) {
                 for (int frame = 24; frame <= 30; ++frame)
                     t.deliver(frame);
             }
             t.click("m_pPlayBtn");
         },
         [](FrameMoves &t) { return t.playerFrame() == 30 && t.canvas()->GetLoadDrawControl()->GetPlayState() == LoadDrawControl::StatePaused;
         }},
        {"停止", Media::Video, true, {}, {}, [](FrameMoves &t) { t.window->Canvas()->On_CalibHotKey(13); },
         [](FrameMoves &t) { return FakeMRK::player(t.handleOf()).stopped; }},
        {"下一个文件 (Ctrl+Down)", Media::Video, true, {}, addOtherClip,
         [](FrameMoves &t) { t.key(Qt::ControlModifier, Qt::Key_Down); },
         [](FrameMoves &t) { return t.shows(0, t.otherMedia); }},
        {"上一个文件 (Ctrl+Up)", Media::Video, true, addOtherClip, {},
         [](FrameMoves &t) { t.key(Qt::ControlModifier, Qt::Key_Up); },
         [](FrameMoves &t) { return t.shows(0, t.otherMedia); }},
        {"a file opened in another window, then Ctrl+2", Media::Video, true, {},
         [](FrameMoves &t) { ASSERT_TRUE(t.window->Canvas()->SetPlayWndCount(4)); },
         [](FrameMoves &t) {
             t.window->On_OpenFile(t.otherPicture(), 1);
             t.key(Qt::ControlModifier, Qt::Key_2);
         },
         [](FrameMoves &t) { return t.canvas(1)->GetFileInfo() && t.playerFrame() == 24; }},
        {"the grid grown to four canvases", Media::Video, false, {}, {},
         [](FrameMoves &t) { t.window->On_CurWndSet(4); },
         [](FrameMoves &t) { return t.window->Canvas()->GetPlayWndCount() == 4; }},
        {"a canvas dragged onto another", Media::Video, false, {},
         [](FrameMoves &t) {
             ASSERT_TRUE(t.window->Canvas()->SetPlayWndCount(4));
             QApplication::processEvents();
         },
         [](FrameMoves &t) {
             const QPoint onto = t.canvas(1)->mapToGlobal(t.canvas(1)->rect().center());
             QMouseEvent release(QEvent::MouseButtonRelease, t.canvas()->mapFromGlobal(onto), onto, Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier);
             emit t.canvas()->Sig_MouseReleaseEvent(&release, 0);
         },
         [](FrameMoves &t) { return t.window->Canvas()->GetDisplayOrder().value(0) == 1; }},
        {"下一张", Media::Sequence, true, {}, {}, [](FrameMoves &t) { t.click("m_pFrontBtn"); }, showsPicture("c.png")},
        {"上一张", Media::Sequence, true, {}, {}, [](FrameMoves &t) { t.click("m_pBackBtn"); }, showsPicture("a.png")},
        {"搜索并定位 a picture name", Media::Sequence, true, {}, {},
         [](FrameMoves &t) { t.search("m_plineEditFrameNum", "m_pSearchFrameBtn", QStringLiteral("c.p")); },
         showsPicture("c.png")},
    };
    int index = 0;
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        EXPECT_NO_FATAL_FAILURE(run(way, index++));
    }
}

} // namespace frame_moves_test
