// The instruction dialogs the marking pages and the first visit open: each
// names the model kind as the rest of the client names it.
#include "ClientTestSupport.h"

#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/AILabel.h"
#include "picture-marking/MarkGuides.h"

#include "CDialogWithBottom.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using clienttest::utf8;

TEST(MarkingGuides, InstructionTitlesNameTheModelKindAsTheClientDoes)
{
    const struct {
        markguides::Instruction kind;
        const char *title;
    } rows[] = {
        {markguides::Instruction::Ocr, "图像文字识别模型操作步骤说明"},
        {markguides::Instruction::Blend, "混合模型标注方式说明"},
        {markguides::Instruction::Detection, "标注示例说明"},
    };
    QWidget owner;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title);
        std::unique_ptr<Lumafold::CDialogWithBottom> dialog(markguides::createInstructionDialog(&owner, row.kind));
        auto *title = dialog->findChild<AILabel *>(QStringLiteral("titleLabel"));
        ASSERT_NE(nullptr, title);
        EXPECT_EQ(utf8(row.title), title->fullText());
    }
}

// The first visit to a text recognition data set shows the same title.
TEST(MarkingGuides, TheFirstVisitHintOfTextRecognitionNamesTheKind)
{
    const clienttest::ScopedCore core;
    ASSERT_TRUE(core.ok());
    clienttest::ScopedClientState state;
    CDataCenter *center = CDataCenter::instance();
    center->setApplicationType(APPLICATION_OCR);
    center->SetPopupShowStatus(ShowMessageTip::kOcrHintKey, true);
    QWidget owner;
    ShowMessageTip::instance()->showOCRHintTip(&owner);
    auto *dialog = owner.findChild<Lumafold::CDialogWithBottom *>();
    ASSERT_NE(nullptr, dialog);
    auto *title = dialog->findChild<AILabel *>(QStringLiteral("titleLabel"));
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(utf8("图像文字识别模型操作步骤说明"), title->fullText());
    delete dialog;
}

} // namespace
