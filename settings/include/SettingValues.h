#pragma once

// The annotation tool's settings tree. Both the settings library and the tool
// compile these records; the library moves whole trees to and from the XML
// archive through the serialize operations below.
//
// Member names are the archive's element names, and the class versions
// decide which members an older file holds: a member whose condition fails is
// neither written nor read, so it keeps whatever it held before the read.

#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <map>
#include <string>

class clsCalibOptionValues
{
public:
    int TargetInherited = 0;
    int ShowPointIndex = 0;
    int CrossMode = 1;
    int CrossScaleNum = 1;
    int CrossScaleUnit = 24;
    int FramesNumIndex = 0;
    int ThumbnailNumIndex = 0;
    std::uint8_t Transparent = 0;
    int PropertyInherited = 0;
    std::map<int, int> MapPointNum;
    int SearchRadius = 100;
    int SaveTime = 10;
    int SaveEmptyFrame = 0;
    int RotateMode = 0;
    int SideMode = 0;
    int IDMode = 0;

    template <class Archive>
    void serialize(Archive &ar, const unsigned int version)
    {
        using boost::serialization::make_nvp;
        if (version > 17) {
            ar &BOOST_SERIALIZATION_NVP(TargetInherited);
        } else {
            // Older files kept separate picture and video inheritance
            // switches; they are read and dropped, and written as 0.
            int PicInherited = 0;
            int VideoInherited = 0;
            ar &BOOST_SERIALIZATION_NVP(PicInherited);
            ar &BOOST_SERIALIZATION_NVP(VideoInherited);
        }
        ar &BOOST_SERIALIZATION_NVP(ShowPointIndex);
        ar &BOOST_SERIALIZATION_NVP(CrossMode);
        ar &BOOST_SERIALIZATION_NVP(CrossScaleNum);
        ar &BOOST_SERIALIZATION_NVP(CrossScaleUnit);
        ar &BOOST_SERIALIZATION_NVP(FramesNumIndex);
        ar &BOOST_SERIALIZATION_NVP(ThumbnailNumIndex);
        ar &BOOST_SERIALIZATION_NVP(Transparent);
        ar &BOOST_SERIALIZATION_NVP(PropertyInherited);
        ar &BOOST_SERIALIZATION_NVP(MapPointNum);
        ar &BOOST_SERIALIZATION_NVP(SearchRadius);
        ar &BOOST_SERIALIZATION_NVP(SaveTime);
        ar &BOOST_SERIALIZATION_NVP(SaveEmptyFrame);
        ar &BOOST_SERIALIZATION_NVP(RotateMode);
        ar &BOOST_SERIALIZATION_NVP(SideMode);
        if (version >= 20)
            ar &BOOST_SERIALIZATION_NVP(IDMode);
    }
};

// Hot keys: the decimal text of a key combination in Qt's key-code form (key
// code plus modifier flags); an empty text is no key. The texts are stored as
// they are and given no meaning here.
class clsHotKeyValues
{
public:
    std::string DelCalibRect = "67";
    std::string Rect = "81";
    std::string Poly = "87";
    std::string BrokenLine = "69";
    std::string Line = "65";
    std::string Set = "67108937";
    std::string ShowTarget = "67108943";
    std::string Export = "67108944";
    std::string Save = "67108947";
    std::string BackPlay = "67108915";
    std::string Slow = "67108917";
    std::string BackFrame = "67108913";
    std::string PlayOrPause = "72";
    std::string Stop = "6710893716";
    std::string AheadFrame = "67108914";
    std::string Fast = "67108918";
    std::string Copy = "67108931";
    std::string Paste = "67108950";
    std::string PrevStep = "67108919";
    std::string NextStep = "67108920";
    std::string Use = "67108921";
    std::string PrevFile = "83886099";
    std::string NextFile = "83886101";
    std::string KeyLock = "76";
    std::string PicRecoverSize = "82";
    std::string Loop = "90";
    std::string AdaptiveToWnd = "88";
    std::string Redo = "67108953";
    std::string Undo = "67108954";
    std::string MatchPoint = "84";
    std::string Submit = "70";
    std::string SubmitUseless = "16777264";
    std::string Maximization = "71";
    std::string Thumbnail = "73";
    std::string Skip = "83";
    std::string AddID;
    std::string LocationCurWnd;
    std::string ClearCurWnd;

