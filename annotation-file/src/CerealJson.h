#pragma once

// The JSON layer of the library, included first by every file that touches
// rapidjson so that all of them see the same settings: assertions of the
// JSON reader throw (and so become read failures), NaN and infinities are
// read and written, and the parser works without recursion, so deeply
// nested input cannot exhaust the stack.
//
// Numbers are parsed on rapidjson's normal path: its full-precision path
// (in the rapidjson 1.1 this system has) does undefined bit operations on a
// zero significand such as "0e88". The only fractional members are
// single-precision, so every value that fits them reads the same either way.

#define RAPIDJSON_PARSE_DEFAULT_FLAGS kParseNanAndInfFlag | kParseIterativeFlag

#include <stdexcept>

namespace Brannock {
// A failed assertion of the JSON reader, with the same text that cereal
// gives its own (which it defines only when no definition precedes it).
struct CJsonAssertion : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
} // namespace Brannock

#define RAPIDJSON_ASSERT_THROWS
#define RAPIDJSON_ASSERT(x)                                                                                  \
    if (!(x)) {                                                                                              \
        throw ::Brannock::CJsonAssertion("rapidjson internal assertion failure: " #x);                       \
    }

#include <rapidjson/istreamwrapper.h>

#include <istream>
#include <streambuf>

namespace rapidjson {

// The JSON archive reads through rapidjson's wrapper of std::istream, whose
// generic form calls peek() and get() for every character. This form reads
// the stream's buffer directly, which makes parsing several times faster;
// it behaves the same: a byte of value 0 or the end of the stream ends the
// input. It is seen by every file of this library that parses JSON.
template <>
class BasicIStreamWrapper<std::istream>
{
public:
    typedef char Ch;

    explicit BasicIStreamWrapper(std::istream &stream) : m_buffer(stream.rdbuf()) {}

    Ch Peek() const
    {
        const int c = m_buffer ? m_buffer->sgetc() : std::char_traits<char>::eof();
        return c == std::char_traits<char>::eof() ? '\0' : static_cast<Ch>(c);
    }
    Ch Take()
    {
        const int c = m_buffer ? m_buffer->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof())
            return '\0';
        ++m_count;
        return static_cast<Ch>(c);
    }
    size_t Tell() const { return m_count; }

    // Reading only.
    Ch *PutBegin() { RAPIDJSON_ASSERT(false); return 0; }
    void Put(Ch) { RAPIDJSON_ASSERT(false); }
    void Flush() { RAPIDJSON_ASSERT(false); }
    size_t PutEnd(Ch *) { RAPIDJSON_ASSERT(false); return 0; }
    const Ch *Peek4() const { return 0; }

private:
    std::streambuf *m_buffer;
    size_t m_count = 0;
};

} // namespace rapidjson

#include <cereal/archives/json.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
