// Pins the interface that the client compiles against: every method that the
// client's data centre forwards, with its exact parameter and result types.
// A change of any of them breaks this file before it breaks the client.

#include "TalveroCore.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// The whole check happens at compile time: decltype takes the type of the member pointer and
// std::is_same demands an exact match, so a const qualifier, a reference turned into a value, a
// changed result or a static method all stop the build. An overload of a pinned name also fails,
// because the address of an overloaded name has no single type. Default arguments are not part of
// a member pointer type, so adding or dropping one goes unnoticed here. The params argument
// carries its own parentheses, which both form the parameter list and shield its commas from the
// preprocessor.
#define EXPECT_SIGNATURE(name, result, params)                                                               \
    static_assert(std::is_same<decltype(&TalveroCore::name), result(TalveroCore::*) params>::value, \
                  #name " must keep the signature the client compiles against")

// Expands to a comparison with void (TalveroCore::*)(QString &, QString &). The spelling of the
// name is pinned as well: after a rename, &TalveroCore::getPicVideoFliter names nothing, and the
// compiler reports an unknown member before it gets to the assertion text.
EXPECT_SIGNATURE(getPicVideoFliter, void, (QString &, QString &));
// The empty parentheses are still needed, since they become the parameter list in void
// (TalveroCore::*)(). If the method gained a parameter with a default value, the plain call
// core.loginTest() further down would go on compiling, but this line would fail.
EXPECT_SIGNATURE(loginTest, void, ());
EXPECT_SIGNATURE(UpdateModelDstasetInfo, void, ());
EXPECT_SIGNATURE(updateModelList, void, (MODEL_TYPE));
EXPECT_SIGNATURE(updateSingleModel, void, (int));
// The list travels through a non-const reference, so the caller must own a named vector; a
// temporary does not bind. The type does not say whether existing elements are replaced or kept,
// so that behaviour has to be looked up in the implementation before it is changed.
EXPECT_SIGNATURE(GetAllModelList, void, (std::vector<_ModelInfo_> &));
EXPECT_SIGNATURE(getModelList, void, (MODEL_TYPE, std::vector<_ModelInfo_> &));
// The output vector stands third and a by-value _DataSetNature_ follows it, so the reference is
// not the last parameter here as it is in getModelList. Moving it to the end would break this line
// and the positional call below.
EXPECT_SIGNATURE(getDataSetList, void, (DATASET_TYPE, DATASET_BIRD_TYPE, std::vector<_DataSetVerInfo_> &, _DataSetNature_));
// Two results leave this method: the bool and the record behind the reference. The signature does
// not fix what the record holds when the result is false.
EXPECT_SIGNATURE(getDataSetByID, bool, (int, _DataSetVerInfo_ &));
EXPECT_SIGNATURE(getModelByID, bool, (int, _ModelInfo_ &));
// Both leading parameters are plain int, so exchanging their meaning leaves the type the same and
// passes this check. Such a change has to be followed through the callers by hand.
EXPECT_SIGNATURE(getModelVerByID, bool, (int, int, _ModelVerInfo_ &));
EXPECT_SIGNATURE(getModelVerSortByCreateTime, void, (MODEL_TYPE, std::vector<_ModelVerInfo_> &));
EXPECT_SIGNATURE(getClientConfig, void, (_ClientConfigPrama_ &));
// The setter takes the structure by value while getClientConfig takes it by reference. Turning
// this parameter into a const reference would keep ordinary calls compiling, yet it is a different
// member pointer type and fails here.
EXPECT_SIGNATURE(setClientConfig, void, (_ClientConfigPrama_));
EXPECT_SIGNATURE(IsExistTaskRunning, bool, (std::string &));
EXPECT_SIGNATURE(changeAccountAndExitClient, void, ());
EXPECT_SIGNATURE(IsShowPopup, bool, (std::string));
EXPECT_SIGNATURE(SetPopupShowStatus, void, (std::string, bool));
// This is a case where the inner parentheses matter. Without them the comma in QMap<QString,
// QString> would split the list, and the preprocessor would count four arguments for a macro that
// takes three.
EXPECT_SIGNATURE(ReadShortCutSet, void, (QMap<QString, QString> &));
EXPECT_SIGNATURE(ReadVideoShortCutSet, void, (QMap<QString, QString> &));
// The input structure is copied into the call and the second one is filled through a reference, so
// the two cannot trade places without failing this line.
EXPECT_SIGNATURE(loginAIPlateForm, bool, (_LoginParam_, _LoginInfo_ &));
EXPECT_SIGNATURE(getCAPTCHA, void, (std::string, bool, QByteArray &));
EXPECT_SIGNATURE(getLastLoginInfo, void, (std::string &, std::string &));
// The string is a non-const reference although the result is a bool, so a literal or a temporary
// cannot be passed; a forwarder needs a named std::string.
EXPECT_SIGNATURE(judgePwdCorrect, bool, (std::string &));
EXPECT_SIGNATURE(DecidePlatformVersion, bool, (_ClientVerInfo_ &));
EXPECT_SIGNATURE(GetCurClientVersion, void, (std::string &));
// The one method in this list that returns a std::string; the others return void or bool. It is
// returned by value, so switching to a const reference fails here even though callers that copy
// the result would still compile.
EXPECT_SIGNATURE(getUpdateToolPath, std::string, ());
// Five by-value parameters come first, then an int and a string by reference. The int & binds to
// nothing but a real int variable, so a caller that keeps the number in a wider type needs a local
// int and has to copy it back.
EXPECT_SIGNATURE(CreatModel, bool, (std::string, MODEL_TYPE, std::string, std::string, bool, int &, std::string &));
EXPECT_SIGNATURE(DelModel, bool, (int, std::string &));
EXPECT_SIGNATURE(DelModelVer, bool, (int, int, std::string &));
// Three by-value strings stand side by side before the string reference. Reordering those three is
// invisible to the type comparison, so keep their order when editing the method.
EXPECT_SIGNATURE(ModifyModel, bool, (int, std::string, std::string, std::string, std::string &));
EXPECT_SIGNATURE(DownloadModel, bool, (_ModelVerInfo_ &, std::string &, std::string &));
EXPECT_SIGNATURE(CancelDownloadModel, void, ());
EXPECT_SIGNATURE(CreateDataSet, bool, (std::string, DATASET_TYPE, DATASET_BIRD_TYPE, _DataSetNature_, _DataSetVerInfo_ &, int &, std::string &));
EXPECT_SIGNATURE(DeleteDataSet, bool, (int, std::string &));
EXPECT_SIGNATURE(ModifyDataSet, bool, (int, std::string, std::string &));
EXPECT_SIGNATURE(judgeLabelNameLegal, bool, (int, std::string, std::string &));
// Differs from ModifyCheckLabel just in the third parameter, which is a reference here and a value
// there. The sample calls of both look alike, with four lvalues, so this assertion is what notices
// a lost or added ampersand.
EXPECT_SIGNATURE(CreateCheckLabel, bool, (int, std::string, std::string &, std::string &));
EXPECT_SIGNATURE(ModifyCheckLabel, bool, (int, std::string, std::string, std::string &));
EXPECT_SIGNATURE(DeleteCheckLabel, bool, (int, std::string, std::string &));
// The three classify methods repeat the types of the three check label methods exactly. Forwarding
// one family to the other by mistake would therefore compile and pass; these lines guard the shape
// of a method, not which one a forwarder picks.
EXPECT_SIGNATURE(CreateClassifyTag, bool, (int, std::string, std::string &, std::string &));
EXPECT_SIGNATURE(ModifyClassifyTag, bool, (int, std::string, std::string, std::string &));
EXPECT_SIGNATURE(DeleteClassifyTag, bool, (int, std::string, std::string &));
// Compared with CreateClassifyTag there is a second int and one more by-value string. As in the
// check label family, the create form returns a string through its fifth parameter where
// ModifyBlendTag takes it by value.
EXPECT_SIGNATURE(CreateBlendTag, bool, (int, int, std::string, std::string, std::string &, std::string &));
EXPECT_SIGNATURE(ModifyBlendTag, bool, (int, int, std::string, std::string, std::string, std::string &));
EXPECT_SIGNATURE(DeleteBlendTag, bool, (int, int, std::string, std::string, std::string &));
// The item methods add one by-value string to their tag counterparts: CreateBlendTag has two
// before its references, this one has three. The extra argument keeps a tag call from compiling
// against the matching item method.
EXPECT_SIGNATURE(CreateBlendItem, bool, (int, int, std::string, std::string, std::string, std::string &, std::string &));
EXPECT_SIGNATURE(ModifyBlendItem, bool, (int, int, std::string, std::string, std::string, std::string, std::string &));
// Has the same type as ModifyBlendTag: two ints, three strings by value and one string reference.
// Mixing up those two names would not be caught by a type check, so compare the names when
// touching either line.
EXPECT_SIGNATURE(DeleteBlendItem, bool, (int, int, std::string, std::string, std::string, std::string &));
EXPECT_SIGNATURE(DeleteDataSetFile, bool, (int, std::string, int, std::string &));
// Both parameters are non-const references, so the method may write to the parameter structure
// too. Callers that reuse the structure cannot assume from the signature that it is unchanged.
EXPECT_SIGNATURE(startDownloadPic, bool, (_DownloadPicParam_ &, int &));
EXPECT_SIGNATURE(downloadAssignedPositionPic, bool, (_DownloadPicParam_ &, int &));
EXPECT_SIGNATURE(stopDownloadPic, void, ());
// The single label form ends in two bools, while the two and three label forms end in one. Because
// the bools are adjacent and of one type, exchanging them would pass unnoticed.
EXPECT_SIGNATURE(TrainSingleLabelModel, bool, (std::vector<_ApplyTypeValue_>, _ModelInfo_ &, _DataSetVerInfo_ &, std::vector<_BasicTag_> &, int &, std::string &, bool, bool));
// Only the element type of the tag vector separates this from TrainThreeLabelModel. Vectors of
// different element types do not convert to each other, so a caller cannot hand over the wrong tag
// list.
EXPECT_SIGNATURE(TrainTwoLabelModel, bool, (std::vector<_ApplyTypeValue_>, _ModelInfo_ &, _DataSetVerInfo_ &, std::vector<_ClassifyOfBlendTag_> &, int &, std::string &, bool));
EXPECT_SIGNATURE(TrainThreeLabelModel, bool, (std::vector<_ApplyTypeValue_>, _ModelInfo_ &, _DataSetVerInfo_ &, std::vector<_BlendOfBlendTag_> &, int &, std::string &, bool));
// Unlike the other three training methods it takes no tag vector and no trailing bool; the int and
// string references follow the data set directly.
EXPECT_SIGNATURE(TrainOCRModel, bool, (std::vector<_ApplyTypeValue_>, _ModelInfo_ &, _DataSetVerInfo_ &, int &, std::string &));
EXPECT_SIGNATURE(StopTrainModel, bool, (int, int, std::string &));
EXPECT_SIGNATURE(GetTrainRecord, void, (std::vector<_ModelVerInfo_> &));
EXPECT_SIGNATURE(setModelCheckList, void, (_ModelVerInfo_ &, std::vector<std::string> &));
// The order is the reverse of setModelCheckList: the vector comes first and by value, the model
// version second and by reference. Aligning the two for looks would break both the assertion and
// the callers.
EXPECT_SIGNATURE(uploadCheckVideo, void, (std::vector<std::string>, _ModelVerInfo_ &));
EXPECT_SIGNATURE(addModelCheckList, void, (std::vector<std::string> &));
EXPECT_SIGNATURE(setContrastCheckList, void, (std::vector<_ContrastCheckPicture_> &, _ModelVerInfo_ &));
EXPECT_SIGNATURE(addContrastCheckList, void, (std::vector<_ContrastCheckPicture_> &));
EXPECT_SIGNATURE(clearCheckTask, void, (int));
EXPECT_SIGNATURE(setCheckSetID, void, (int, _ModelVerInfo_ &));
EXPECT_SIGNATURE(cancelModelCheck, void, ());
// Besides the bool there is a separate ASSIGN_RESOURCE_RESULT reference, a pattern shared with the
// two auto mark start methods and AssignResource. A forwarder has to pass it through, or its
// caller loses that second outcome.
EXPECT_SIGNATURE(IssueModel, bool, (_ModelVerInfo_ &, bool, ASSIGN_RESOURCE_RESULT &, std::string &));
EXPECT_SIGNATURE(CancelResource, bool, (_ModelVerInfo_ &, std::string &));
EXPECT_SIGNATURE(SingleModelWarrant, void, (_ModelVerInfo_ &, std::string &, std::string &));
// The counterpart of SingleModelWarrant, with a vector of strings in place of the last string.
// Both return void, so a caller has just the reference arguments to look at afterwards.
EXPECT_SIGNATURE(MultiModelWarrant, void, (_ModelVerInfo_ &, std::string &, std::vector<std::string> &));
EXPECT_SIGNATURE(configTag, bool, (_DataSetTagInfo_ &, MARKTYPE, std::string &));
EXPECT_SIGNATURE(openMarquell, bool, ());
EXPECT_SIGNATURE(IsMarquellRunning, bool, ());
EXPECT_SIGNATURE(uploadMaterialPic, bool, (_DataSetVerInfo_, std::string, std::string &));
// The two int references stand next to each other, so swapping which one receives which number
// keeps the type equal. Their order is part of the contract that this comparison cannot see.
EXPECT_SIGNATURE(createDataSetTagWithUpload, bool, (std::string, DATASET_TYPE, DATASET_BIRD_TYPE, _DataSetNature_, std::string, int &, int &, std::string &));
EXPECT_SIGNATURE(createTagWithUpload, bool, (_DataSetVerInfo_, std::string, std::string &));
EXPECT_SIGNATURE(uploadTagUnderClassifyPic, bool, (_DataSetVerInfo_, std::string, std::string, IMAGE_TYPE, std::string &));
EXPECT_SIGNATURE(uploadPictureMarkInfo, bool, (_DataSetVerInfo_, std::string, std::string &));
EXPECT_SIGNATURE(uploadContrastPictMark, bool, (_DataSetVerInfo_, std::string, std::string, std::string &));
EXPECT_SIGNATURE(uploadMarkExplainFile, bool, (int, std::string, std::string &));
// Four int references in a row make the type the same under any reordering, and nothing in it
// tells inputs from outputs. Check the implementation and the callers together before moving one.
EXPECT_SIGNATURE(queryUploadPicProcess, bool, (int &, int &, int &, int &));
EXPECT_SIGNATURE(queryUploadFailedPic, bool, (int, std::vector<_UploadPicInfo_> &));
EXPECT_SIGNATURE(reUploadFailedPic, bool, (int, std::string &));
EXPECT_SIGNATURE(getDataSetTag, void, (_DataSetVerInfo_, _DataSetTagInfo_ &, bool));
// Has the same type as getDataSetTag, so the two can be exchanged without a compile error. The
// name is the sole thing that tells a forwarder which one it calls.
EXPECT_SIGNATURE(getBlendDataSetTag, void, (_DataSetVerInfo_, _DataSetTagInfo_ &, bool));
EXPECT_SIGNATURE(ModifyDateSetMarkTypeAPI, bool, (int, MARKTYPE));
EXPECT_SIGNATURE(GetDateSetPicInfoAPI, bool, (int, _DataSetPicInfo_ &));
EXPECT_SIGNATURE(GetContrastSencePicAPI, void, (int, std::string, _DataSetPicInfo_ &));
EXPECT_SIGNATURE(StartCheckAutoMarkAPI, bool, (_DataSetVerInfo_ &, int, int, bool, std::vector<_BasicTag_> &, ASSIGN_RESOURCE_RESULT &, std::string &));
// Matches StartCheckAutoMarkAPI except for the element type of the tag vector, which keeps the two
// tag structures from being mixed up at the call.
EXPECT_SIGNATURE(StartBlendAutoMarkAPI, bool, (_DataSetVerInfo_ &, int, int, bool, std::vector<_BlendOfBlendTag_> &, ASSIGN_RESOURCE_RESULT &, std::string &));
EXPECT_SIGNATURE(StopAutoMarkAPI, bool, (int, std::string &));
EXPECT_SIGNATURE(OptAutoMarkResultAPI, bool, (int, OptMarkResult, std::string &));
EXPECT_SIGNATURE(GetCheckModelTagAPI, bool, (int, std::vector<_BasicTag_> &, std::string &));
EXPECT_SIGNATURE(GetBlendModelTagAPI, bool, (int, std::vector<_BlendOfBlendTag_> &, std::string &));
EXPECT_SIGNATURE(StartPushDataSetAutoMarkProcess, void, (int));
// Takes no argument although StartPushDataSetAutoMarkProcess takes an int, so a caller cannot name
// here what it wants closed.
EXPECT_SIGNATURE(ClosePushDataSetAutoMarkProcess, void, ());
EXPECT_SIGNATURE(MarkDataSetPic, bool, (int, DATASET_TYPE, _DownloadPicInfo_ &, std::string &));
EXPECT_SIGNATURE(StartSemiAutoMarkAPI, bool, (int, int, std::string &));
EXPECT_SIGNATURE(MarkVideoBehavior, bool, (int, std::string, std::string &));
EXPECT_SIGNATURE(MarkMultiClassify, bool, (int, std::string, std::vector<_PicMarkInfo_> &, std::string &));
// HWND is the Windows window handle and a pointer type, which ties this part of the interface to
// that platform. In the sample call HWND{} is a null handle, harmless there because the body is
// never run.
EXPECT_SIGNATURE(playVideo, bool, (_DataSetVerInfo_, _VideoInfo_, HWND, _PlayVideoLocation_));
// The same three structures as playVideo but without the window handle between the second and the
// third, so a playVideo argument list does not fit.
EXPECT_SIGNATURE(getVideoCapture, bool, (_DataSetVerInfo_, _VideoInfo_, _PlayVideoLocation_));
EXPECT_SIGNATURE(pausePlay, void, (bool));
EXPECT_SIGNATURE(jumpFramePlay, void, (_PlayVideoLocation_));
EXPECT_SIGNATURE(stopPlay, void, ());
// The comma inside std::map<int, _SingleFrameMark_> relies on the parentheses around the parameter
// list, like the QMap lines above.
EXPECT_SIGNATURE(GetVideoAllMark, bool, (int, _VideoInfo_, std::map<int, _SingleFrameMark_> &, std::string &));
EXPECT_SIGNATURE(GetPlayVideoLocationAPI, bool, (int, std::string, int, _PlayVideoLocation_ &));
EXPECT_SIGNATURE(AssignResource, bool, (_ModelVerInfo_ &, ResourceType, std::string, bool, ASSIGN_RESOURCE_RESULT &, std::string &));
EXPECT_SIGNATURE(GetDatasetVideoID, void, (_DataSetVerInfo_, std::vector<_VideoInfo_> &));
EXPECT_SIGNATURE(EvaluateVideoModelAPI, bool, (_ModelVerInfo_ &, _VideoModelEvaluateResult_ &, std::string &));
// Five inputs by value and no reference, so the bool is all that the signature hands back; there
// is no message string as in many of the neighbouring methods.
EXPECT_SIGNATURE(MarkContrastPic, bool, (int, std::string, std::string, std::string, std::string));
EXPECT_SIGNATURE(BatchUploadMarkFile, void, (_DataSetVerInfo_, std::string));
EXPECT_SIGNATURE(BatchDeleteFileByMarkFile, void, (_DataSetVerInfo_, std::string));
// Uses QString where nearby methods use std::string. The two do not convert implicitly, so
// changing one to the other would also break the forwarders that pass these arguments on.
EXPECT_SIGNATURE(ExportDataSetMark, bool, (_DataSetVerInfo_, QString, QString &));
// The mark type comes before the int here, while StopSmartMark has the int first and the mark type
// second. The method has no int reference either, so no number comes back through its parameters.
EXPECT_SIGNATURE(StartSmartMark, bool, (SmartMarkType, int, _DataSetVerInfo_ &, _DataSetTagInfo_ &, std::string &));
EXPECT_SIGNATURE(QuerySmartMarkProcess, bool, (int, _SmartMarkProcess_ &, std::string &));
EXPECT_SIGNATURE(StopSmartMark, bool, (int, SmartMarkType, StopActiveLearnType, std::string &));
EXPECT_SIGNATURE(startDataSetQualityAnalysis, bool, (int, std::string &));
EXPECT_SIGNATURE(queryQualityAnalysis, bool, (int, _DataSetQualityAnalysis_ &, std::string &));
EXPECT_SIGNATURE(GetPicMarkInfoAPI, bool, (_DownloadPicInfo_ &, DATASET_TYPE, DATASET_BIRD_TYPE));
EXPECT_SIGNATURE(GetPicMarkInfoExAPI, bool, (_DownloadPicInfo_ &));
EXPECT_SIGNATURE(GetOCRPicMarkInfoAPI, bool, (_DownloadPicInfo_ &));
EXPECT_SIGNATURE(GetMultiClassifyMarkInfoAPI, bool, (_DownloadPicInfo_ &));
EXPECT_SIGNATURE(DownloadSinglePicture, bool, (_DownloadPicInfo_ &, QString &));
// This line and the two after it pin methods that appear neither in callEveryForwardedMethod nor
// in kForwardedMethods. That is why there are 128 assertions but 125 forwarded names: do not raise
// the expected count to match the assertions.
EXPECT_SIGNATURE(Init, void, ());
EXPECT_SIGNATURE(Finit, void, ());
EXPECT_SIGNATURE(startModelCheck, bool, (_ModelVerInfo_ &, MODEL_STATE &, std::string &));

#undef EXPECT_SIGNATURE

// Calls each forwarded method the way a forwarder does: lvalues for the
// reference parameters, plain values for the others. Compiled, never run:
// some of these calls start platform work.
[[maybe_unused]] void callEveryForwardedMethod(TalveroCore &core)
{
    { QString a0{}; QString a1{}; core.getPicVideoFliter(a0, a1); }
    { core.loginTest(); }
    { core.UpdateModelDstasetInfo(); }
    { MODEL_TYPE a0{}; core.updateModelList(a0); }
    { int a0{}; core.updateSingleModel(a0); }
    { std::vector<_ModelInfo_> a0{}; core.GetAllModelList(a0); }
    { MODEL_TYPE a0{}; std::vector<_ModelInfo_> a1{}; core.getModelList(a0, a1); }
    { DATASET_TYPE a0{}; DATASET_BIRD_TYPE a1{}; std::vector<_DataSetVerInfo_> a2{}; _DataSetNature_ a3{}; core.getDataSetList(a0, a1, a2, a3); }
    { int a0{}; _DataSetVerInfo_ a1{}; core.getDataSetByID(a0, a1); }
    { int a0{}; _ModelInfo_ a1{}; core.getModelByID(a0, a1); }
    { int a0{}; int a1{}; _ModelVerInfo_ a2{}; core.getModelVerByID(a0, a1, a2); }
    { MODEL_TYPE a0{}; std::vector<_ModelVerInfo_> a1{}; core.getModelVerSortByCreateTime(a0, a1); }
    { _ClientConfigPrama_ a0{}; core.getClientConfig(a0); }
    { _ClientConfigPrama_ a0{}; core.setClientConfig(a0); }
    { std::string a0{}; core.IsExistTaskRunning(a0); }
    { core.changeAccountAndExitClient(); }
    { std::string a0{}; core.IsShowPopup(a0); }
    { std::string a0{}; bool a1{}; core.SetPopupShowStatus(a0, a1); }
    { QMap<QString, QString> a0{}; core.ReadShortCutSet(a0); }
    { QMap<QString, QString> a0{}; core.ReadVideoShortCutSet(a0); }
    { _LoginParam_ a0{}; _LoginInfo_ a1{}; core.loginAIPlateForm(a0, a1); }
    { std::string a0{}; bool a1{}; QByteArray a2{}; core.getCAPTCHA(a0, a1, a2); }
    { std::string a0{}; std::string a1{}; core.getLastLoginInfo(a0, a1); }
    { std::string a0{}; core.judgePwdCorrect(a0); }
    { _ClientVerInfo_ a0{}; core.DecidePlatformVersion(a0); }
    { std::string a0{}; core.GetCurClientVersion(a0); }
    { core.getUpdateToolPath(); }
    { std::string a0{}; MODEL_TYPE a1{}; std::string a2{}; std::string a3{}; bool a4{}; int a5{}; std::string a6{}; core.CreatModel(a0, a1, a2, a3, a4, a5, a6); }
    { int a0{}; std::string a1{}; core.DelModel(a0, a1); }
    { int a0{}; int a1{}; std::string a2{}; core.DelModelVer(a0, a1, a2); }
    { int a0{}; std::string a1{}; std::string a2{}; std::string a3{}; std::string a4{}; core.ModifyModel(a0, a1, a2, a3, a4); }
    { _ModelVerInfo_ a0{}; std::string a1{}; std::string a2{}; core.DownloadModel(a0, a1, a2); }
    { core.CancelDownloadModel(); }
    { std::string a0{}; DATASET_TYPE a1{}; DATASET_BIRD_TYPE a2{}; _DataSetNature_ a3{}; _DataSetVerInfo_ a4{}; int a5{}; std::string a6{}; core.CreateDataSet(a0, a1, a2, a3, a4, a5, a6); }
    { int a0{}; std::string a1{}; core.DeleteDataSet(a0, a1); }
    { int a0{}; std::string a1{}; std::string a2{}; core.ModifyDataSet(a0, a1, a2); }
    { int a0{}; std::string a1{}; std::string a2{}; core.judgeLabelNameLegal(a0, a1, a2); }
    { int a0{}; std::string a1{}; std::string a2{}; std::string a3{}; core.CreateCheckLabel(a0, a1, a2, a3); }
    { int a0{}; std::string a1{}; std::string a2{}; std::string a3{}; core.ModifyCheckLabel(a0, a1, a2, a3); }
    { int a0{}; std::string a1{}; std::string a2{}; core.DeleteCheckLabel(a0, a1, a2); }
    { int a0{}; std::string a1{}; std::string a2{}; std::string a3{}; core.CreateClassifyTag(a0, a1, a2, a3); }
    { int a0{}; std::string a1{}; std::string a2{}; std::string a3{}; core.ModifyClassifyTag(a0, a1, a2, a3); }
    { int a0{}; std::string a1{}; std::string a2{}; core.DeleteClassifyTag(a0, a1, a2); }
    { int a0{}; int a1{}; std::string a2{}; std::string a3{}; std::string a4{}; std::string a5{}; core.CreateBlendTag(a0, a1, a2, a3, a4, a5); }
    { int a0{}; int a1{}; std::string a2{}; std::string a3{}; std::string a4{}; std::string a5{}; core.ModifyBlendTag(a0, a1, a2, a3, a4, a5); }
    { int a0{}; int a1{}; std::string a2{}; std::string a3{}; std::string a4{}; core.DeleteBlendTag(a0, a1, a2, a3, a4); }
    { int a0{}; int a1{}; std::string a2{}; std::string a3{}; std::string a4{}; std::string a5{}; std::string a6{}; core.CreateBlendItem(a0, a1, a2, a3, a4, a5, a6); }
    { int a0{}; int a1{}; std::string a2{}; std::string a3{}; std::string a4{}; std::string a5{}; std::string a6{}; core.ModifyBlendItem(a0, a1, a2, a3, a4, a5, a6); }
    { int a0{}; int a1{}; std::string a2{}; std::string a3{}; std::string a4{}; std::string a5{}; core.DeleteBlendItem(a0, a1, a2, a3, a4, a5); }
    { int a0{}; std::string a1{}; int a2{}; std::string a3{}; core.DeleteDataSetFile(a0, a1, a2, a3); }
    { _DownloadPicParam_ a0{}; int a1{}; core.startDownloadPic(a0, a1); }
    { _DownloadPicParam_ a0{}; int a1{}; core.downloadAssignedPositionPic(a0, a1); }
    { core.stopDownloadPic(); }
    { std::vector<_ApplyTypeValue_> a0{}; _ModelInfo_ a1{}; _DataSetVerInfo_ a2{}; std::vector<_BasicTag_> a3{}; int a4{}; std::string a5{}; bool a6{}; bool a7{}; core.TrainSingleLabelModel(a0, a1, a2, a3, a4, a5, a6, a7); }
    { std::vector<_ApplyTypeValue_> a0{}; _ModelInfo_ a1{}; _DataSetVerInfo_ a2{}; std::vector<_ClassifyOfBlendTag_> a3{}; int a4{}; std::string a5{}; bool a6{}; core.TrainTwoLabelModel(a0, a1, a2, a3, a4, a5, a6); }
    { std::vector<_ApplyTypeValue_> a0{}; _ModelInfo_ a1{}; _DataSetVerInfo_ a2{}; std::vector<_BlendOfBlendTag_> a3{}; int a4{}; std::string a5{}; bool a6{}; core.TrainThreeLabelModel(a0, a1, a2, a3, a4, a5, a6); }
    { std::vector<_ApplyTypeValue_> a0{}; _ModelInfo_ a1{}; _DataSetVerInfo_ a2{}; int a3{}; std::string a4{}; core.TrainOCRModel(a0, a1, a2, a3, a4); }
    { int a0{}; int a1{}; std::string a2{}; core.StopTrainModel(a0, a1, a2); }
    { std::vector<_ModelVerInfo_> a0{}; core.GetTrainRecord(a0); }
    { _ModelVerInfo_ a0{}; std::vector<std::string> a1{}; core.setModelCheckList(a0, a1); }
    { std::vector<std::string> a0{}; _ModelVerInfo_ a1{}; core.uploadCheckVideo(a0, a1); }
    { std::vector<std::string> a0{}; core.addModelCheckList(a0); }
    { std::vector<_ContrastCheckPicture_> a0{}; _ModelVerInfo_ a1{}; core.setContrastCheckList(a0, a1); }
    { std::vector<_ContrastCheckPicture_> a0{}; core.addContrastCheckList(a0); }
    { int a0{}; core.clearCheckTask(a0); }
    { int a0{}; _ModelVerInfo_ a1{}; core.setCheckSetID(a0, a1); }
    { core.cancelModelCheck(); }
    { _ModelVerInfo_ a0{}; bool a1{}; ASSIGN_RESOURCE_RESULT a2{}; std::string a3{}; core.IssueModel(a0, a1, a2, a3); }
    { _ModelVerInfo_ a0{}; std::string a1{}; core.CancelResource(a0, a1); }
    { _ModelVerInfo_ a0{}; std::string a1{}; std::string a2{}; core.SingleModelWarrant(a0, a1, a2); }
    { _ModelVerInfo_ a0{}; std::string a1{}; std::vector<std::string> a2{}; core.MultiModelWarrant(a0, a1, a2); }
    { _DataSetTagInfo_ a0{}; MARKTYPE a1{}; std::string a2{}; core.configTag(a0, a1, a2); }
    { core.openMarquell(); }
    { core.IsMarquellRunning(); }
    { _DataSetVerInfo_ a0{}; std::string a1{}; std::string a2{}; core.uploadMaterialPic(a0, a1, a2); }
    { std::string a0{}; DATASET_TYPE a1{}; DATASET_BIRD_TYPE a2{}; _DataSetNature_ a3{}; std::string a4{}; int a5{}; int a6{}; std::string a7{}; core.createDataSetTagWithUpload(a0, a1, a2, a3, a4, a5, a6, a7); }
    { _DataSetVerInfo_ a0{}; std::string a1{}; std::string a2{}; core.createTagWithUpload(a0, a1, a2); }
    { _DataSetVerInfo_ a0{}; std::string a1{}; std::string a2{}; IMAGE_TYPE a3{}; std::string a4{}; core.uploadTagUnderClassifyPic(a0, a1, a2, a3, a4); }
    { _DataSetVerInfo_ a0{}; std::string a1{}; std::string a2{}; core.uploadPictureMarkInfo(a0, a1, a2); }
    { _DataSetVerInfo_ a0{}; std::string a1{}; std::string a2{}; std::string a3{}; core.uploadContrastPictMark(a0, a1, a2, a3); }
    { int a0{}; std::string a1{}; std::string a2{}; core.uploadMarkExplainFile(a0, a1, a2); }
    { int a0{}; int a1{}; int a2{}; int a3{}; core.queryUploadPicProcess(a0, a1, a2, a3); }
    { int a0{}; std::vector<_UploadPicInfo_> a1{}; core.queryUploadFailedPic(a0, a1); }
    { int a0{}; std::string a1{}; core.reUploadFailedPic(a0, a1); }
    { _DataSetVerInfo_ a0{}; _DataSetTagInfo_ a1{}; bool a2{}; core.getDataSetTag(a0, a1, a2); }
    { _DataSetVerInfo_ a0{}; _DataSetTagInfo_ a1{}; bool a2{}; core.getBlendDataSetTag(a0, a1, a2); }
    { int a0{}; MARKTYPE a1{}; core.ModifyDateSetMarkTypeAPI(a0, a1); }
    { int a0{}; _DataSetPicInfo_ a1{}; core.GetDateSetPicInfoAPI(a0, a1); }
    { int a0{}; std::string a1{}; _DataSetPicInfo_ a2{}; core.GetContrastSencePicAPI(a0, a1, a2); }
    { _DataSetVerInfo_ a0{}; int a1{}; int a2{}; bool a3{}; std::vector<_BasicTag_> a4{}; ASSIGN_RESOURCE_RESULT a5{}; std::string a6{}; core.StartCheckAutoMarkAPI(a0, a1, a2, a3, a4, a5, a6); }
    { _DataSetVerInfo_ a0{}; int a1{}; int a2{}; bool a3{}; std::vector<_BlendOfBlendTag_> a4{}; ASSIGN_RESOURCE_RESULT a5{}; std::string a6{}; core.StartBlendAutoMarkAPI(a0, a1, a2, a3, a4, a5, a6); }
    { int a0{}; std::string a1{}; core.StopAutoMarkAPI(a0, a1); }
    { int a0{}; OptMarkResult a1{}; std::string a2{}; core.OptAutoMarkResultAPI(a0, a1, a2); }
    { int a0{}; std::vector<_BasicTag_> a1{}; std::string a2{}; core.GetCheckModelTagAPI(a0, a1, a2); }
    { int a0{}; std::vector<_BlendOfBlendTag_> a1{}; std::string a2{}; core.GetBlendModelTagAPI(a0, a1, a2); }
    { int a0{}; core.StartPushDataSetAutoMarkProcess(a0); }
    { core.ClosePushDataSetAutoMarkProcess(); }
    { int a0{}; DATASET_TYPE a1{}; _DownloadPicInfo_ a2{}; std::string a3{}; core.MarkDataSetPic(a0, a1, a2, a3); }
    { int a0{}; int a1{}; std::string a2{}; core.StartSemiAutoMarkAPI(a0, a1, a2); }
    { int a0{}; std::string a1{}; std::string a2{}; core.MarkVideoBehavior(a0, a1, a2); }
    { int a0{}; std::string a1{}; std::vector<_PicMarkInfo_> a2{}; std::string a3{}; core.MarkMultiClassify(a0, a1, a2, a3); }
    { _DataSetVerInfo_ a0{}; _VideoInfo_ a1{}; HWND a2{}; _PlayVideoLocation_ a3{}; core.playVideo(a0, a1, a2, a3); }
    { _DataSetVerInfo_ a0{}; _VideoInfo_ a1{}; _PlayVideoLocation_ a2{}; core.getVideoCapture(a0, a1, a2); }
    { bool a0{}; core.pausePlay(a0); }
    { _PlayVideoLocation_ a0{}; core.jumpFramePlay(a0); }
    { core.stopPlay(); }
    { int a0{}; _VideoInfo_ a1{}; std::map<int, _SingleFrameMark_> a2{}; std::string a3{}; core.GetVideoAllMark(a0, a1, a2, a3); }
    { int a0{}; std::string a1{}; int a2{}; _PlayVideoLocation_ a3{}; core.GetPlayVideoLocationAPI(a0, a1, a2, a3); }
    { _ModelVerInfo_ a0{}; ResourceType a1{}; std::string a2{}; bool a3{}; ASSIGN_RESOURCE_RESULT a4{}; std::string a5{}; core.AssignResource(a0, a1, a2, a3, a4, a5); }
    { _DataSetVerInfo_ a0{}; std::vector<_VideoInfo_> a1{}; core.GetDatasetVideoID(a0, a1); }
    { _ModelVerInfo_ a0{}; _VideoModelEvaluateResult_ a1{}; std::string a2{}; core.EvaluateVideoModelAPI(a0, a1, a2); }
    { int a0{}; std::string a1{}; std::string a2{}; std::string a3{}; std::string a4{}; core.MarkContrastPic(a0, a1, a2, a3, a4); }
    { _DataSetVerInfo_ a0{}; std::string a1{}; core.BatchUploadMarkFile(a0, a1); }
    { _DataSetVerInfo_ a0{}; std::string a1{}; core.BatchDeleteFileByMarkFile(a0, a1); }
    { _DataSetVerInfo_ a0{}; QString a1{}; QString a2{}; core.ExportDataSetMark(a0, a1, a2); }
    { SmartMarkType a0{}; int a1{}; _DataSetVerInfo_ a2{}; _DataSetTagInfo_ a3{}; std::string a4{}; core.StartSmartMark(a0, a1, a2, a3, a4); }
    { int a0{}; _SmartMarkProcess_ a1{}; std::string a2{}; core.QuerySmartMarkProcess(a0, a1, a2); }
    { int a0{}; SmartMarkType a1{}; StopActiveLearnType a2{}; std::string a3{}; core.StopSmartMark(a0, a1, a2, a3); }
    { int a0{}; std::string a1{}; core.startDataSetQualityAnalysis(a0, a1); }
    { int a0{}; _DataSetQualityAnalysis_ a1{}; std::string a2{}; core.queryQualityAnalysis(a0, a1, a2); }
    { _DownloadPicInfo_ a0{}; DATASET_TYPE a1{}; DATASET_BIRD_TYPE a2{}; core.GetPicMarkInfoAPI(a0, a1, a2); }
    { _DownloadPicInfo_ a0{}; core.GetPicMarkInfoExAPI(a0); }
    { _DownloadPicInfo_ a0{}; core.GetOCRPicMarkInfoAPI(a0); }
    { _DownloadPicInfo_ a0{}; core.GetMultiClassifyMarkInfoAPI(a0); }
    { _DownloadPicInfo_ a0{}; QString a1{}; core.DownloadSinglePicture(a0, a1); }
}

// Kept by hand, in the same order as the assertions and the sample calls. The entries are plain
// strings, so the compiler does not tie them to the class and a misspelled one still builds. A new
// forwarded method needs four edits: an assertion, a sample call, a name here and a higher count
// in the test.
const char *const kForwardedMethods[] = {
    "getPicVideoFliter",
    "loginTest",
    "UpdateModelDstasetInfo",
    "updateModelList",
    "updateSingleModel",
    "GetAllModelList",
    "getModelList",
    "getDataSetList",
    "getDataSetByID",
    "getModelByID",
    "getModelVerByID",
    "getModelVerSortByCreateTime",
    "getClientConfig",
    "setClientConfig",
    "IsExistTaskRunning",
    "changeAccountAndExitClient",
    "IsShowPopup",
    "SetPopupShowStatus",
    "ReadShortCutSet",
    "ReadVideoShortCutSet",
    "loginAIPlateForm",
    "getCAPTCHA",
    "getLastLoginInfo",
    "judgePwdCorrect",
    "DecidePlatformVersion",
    "GetCurClientVersion",
    "getUpdateToolPath",
    "CreatModel",
    "DelModel",
    "DelModelVer",
    "ModifyModel",
    "DownloadModel",
    "CancelDownloadModel",
    "CreateDataSet",
    "DeleteDataSet",
    "ModifyDataSet",
    "judgeLabelNameLegal",
    "CreateCheckLabel",
    "ModifyCheckLabel",
    "DeleteCheckLabel",
    "CreateClassifyTag",
    "ModifyClassifyTag",
    "DeleteClassifyTag",
    "CreateBlendTag",
    "ModifyBlendTag",
    "DeleteBlendTag",
    "CreateBlendItem",
    "ModifyBlendItem",
    "DeleteBlendItem",
    "DeleteDataSetFile",
    "startDownloadPic",
    "downloadAssignedPositionPic",
    "stopDownloadPic",
    "TrainSingleLabelModel",
    "TrainTwoLabelModel",
    "TrainThreeLabelModel",
    "TrainOCRModel",
    "StopTrainModel",
    "GetTrainRecord",
    "setModelCheckList",
    "uploadCheckVideo",
    "addModelCheckList",
    "setContrastCheckList",
    "addContrastCheckList",
    "clearCheckTask",
    "setCheckSetID",
    "cancelModelCheck",
    "IssueModel",
    "CancelResource",
    "SingleModelWarrant",
    "MultiModelWarrant",
    "configTag",
    "openMarquell",
    "IsMarquellRunning",
    "uploadMaterialPic",
    "createDataSetTagWithUpload",
    "createTagWithUpload",
    "uploadTagUnderClassifyPic",
    "uploadPictureMarkInfo",
    "uploadContrastPictMark",
    "uploadMarkExplainFile",
    "queryUploadPicProcess",
    "queryUploadFailedPic",
    "reUploadFailedPic",
    "getDataSetTag",
    "getBlendDataSetTag",
    "ModifyDateSetMarkTypeAPI",
    "GetDateSetPicInfoAPI",
    "GetContrastSencePicAPI",
    "StartCheckAutoMarkAPI",
    "StartBlendAutoMarkAPI",
    "StopAutoMarkAPI",
    "OptAutoMarkResultAPI",
    "GetCheckModelTagAPI",
    "GetBlendModelTagAPI",
    "StartPushDataSetAutoMarkProcess",
    "ClosePushDataSetAutoMarkProcess",
    "MarkDataSetPic",
    "StartSemiAutoMarkAPI",
    "MarkVideoBehavior",
    "MarkMultiClassify",
    "playVideo",
    "getVideoCapture",
    "pausePlay",
    "jumpFramePlay",
    "stopPlay",
    "GetVideoAllMark",
    "GetPlayVideoLocationAPI",
    "AssignResource",
    "GetDatasetVideoID",
    "EvaluateVideoModelAPI",
    "MarkContrastPic",
    "BatchUploadMarkFile",
    "BatchDeleteFileByMarkFile",
    "ExportDataSetMark",
    "StartSmartMark",
    "QuerySmartMarkProcess",
    "StopSmartMark",
    "startDataSetQualityAnalysis",
    "queryQualityAnalysis",
    "GetPicMarkInfoAPI",
    "GetPicMarkInfoExAPI",
    "GetOCRPicMarkInfoAPI",
    "GetMultiClassifyMarkInfoAPI",
    "DownloadSinglePicture",
};

}  // namespace

// By the time this test can run, the assertions and sample calls have already passed, since the
// file would not have compiled otherwise. What is left for run time is the size of the name list.
TEST(FacadeInterface, ForwardsAllMethodsOfTheClientGateway)
{
    // Dividing the size of the array by the size of one pointer gives the number of names: with
    // 8-byte pointers, 1000 / 8 = 125. Adding a name without changing the number gives 126 and
    // fails. A name replaced by a duplicate of another keeps the count at 125 and passes.
    EXPECT_EQ(sizeof(kForwardedMethods) / sizeof(kForwardedMethods[0]), 125u);
    // Takes the address without calling the function, so no platform work starts. The address of a
    // function is never null, so the comparison itself holds whenever the file builds. The
    // reference still has a use: it makes the otherwise unreferenced function part of the program,
    // so the methods it calls need definitions at link time and not just declarations.
    EXPECT_NE(&callEveryForwardedMethod, nullptr);
}