    template <class Archive>
    void serialize(Archive &ar, const unsigned int version)
    {
        ar &BOOST_SERIALIZATION_NVP(DelCalibRect);
        ar &BOOST_SERIALIZATION_NVP(Rect);
        ar &BOOST_SERIALIZATION_NVP(Poly);
        ar &BOOST_SERIALIZATION_NVP(BrokenLine);
        ar &BOOST_SERIALIZATION_NVP(Line);
        ar &BOOST_SERIALIZATION_NVP(Set);
        ar &BOOST_SERIALIZATION_NVP(ShowTarget);
        ar &BOOST_SERIALIZATION_NVP(Export);
        ar &BOOST_SERIALIZATION_NVP(Save);
        ar &BOOST_SERIALIZATION_NVP(BackPlay);
        ar &BOOST_SERIALIZATION_NVP(Slow);
        ar &BOOST_SERIALIZATION_NVP(BackFrame);
        ar &BOOST_SERIALIZATION_NVP(PlayOrPause);
        ar &BOOST_SERIALIZATION_NVP(Stop);
        ar &BOOST_SERIALIZATION_NVP(AheadFrame);
        ar &BOOST_SERIALIZATION_NVP(Fast);
        ar &BOOST_SERIALIZATION_NVP(Copy);
        ar &BOOST_SERIALIZATION_NVP(Paste);
        ar &BOOST_SERIALIZATION_NVP(PrevStep);
        ar &BOOST_SERIALIZATION_NVP(NextStep);
        ar &BOOST_SERIALIZATION_NVP(Use);
        ar &BOOST_SERIALIZATION_NVP(PrevFile);
        ar &BOOST_SERIALIZATION_NVP(NextFile);
        ar &BOOST_SERIALIZATION_NVP(KeyLock);
        ar &BOOST_SERIALIZATION_NVP(PicRecoverSize);
        ar &BOOST_SERIALIZATION_NVP(Loop);
        ar &BOOST_SERIALIZATION_NVP(AdaptiveToWnd);
        ar &BOOST_SERIALIZATION_NVP(Redo);
        ar &BOOST_SERIALIZATION_NVP(Undo);
        ar &BOOST_SERIALIZATION_NVP(MatchPoint);
        ar &BOOST_SERIALIZATION_NVP(Submit);
        ar &BOOST_SERIALIZATION_NVP(SubmitUseless);
        ar &BOOST_SERIALIZATION_NVP(Maximization);
        ar &BOOST_SERIALIZATION_NVP(Thumbnail);
        ar &BOOST_SERIALIZATION_NVP(Skip);
        if (version >= 20)
            ar &BOOST_SERIALIZATION_NVP(AddID);
        if (version >= 22) {
            ar &BOOST_SERIALIZATION_NVP(LocationCurWnd);
            ar &BOOST_SERIALIZATION_NVP(ClearCurWnd);
        }
    }
};

class clsExtraSetValues
{
public:
    int ExtraSaveType = 0;
    int IsSaveDB = 0;
    int StartID = 0;

    template <class Archive>
    void serialize(Archive &ar, const unsigned int /*version*/)
    {
        ar &BOOST_SERIALIZATION_NVP(ExtraSaveType);
        ar &BOOST_SERIALIZATION_NVP(IsSaveDB);
        ar &BOOST_SERIALIZATION_NVP(StartID);
    }
};

// The settings tree's basic configuration. The annotation file library has a
// different record of the same name inside its own namespace.
class clsBasicConfig
{
public:
    int AlgorithmValue = 1;
    int EventValue = 1;
    int FrameStepLength = 10;
    int MinObjWidth = 10;
    int MinObjHeight = 10;

