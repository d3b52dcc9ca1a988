#pragma once

// A canvas on FakeMRK with the files the tests open on it.

#include "CanvasTestHost.h"

#include "CalibTestRecords.h"
#include "FakeMRK.h"
#include "NonModalMessageBox.h"
#include "QtWait.h"
#include "TargetModel.h"
#include "TargetModelControl.h"
#include "TargetTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <initializer_list>

namespace CanvasFake {

inline MRK_SHAPE_INFO box(float x0, float y0, float x1, float y1, int shapeId = 0)
{
    MRK_SHAPE_INFO shape;
    shape.shapeId = shapeId;
    shape.shapeType = MRK_SHAPE_RECT;
    shape.selectable = 1;
    shape.selected = 1;
    shape.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return shape;
}

inline Brannock::clsPropertyPage page(const std::string &name, const std::string &value = "1")
{
    return TargetTest::page(name, name + " text", value);
}

inline Brannock::clsTarget storedBox(int id, float x0, float y0, float x1, float y1, const std::string &kind = "car",
                                     const std::string &value = "1")
{
    return LabelledBox(id, page(kind, value), x0, y0, x1, y1);
}

// Exactly these targets selected, as the engine reports a selection.
inline void selectTargets(TargetModelControl *control, const QList<int> &ids)
{
    QList<MRK_SHAPE_INFO *> &shapes = control->GetShapeInfoList();
    for (MRK_SHAPE_INFO *shape : shapes)
        shape->selected = ids.contains(control->GetTargetIDByShapeID(shape->shapeId)) ? 1 : 0;
    control->UpdateSelection(shapes);
}

inline int liveModels()
{
    return TargetTest::LiveTargetModels();
}

} // namespace CanvasFake

class CanvasOnFake : public CanvasTestBase
{
public:
    void SetUp() override
    {
        FakeMRK::reset();
        CanvasTestBase::SetUp();
        NewCanvas();
    }

    void TearDown() override
    {
        FakeMRK::stopFrames();
        canvas.reset();
        FakeMRK::reset();
        CanvasTestBase::TearDown();
    }

    void NewCanvas()
    {
        canvas.reset();
        canvas = std::make_unique<CPlayWnd>(0, nullptr, &store);
        canvas->SetHost(&host);
        canvas->resize(640, 480);
        handle = FakeMRK::lastHandle();
        ASSERT_NE(handle, nullptr);
    }

    TargetModelControl *Control() const { return canvas->GetTargetModelControl(); }

    // A picture whose frame "0" holds the given targets, opened.
    void OpenPicture(std::initializer_list<Brannock::clsTarget> targets = {}, const QString &name = QStringLiteral("p.png"))
    {
        path = Picture(name);
        file = Register(path, SingleFileInfo::KindPicture);
        if (targets.size() > 0) {
            ASSERT_TRUE(store.SetFrameInfo(path, 0, MarquellTest::frame("0", targets)));
        }
        ASSERT_TRUE(canvas->OpenFile(file.get()));
    }

    // A video of 500 frames whose listed frames are stored (the break frame is
    // the last one listed), opened and shown at its break frame.
    void OpenVideo(const QList<Brannock::clsFrameInfo> &frames, int continueFlag = 0)
    {
        FakeMRK::setMediaInfo(FakeMRK::videoInfo(640, 480, 500, 20));
        path = media.path() + QStringLiteral("/v.mp4");
        MarquellTest::touch(path);
        file = Register(path, SingleFileInfo::KindVideo);
        file->nIsContinue = continueFlag;
        for (const Brannock::clsFrameInfo &frame : frames) {
            ASSERT_TRUE(store.SetFrameInfo(path, 0, frame));
        }
        ASSERT_TRUE(canvas->OpenFile(file.get()));
        const int shown = frames.isEmpty() ? 0 : QString::fromStdString(frames.last().FrameNum).toInt();
        ShowFrame(shown);
    }

    // The player decodes this frame: it reaches the canvas from the fake's thread.
    void ShowFrame(int frameNo)
    {
        FakeMRK::Frame frame;
        frame.frameNo = frameNo;
        frame.width = 640;
        frame.height = 480;
        // Every frame the canvas loads ends with a new target list.
        QSignalSpy loaded(canvas.get(), &CPlayWnd::Sig_UpdateTargetInfoList);
        FakeMRK::deliverFrames(handle, {frame});
        ASSERT_TRUE(FakeMRK::waitFrames());
        TALVERO_WAIT_TRUE(!loaded.isEmpty() && canvas->GetFrameText() == QString::number(frameNo), 2000);
    }

    // The record of the file after the canvas stored the shown frame.
    std::string Record()
    {
        EXPECT_TRUE(canvas->SaveTargetInfoToMemory());
        Brannock::clsCalibInfo record;
        EXPECT_TRUE(store.GetCalibInfo(path, &record));
        return MarquellTest::jsonOf(record);
    }

    // The shape the canvas's model of the target has in the engine.
    MRK_SHAPE_INFO EngineShape(int targetID)
    {
        const MRK_SHAPE_INFO *model = Control()->GetTargetShapeInfo(targetID);
        EXPECT_NE(model, nullptr) << targetID;
        for (const MRK_SHAPE_INFO &shape : FakeMRK::shapes(handle)) {
            if (model && shape.shapeId == model->shapeId)
                return shape;
        }
        ADD_FAILURE() << "no engine shape for target " << targetID;
        return MRK_SHAPE_INFO();
    }

    std::unique_ptr<CPlayWnd> canvas;
    MRK_HANDLE handle = nullptr;
    QString path;
    std::unique_ptr<SingleFileInfo> file;
};
