// A tag deleted in a marking page's 标签管理 while a picture (or video) of
// its set is open, on every marking page with a tag manager: the marks under
// the tag (under the tags below it too) leave the canvas at once, the user's
// own unsaved change stays and saves with the next save or step, and no mark
// under the deleted tag reaches the platform again, nor shows on the next
// picture the page had received before the deletion.

#include "ClientTestSupport.h"
#include "DataSetWorkspaceFixture.h"
#include "QtWait.h"

#include "FakeContent.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/DownloadedPictureList.h"
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CActiveLearnPictureWidget.h"
#include "multi-label-marking/CMultiClassifyMarkWidget.h"
#include "multi-label-marking/MultiClassfyTipsShowLayOut.h"
#include "multi-label-marking/MutiPicMarkWidget.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "picture-marking/CSingleCheckMarkPictureWidget.h"
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/ChildTagFrame.h"
#include "tags/TagChooserBase.h"
#include "video-marking/MainMarkVideoWidget.h"
#include "video-marking/MarkVideo.h"
#include "video-marking/MarkVideoWidget.h"
#include "video-marking/VideoMarkedWidget.h"

#include "CBaseDialog.h"
#include "CIconPushButton.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "TalveroCore.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <mutex>

namespace {

using clienttest::settle;
using clienttest::utf8;

// The marking pages with a tag manager, and which tag each case deletes.
enum class Kind
{
    Detection,        // 车牌 deleted, the 糖豆 box moved
    MixedTreeTop,     // a first-level tag of a three-level set, its box under it
    MixedTreeMiddle,  // a second-level tag: the parent of the box's third-level tag
    MultiLabel,       // a first-level tag: the parent of the picture's class under it
    Video             // a behaviour's tag, another behaviour's box moved
};

struct Case
{
    const char *name;
    Kind kind;
    // The page's reads of the set's tags while it opens do not reach the
    // platform: the manager opened later must still offer them.
    bool tagsUnreadAtOpening = false;
};

FakeTagNode node(const std::string &id, const std::string &name, std::vector<FakeTagNode> children = {})
{
    FakeTagNode tag;
    tag.id = id;
    tag.name = name;
    tag.children = std::move(children);
    return tag;
}

// A box as the platform stores it, in pixels of the 400 x 200 pictures.
QJsonObject box(const char *tag, int x1, int y1, int x2, int y2, const char *set = nullptr,
                const char *item = nullptr)
{
    QJsonObject mark{{"labelTagId", tag}, {"isRect", 1}, {"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}};
    if (set) {
        mark.insert("labelTagSetId", set);
        mark.insert("labelTagItemId", item);
        mark.insert("labels", QJsonArray{QJsonObject{{"labelTagSetId", set}, {"labelTagItemId", item}}});
    }
    return mark;
}

QJsonObject videoBox(int frame, int behaviour, const char *tag, double x1, double y1, double x2, double y2)
{
    return QJsonObject{{"frameNo", frame},
                       {"behaviorId", behaviour},
                       {"labelTagId", tag},
                       {"tagCoord", QStringLiteral("%1 %2 %3 %2 %3 %4 %1 %4").arg(x1).arg(y1).arg(x2).arg(y2)}};
}

class DeletedTagMarks : public DataSetWorkspaceFixture
{
protected:
    void TearDown() override
    {
        m_workspace.reset();
        clienttest::deleteToasts();
        DataSetWorkspaceFixture::TearDown();
    }

    // ---- The set on the fake ------------------------------------------------------------

    // The set of the case with its tags, and its files: F1 with a mark under
    // the tag to delete and one the user changes, F2 with a mark under the
    // tag to delete (pictures), or one video with a behaviour of each tag.
    int addSet(Kind kind)
    {
        const struct
        {
            DATASET_TYPE type;
            DATASET_BIRD_TYPE bird;
        } sets[] = {{DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL},     {DATASET_BLEND, BIRD_TYPE_BLEND},
                    {DATASET_BLEND, BIRD_TYPE_BLEND},             {DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL},
                    {DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE}};
        const auto set = sets[static_cast<int>(kind)];
        const int id = addDataSet("标签删除", set.type, set.bird, 0, kind == Kind::Video ? 1 : 2);
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeDataSetContent &content = FakeContent::of(m_fake.state()).dataSets[id];
        QJsonArray first;
        QJsonArray second;
        switch (kind) {
        case Kind::Detection:
            content.labels = {node("L0", "无目标"), node("K", "车牌"), node("D", "糖豆")};
            first = {box("K", 40, 20, 120, 60), box("D", 200, 100, 280, 140)};
            second = {box("K", 60, 40, 160, 120)};
            break;
        case Kind::MixedTreeTop:
        case Kind::MixedTreeMiddle:
            content.labels = {node("L0", "无目标"),
                              node("P", "人员", {node("S1", "动作", {node("I1", "踢球")}),
                                                 node("S2", "表情", {node("I2", "微笑")})}),
                              node("V", "车辆", {node("S3", "颜色", {node("I3", "红色")})})};
            first = {kind == Kind::MixedTreeTop ? box("V", 40, 20, 120, 60, "S3", "I3")
                                                : box("P", 40, 20, 120, 60, "S1", "I1"),
                     box("P", 200, 100, 280, 140, "S2", "I2")};
            second = {kind == Kind::MixedTreeTop ? box("V", 60, 40, 160, 120, "S3", "I3")
                                                 : box("P", 60, 40, 160, 120, "S1", "I1")};
            break;
        case Kind::MultiLabel:
            content.labels = {node("S1", "场景", {node("R1", "室外"), node("R2", "室内")}),
                              node("S2", "主体", {node("R3", "人物"), node("R4", "动物")})};
            first = {QJsonObject{{"labelTagSetId", "S1"}, {"labelTagItemId", "R1"}},
                     QJsonObject{{"labelTagSetId", "S2"}, {"labelTagItemId", "R3"}}};
            second = {QJsonObject{{"labelTagSetId", "S1"}, {"labelTagItemId", "R2"}}};
            break;
        case Kind::Video:
            content.labels = {node("L0", "无目标"), node("K", "车牌"), node("D", "糖豆")};
            for (int frame : {1, 6, 11, 16}) {
                first.append(videoBox(frame, 1, "K", 0.1, 0.2, 0.3, 0.6));
                first.append(videoBox(frame, 2, "D", 0.55, 0.3, 0.75, 0.7));
            }
            break;
        }
        for (int i = 0; i < (kind == Kind::Video ? 1 : 2); ++i) {
            FakeFile file;
            file.id = fileId(id, i + 1);
            file.name = kind == Kind::Video ? "clip.mp4" : "p.jpg";
            file.width = kind == Kind::Video ? 1920 : 400;
            file.height = kind == Kind::Video ? 1080 : 200;
            file.isTag = 3;
            file.marks = i == 0 ? first : second;
            if (kind == Kind::Video)
                file.videoInfo = "20,800,1000,1920,1080,25";
            content.files.push_back(file);
        }
        return id;
    }

    // The platform finds a file by its id across every data set.
    static std::string fileId(int dataSetId, int position)
    {
        return "F" + std::to_string(dataSetId) + "_" + std::to_string(position);
    }

    QJsonArray storedMarks(int id, int file)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        return FakeContent::of(m_fake.state()).dataSets[id].files[static_cast<size_t>(file)].marks;
    }

    // ---- Opening ------------------------------------------------------------------------

    static int applicationOf(Kind kind)
    {
        switch (kind) {
        case Kind::Detection:
            return APPLICATION_DETECTION;
        case Kind::MultiLabel:
            return APPLICATION_MULTI_CLASSIFY;
        case Kind::Video:
            return APPLICATION_VIDEO_BEHAVIOR;
        default:
            return APPLICATION_BLEND;
        }
    }

    QString picturePath()
    {
        const QString file = m_dir.filePath(QStringLiteral("tagdel.png"));
        if (!QFile::exists(file)) {
            QImage image(400, 200, QImage::Format_RGB32);
            image.fill(QColor(90, 110, 130));
            image.save(file);
        }
        return file;
    }

    // The record of the file at the position as the core's download hands
    // it over: the marks read from the platform.
    _DownloadPicInfo_ record(Kind kind, const DownloadedPictureList *list, int position, int total)
    {
        _DownloadPicInfo_ picture;
        picture.PicID = position;
        picture.total = total;
        picture.dataSetID = list->dataSetId();
        picture.taskId = list->taskId();
        picture.fileID = fileId(list->dataSetId(), position);
        picture.localPath = picturePath().toStdString();
        picture.width = 400;
        picture.height = 200;
        CDataCenter *center = CDataCenter::instance();
        bool read = false;
        if (kind == Kind::Detection)
            read = center->GetPicMarkInfoExAPI(picture);
        else if (kind == Kind::MultiLabel)
            read = center->GetMultiClassifyMarkInfoAPI(picture);
        else
            read = center->GetPicMarkInfoAPI(picture, DATASET_BLEND, BIRD_TYPE_BLEND);
        EXPECT_TRUE(read);
        EXPECT_FALSE(picture.marks.empty());
        return picture;
    }

    // Opens the page of the case through the workspace with its files; the
    // first is shown.
    QWidget *openPage(Kind kind, int id)
    {
        open(applicationOf(kind));
        m_workspace->show();
        // The user opens the set from its row; the page shows its tags in
        // the manager, which deleteInManager waits for.
        EXPECT_TRUE(waitForRow(id)) << "the set's row did not show";
        if (kind == Kind::Video)
            return openVideo(id);
        DownloadedPictureList *pictures = nullptr;
        if (kind == Kind::MultiLabel) {
            m_workspace->skipToMultiTipsPicMarkWidget(id);
            pictures = multiLabel()->pictureList();
        } else {
            m_workspace->skipToObjectCheckPicMarkWidget(id);
            pictures = pictureList()->pictureList();
        }
        pictures->setPacing({300, 0});
        for (int position = 1; position <= 2; ++position) {
            _DownloadPicInfo_ picture = record(kind, pictures, position, 2);
            emit CDataCenter::instance()->getCore()->downloadPicRes(picture);
        }
        EXPECT_TRUE(QTest::qWaitFor([&]() { return pictures->contains(2) && shownFile(kind) == fileId(id, 1); },
                                    10000 * kTalveroTimeScale));
        settle();
        return m_workspace->stack()->currentWidget();
    }

    QWidget *openVideo(int id)
    {
        m_workspace->slotsMarkVideoViewed(id);
        VideoMarkedWidget *list = videoList();
        if (!list)
            return nullptr;
        EXPECT_TRUE(handOverVideo(list, id, fileId(id, 1)));
        for (int frame : {1, 6, 11, 16}) {
            const QString path = m_dir.filePath(QStringLiteral("frame%1.jpeg").arg(frame));
            QImage image(1920, 1080, QImage::Format_RGB32);
            image.fill(QColor(40 + frame * 8, 90, 120));
            image.save(path);
            VedioFrameInfo shown;
            shown.frameNo = frame;
            shown.picPath = path.toStdString();
            emit CDataCenter::instance()->getCore()->PraseVideoFrame(shown);
        }
        EXPECT_TRUE(QTest::qWaitFor([&]() { return videoCanvas() && videoCanvas()->boxes().size() == 2; },
                                    5000 * kTalveroTimeScale));
        settle();
        return list;
    }

    CSingleCheckMarkPictureWidget *pictureList() const
    {
        return m_workspace->findChild<CSingleCheckMarkPictureWidget *>();
    }
    MutiPicMarkWidget *multiLabel() const { return m_workspace->findChild<MutiPicMarkWidget *>(); }
    VideoMarkedWidget *videoList() const { return m_workspace->findChild<VideoMarkedWidget *>(); }
    MarkVideoWidget *videoPage() const { return videoList()->ui().showPICWidget; }
    MainMarkVideoWidget *videoCanvas() const
    {
        return videoList() ? videoPage()->findChild<MainMarkVideoWidget *>() : nullptr;
    }
    CActiveLearnMarkOverly *overlay() const
    {
        return pictureList()->markPage()->pane()->pictureWidget()->markOverly();
    }
    std::string shownFile(Kind kind) const
    {
        if (kind == Kind::MultiLabel)
            return multiLabel() ? multiLabel()->currentPicture().fileID : std::string();
        return pictureList() ? pictureList()->markPage()->picture().fileID : std::string();
    }

    // ---- What the user does --------------------------------------------------------------

    // Drags the mark at `from` to `to` with the select tool, as the user
    // moves a box; fractions of the canvas.
    static void drag(QWidget *canvas, QPointF from, QPointF to)
    {
        const auto at = [canvas](QPointF p) {
            return QPoint(int(p.x() * canvas->width()), int(p.y() * canvas->height()));
        };
        const auto hover = [canvas](QPoint point, Qt::MouseButtons buttons) {
            QMouseEvent move(QEvent::MouseMove, point, canvas->mapToGlobal(point), Qt::NoButton, buttons,
                             Qt::NoModifier);
            QApplication::sendEvent(canvas, &move);
        };
        hover(at(from), Qt::NoButton);
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at(from));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at(from));
        hover(at(from), Qt::NoButton);
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at(from));
        hover((at(from) + at(to)) / 2, Qt::LeftButton);
        hover(at(to), Qt::LeftButton);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at(to));
        settle();
    }

    // The user's unsaved change: the box of the tag that stays is moved up
    // and to the right (the multi-label picture's class under the tag that
    // stays is changed).
    void changeKeptMark(Kind kind)
    {
        switch (kind) {
        case Kind::MultiLabel:
            multiLabel()->slotsSelectPictureTag({{"S1", "R1"}, {"S2", "R4"}});
            ASSERT_TRUE(multiLabel()->isTagChanged());
            return;
        case Kind::Video:
            videoPage()->SlotClickMove();
            drag(videoCanvas(), {0.65, 0.5}, {0.75, 0.35});
            ASSERT_TRUE(videoPage()->isModified());
            return;
        default:
            pictureList()->markPage()->SlotClickMove();
            drag(overlay(), {0.6, 0.6}, {0.75, 0.35});
            ASSERT_TRUE(pictureList()->markPage()->isMarkChanged());
            return;
        }
    }

    static ChildTagFrame *chipNamed(QWidget *manager, const QString &name)
    {
        for (ChildTagFrame *chip : manager->findChildren<ChildTagFrame *>()) {
            if (chip->isVisible() && chip->getTagName() == name)
                return chip;
        }
        return nullptr;
    }

    // Opens the page's 标签管理 by its button, picks the chips of `path` (the
    // tags above the one to delete), deletes the tag `name` with the
    // chip's delete answered "确认", runs `whileOpen` while the manager still
    // shows and closes it by its own close.
    void deleteInManager(QPushButton *button, const QStringList &path, const QString &name,
                         const std::function<void()> &whileOpen)
    {
        bool done = false;
        clienttest::whenModalShows<Lumafold::CBaseDialog>([&](Lumafold::CBaseDialog *dialog) {
            settle(4);
            for (const QString &parent : path) {
                static_cast<void>(QTest::qWaitFor([&]() { return chipNamed(dialog, parent) != nullptr; },
                                                  5000 * kTalveroTimeScale));
                ChildTagFrame *chip = chipNamed(dialog, parent);
                EXPECT_TRUE(chip) << parent.toStdString();
                if (chip)
                    QTest::mouseRelease(chip, Qt::LeftButton, {}, QPoint(40, 16));
                settle(4);
            }
            static_cast<void>(
                QTest::qWaitFor([&]() { return chipNamed(dialog, name) != nullptr; }, 5000 * kTalveroTimeScale));
            QPointer<ChildTagFrame> chip = chipNamed(dialog, name);
            EXPECT_TRUE(chip) << name.toStdString();
            if (chip) {
                clienttest::answerNextPrompt(true);
                emit chip->TagDelected();
                EXPECT_TRUE(QTest::qWaitFor([&]() { return chip.isNull(); }, 5000 * kTalveroTimeScale));
                settle();
                whileOpen();
            }
            if (auto *chooser = dialog->findChild<TagChooserBase *>())
                emit chooser->CloseBtnClicked();
            else if (auto *blend = dialog->findChild<BlendMarkTagPopWidget *>())
                emit blend->closeDialog();
            else if (auto *multi = dialog->findChild<MultiClassfyTipsShowLayOut *>())
                QTest::mouseClick(multi->closeButton(), Qt::LeftButton);
            done = true;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&]() { return done; }, 10000 * kTalveroTimeScale));
        settle();
    }

    // ---- What the canvas shows ----------------------------------------------------------

    // The tags of the marks shown: a box's first-level tag (with its
    // second-level tags after "/"), a multi-label class as "tag:class".
    QStringList shownTags(Kind kind) const
    {
        QStringList tags;
        if (kind == Kind::MultiLabel) {
            for (const MutiPicMarkWidget::TagPair &pair : multiLabel()->collectTagPairs())
                tags << QString::fromStdString(pair.setId + ":" + pair.itemId);
        } else if (kind == Kind::Video) {
            for (const _MarkRect_ &shown : videoCanvas()->boxes())
                tags << QString::fromStdString(shown.markLabel.labelTagId);
        } else {
            for (const _MarkRect_ &shown : overlay()->rects()) {
                QString tag = QString::fromStdString(shown.markLabel.labelTagId);
                for (const _MarkLabelItem_ &item : shown.markLabel.labelItems)
                    tag += QStringLiteral("/") + QString::fromStdString(item.labelTagSetId);
                tags << tag;
            }
        }
        tags.sort();
        return tags;
    }

    // The kept box on the canvas, named as shownTags names it, in pixels of
    // the picture (of the 1920 x 1080 video frame).
    QRect keptBox(Kind kind, const QString &name) const
    {
        const std::string tag = name.toStdString();
        if (kind == Kind::Video) {
            for (const _MarkRect_ &shown : videoCanvas()->boxes()) {
                if (shown.markLabel.labelTagId == tag)
                    return QRect(QPoint(std::lround(shown.x1 * 1920), std::lround(shown.y1 * 1080)),
                                 QPoint(std::lround(shown.x2 * 1920), std::lround(shown.y2 * 1080)));
            }
            return QRect();
        }
        _DownloadPicInfo_ shown;
        QString error;
        pictureList()->markPage()->getMarkInfo(shown, error, false);
        for (const _PicMark_ &mark : shown.marks) {
            QString shownName = QString::fromStdString(mark.markLabel.labelTagId);
            for (const _MarkLabelItem_ &item : mark.markLabel.labelItems)
                shownName += QStringLiteral("/") + QString::fromStdString(item.labelTagSetId);
            if (shownName == name)
                return QRect(QPoint(std::lround(mark.rect.x1 * 400), std::lround(mark.rect.y1 * 200)),
                             QPoint(std::lround(mark.rect.x2 * 400), std::lround(mark.rect.y2 * 200)));
        }
        return QRect();
    }

    // The saved marks of the first file: "tag" of each box with its pixel
    // corners, "tag:class" of each multi-label class; the video's boxes on
    // frame 1 and how many it saved.
    static QStringList savedForm(Kind kind, const QJsonArray &marks)
    {
        QStringList saved;
        for (const QJsonValue &value : marks) {
            const QJsonObject mark = value.toObject();
            if (kind == Kind::MultiLabel) {
                saved << mark.value("labelTagSetId").toString() + ":" + mark.value("labelTagItemId").toString();
            } else if (kind == Kind::Video) {
                if (mark.value("frameNo").toInt() == 1)
                    saved << mark.value("labelTagId").toString() + " " + mark.value("tagCoord").toString();
            } else {
                saved << QStringLiteral("%1 %2,%3,%4,%5")
                             .arg(mark.value("labelTagId").toString())
                             .arg(mark.value("x1").toInt())
                             .arg(mark.value("y1").toInt())
                             .arg(mark.value("x2").toInt())
                             .arg(mark.value("y2").toInt());
            }
        }
        saved.sort();
        return saved;
    }
};