    template <class Archive>
    void serialize(Archive &ar, const unsigned int /*version*/)
    {
        ar &BOOST_SERIALIZATION_NVP(AlgorithmValue);
        ar &BOOST_SERIALIZATION_NVP(EventValue);
        ar &BOOST_SERIALIZATION_NVP(FrameStepLength);
        ar &BOOST_SERIALIZATION_NVP(MinObjWidth);
        ar &BOOST_SERIALIZATION_NVP(MinObjHeight);
    }
};

// Settings of one entity, keyed by the entity's name in mapEntityValues.
class clsEntityValues
{
public:
    std::string Name;
    std::uint32_t Color = 0; // alpha in the top byte, then red, green, blue
    int MinWidth = 10;
    int MinHeight = 10;

    template <class Archive>
    void serialize(Archive &ar, const unsigned int /*version*/)
    {
        ar &BOOST_SERIALIZATION_NVP(Name);
        ar &BOOST_SERIALIZATION_NVP(Color);
        ar &BOOST_SERIALIZATION_NVP(MinWidth);
        ar &BOOST_SERIALIZATION_NVP(MinHeight);
    }
};

class clsOtherConfig
{
public:
    int nSkinValue = 0;
    bool bInherited = true;
    bool bAllTargetConfirm = false;
    bool bInheritTargetInfo = false;
    bool bInheritTargetInfoPos = false;
    bool bShowLabelID = true;
    std::map<std::string, clsEntityValues> mapEntityValues;

    template <class Archive>
    void serialize(Archive &ar, const unsigned int version)
    {
        ar &BOOST_SERIALIZATION_NVP(nSkinValue);
        ar &BOOST_SERIALIZATION_NVP(bInherited);
        ar &BOOST_SERIALIZATION_NVP(bAllTargetConfirm);
        ar &BOOST_SERIALIZATION_NVP(bInheritTargetInfo);
        ar &BOOST_SERIALIZATION_NVP(bInheritTargetInfoPos);
        if (version > 20)
            ar &BOOST_SERIALIZATION_NVP(bShowLabelID);
        if (version >= 19) {
            ar &BOOST_SERIALIZATION_NVP(mapEntityValues);
        } else {
            // Older files kept bare colours per entity; they are read and
            // dropped, and written as an empty map.
            std::map<std::string, std::uint32_t> mapCailColor;
            ar &BOOST_SERIALIZATION_NVP(mapCailColor);
        }
    }
};

class clsAllGlobalConfig
{
public:
    // Qualified: code that also sees Brannock::clsBasicConfig through a
    // using-directive (a unity build of the tool's tests) must not mistake it.
    ::clsBasicConfig stBasicConfig;
    clsOtherConfig stOtherConfig;

    template <class Archive>
    void serialize(Archive &ar, const unsigned int /*version*/)
    {
        ar &BOOST_SERIALIZATION_NVP(stBasicConfig);
        ar &BOOST_SERIALIZATION_NVP(stOtherConfig);
    }
};

// Root of the settings tree.
class clsAllSettingValues
{
public:
    clsCalibOptionValues stCalibOpt;
    clsHotKeyValues stHotKey;
    clsExtraSetValues stExtraSetting;
    clsAllGlobalConfig stAllGlbConfig;

    template <class Archive>
    void serialize(Archive &ar, const unsigned int /*version*/)
    {
        ar &BOOST_SERIALIZATION_NVP(stCalibOpt);
        ar &BOOST_SERIALIZATION_NVP(stHotKey);
        ar &BOOST_SERIALIZATION_NVP(stExtraSetting);
        ar &BOOST_SERIALIZATION_NVP(stAllGlbConfig);
    }
};

BOOST_CLASS_VERSION(clsAllSettingValues, 22)
BOOST_CLASS_VERSION(clsCalibOptionValues, 22)
BOOST_CLASS_VERSION(clsHotKeyValues, 22)
BOOST_CLASS_VERSION(clsExtraSetValues, 22)
BOOST_CLASS_VERSION(clsAllGlobalConfig, 22)
BOOST_CLASS_VERSION(::clsBasicConfig, 22)
BOOST_CLASS_VERSION(clsOtherConfig, 22)
