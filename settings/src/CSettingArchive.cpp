#include "CSettingArchive.h"

#include "CSettingXmlIArchive.h"

#include <boost/archive/xml_oarchive.hpp>

#include <locale>
#include <sstream>

std::string CSettingArchive::save(const clsAllSettingValues &settings)
{
    std::ostringstream stream;
    // Plain decimal numbers whatever global locale the calling program set.
    stream.imbue(std::locale::classic());
    // The archive writes its closing tag when it is destroyed, so it lives
    // in its own scope and the text is taken afterwards.
    {
        boost::archive::xml_oarchive archive(stream);
        archive << boost::serialization::make_nvp("pSettingInfo", settings);
    }
    if (!stream)
        throw std::ios_base::failure("the settings archive could not be composed");
    std::string text = stream.str();
    // The serialization library ends its closing tag with an empty line; the
    // settings file ends with the closing tag's own line break.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0)
        text.pop_back();
    return text;
}

void CSettingArchive::load(const std::string &text, clsAllSettingValues &settings)
{
    // The archive reads nothing after the root element's end tag, so a file
    // cut off before that tag fails here instead of at the archive's end.
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    CSettingXmlIArchive archive(stream);
    archive >> boost::serialization::make_nvp("SettingInfo", settings);
}