TEST_F(DeletedTagMarks, TheOpenPictureLosesTheDeletedTagsMarksAtOnceAndSavesTheUsersChange)
{
    const Case cases[] = {
        {"detection", Kind::Detection},
        {"three-level mixed, a first-level tag", Kind::MixedTreeTop},
        {"three-level mixed, the parent of the box's third-level tag", Kind::MixedTreeMiddle},
        {"multi-label, the parent of the picture's class", Kind::MultiLabel},
        {"video behaviour", Kind::Video},
        {"detection, its tags not read when the picture opened", Kind::Detection, true},
        {"video behaviour, its tags not read when the video opened", Kind::Video, true},
    };
    const char kTagsRead[] = "/algorithms/detection/label/list";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Kind kind = c.kind;
        const int id = addSet(kind);
        m_fake.clearRequests();
        if (c.tagsUnreadAtOpening)
            m_fake.script(kTagsRead, FakeReply::drop(), std::numeric_limits<int>::max());
        QWidget *page = openPage(kind, id);
        m_fake.clearScripts();
        ASSERT_TRUE(page);
        if (c.tagsUnreadAtOpening) {
            ASSERT_GT(m_fake.countTo(kTagsRead), 0) << "the page read no tags while it opened";
        }

        // What the canvas shows first, what stays after the deletion, and
        // the tag deleted with the tags above it that the manager needs picked.
        QStringList before;
        QStringList after;
        QStringList path;
        QString deleted;
        QString kept = QStringLiteral("D");
        switch (kind) {
        case Kind::Detection:
        case Kind::Video:
            before = QStringList{"D", "K"};
            after = QStringList{"D"};
            deleted = utf8("车牌");
            break;
        case Kind::MixedTreeTop:
            before = QStringList{"P/S2", "V/S3"};
            after = QStringList{"P/S2"};
            deleted = utf8("车辆");
            kept = QStringLiteral("P/S2");
            break;
        case Kind::MixedTreeMiddle:
            before = QStringList{"P/S1", "P/S2"};
            after = QStringList{"P/S2"};
            path = QStringList{utf8("人员")};
            deleted = utf8("动作");
            kept = QStringLiteral("P/S2");
            break;
        case Kind::MultiLabel:
            before = QStringList{"S1:R1", "S2:R3"};
            after = QStringList{"S2:R4"};
            deleted = utf8("场景");
            break;
        }
        ASSERT_EQ(before, shownTags(kind));
        const QRect original = kind == Kind::MultiLabel ? QRect() : keptBox(kind, kept);
        ASSERT_NO_FATAL_FAILURE(changeKeptMark(kind));
        const QRect moved = kind == Kind::MultiLabel ? QRect() : keptBox(kind, kept);
        if (kind == Kind::MultiLabel)
            ASSERT_EQ((QStringList{"S1:R1", "S2:R4"}), shownTags(kind));
        else
            ASSERT_NE(original.topLeft(), moved.topLeft()) << "the box did not move";

        auto *button = page->findChild<QPushButton *>(QStringLiteral("TagPopManger"));
        ASSERT_TRUE(button);
        QStringList shownWhileOpen;
        deleteInManager(button, path, deleted, [&]() { shownWhileOpen = shownTags(kind); });
        EXPECT_EQ(after, shownWhileOpen) << "the deleted tag's mark stays on the canvas";
        EXPECT_EQ(after, shownTags(kind));
        if (kind != Kind::MultiLabel) {
            EXPECT_EQ(moved, keptBox(kind, kept)) << "the user's move was lost";
        }
        m_fake.clearRequests();

        // The save (a step to the next picture on the picture pages) sends
        // what the canvas shows.
        QStringList expected;
        switch (kind) {
        case Kind::MultiLabel:
            QTest::mouseClick(multiLabel()->markPage()->saveButton(), Qt::LeftButton);
            expected = after;
            break;
        case Kind::Video:
            QTest::mouseClick(videoPage()->ui().SaveBtn, Qt::LeftButton);
            break;
        default:
            QTest::keyClick(pictureList()->markPage(), Qt::Key_Right);
            expected = QStringList(QStringLiteral("%1 %2,%3,%4,%5")
                                       .arg(kept.section(QLatin1Char('/'), 0, 0))
                                       .arg(moved.left())
                                       .arg(moved.top())
                                       .arg(moved.right())
                                       .arg(moved.bottom()));
            break;
        }
        settle();
        const QJsonArray saved = storedMarks(id, 0);
        if (kind == Kind::Video) {
            EXPECT_EQ(4, saved.size()) << "the other behaviour's frames";
            EXPECT_FALSE(videoPage()->isModified());
            // The coordinates the page writes are its own rounding: the tag is what counts.
            const QStringList first = savedForm(kind, saved);
            ASSERT_EQ(1, first.size());
            EXPECT_TRUE(first.front().startsWith(QStringLiteral("D "))) << first.front().toStdString();
            EXPECT_FALSE(first.front().startsWith(QStringLiteral("D 0.55 0.3 "))) << "the move was not saved";
        } else {
            EXPECT_EQ(expected, savedForm(kind, saved));
        }
        if (kind == Kind::MultiLabel) {
            EXPECT_FALSE(multiLabel()->isTagChanged());
        }
        // The next picture, received before the deletion, shows nothing of it.
        if (kind != Kind::Video) {
            EXPECT_TRUE(QTest::qWaitFor([&]() { return shownFile(kind) == fileId(id, 2); }, 5000 * kTalveroTimeScale));
            EXPECT_EQ(QStringList(), shownTags(kind));
        }

        // Back to the data set list for the next case, nothing held.
        if (kind == Kind::MultiLabel)
            multiLabel()->markPage()->setTagsUnsaved(false);
        else if (kind == Kind::Video)
            videoPage()->setModified(false);
        else if (pictureList()->markPage()->isMarkChanged())
            pictureList()->markPage()->resetPage();
        m_workspace->slotsCancelBtnClicked();
        settle();
    }
}

}  // namespace
