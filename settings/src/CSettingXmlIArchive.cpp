#include "CSettingXmlIArchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_xml_grammar.hpp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/impl/xml_iarchive_impl.ipp>
#include <boost/archive/xml_archive_exception.hpp>

#include <cstring>

// The library's templates, made for this archive.
template class boost::archive::basic_xml_iarchive<CSettingXmlIArchive>;
template class boost::archive::xml_iarchive_impl<CSettingXmlIArchive>;
template class boost::archive::detail::archive_serializer_map<CSettingXmlIArchive>;

// The archive is made without a header so that its destructor, which only
// reads the archive's closing tag when there is a header, never touches the
// stream; the header is read and checked here all the same.
CSettingXmlIArchive::CSettingXmlIArchive(std::istream &stream) : Base(stream, boost::archive::no_header)
{
    init(); // reads and checks the archive header
}

void CSettingXmlIArchive::load_start(const char *name)
{
    if (name == nullptr)
        return;
    Base::load_start(name);
    ++m_depth;
}

void CSettingXmlIArchive::load_end(const char *name)
{
    if (name == nullptr)
        return;
    if (!gimpl->parse_end_tag(get_is()))
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
    // The root's end tag is not compared.
    if (--m_depth == 0)
        return;
    if (gimpl->rv.object_name != name)
        boost::serialization::throw_exception(boost::archive::xml_archive_exception(
            boost::archive::xml_archive_exception::xml_archive_tag_mismatch, name));
}
