#pragma once

#include <boost/archive/xml_iarchive.hpp>

#include <istream>

// The serialization library's XML input archive with two changes. The check
// that an end tag carries the expected element name compares the two names
// safely: the library's own check reads past the end of the expected name
// when the file's tag is longer, which a damaged settings file can trigger.
// And nothing is read when the archive is destroyed: the library's archive
// reads the archive's closing tag in its destructor, and a stream that ends
// before it makes that destructor throw, which ends the process whatever the
// caller catches. Nothing after the root element's end tag is needed here.
// Everything else, the header check and the rule that the root's tag is not
// compared included, is the library's.
class CSettingXmlIArchive : public boost::archive::xml_iarchive_impl<CSettingXmlIArchive>
{
    using Base = boost::archive::xml_iarchive_impl<CSettingXmlIArchive>;
    friend class boost::archive::detail::interface_iarchive<CSettingXmlIArchive>;
    friend class boost::archive::basic_xml_iarchive<CSettingXmlIArchive>;
    friend class boost::archive::load_access;

public:
    explicit CSettingXmlIArchive(std::istream &stream);
    ~CSettingXmlIArchive() override = default;

protected:
    void load_start(const char *name);
    void load_end(const char *name);

private:
    unsigned int m_depth = 0;
};
