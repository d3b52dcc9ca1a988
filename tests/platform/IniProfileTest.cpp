/*
 * Checks reading and writing of INI files through CIniProfile against real files in a temporary
 * folder. Each test gets its own folder; it prepares the file as raw bytes, calls the class and
 * then compares the value returned or the file's exact content. Reading is covered by a table of
 * small files, while the other tests cover defaults, permissions, untouched lines, length and
 * number parsing.
 */
#include "CIniProfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

namespace {

class IniProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    std::string path(const char* name = "profile.ini") const
    {
        return m_folder.path().toStdString() + "/" + name;
    }
    // Binary mode keeps line ends exactly as given. The temporary stream closes at the end of the
    // statement, so the content is on disk before the next call reads it.
    void write(const std::string& content) const { std::ofstream(path(), std::ios::binary) << content; }
    std::string content() const
    {
        std::ifstream in(path(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    QTemporaryDir m_folder;
};

struct ReadRow
{
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
};

// GoogleTest calls this to describe a row, in place of dumping the struct's bytes, which are only
// pointers.
void PrintTo(const ReadRow& row, std::ostream* out)
{
    *out << "key " << row.key << " expects " << std::string(row.expected).size() << " bytes";
}

class IniReadTest : public IniProfileTest, public ::testing::WithParamInterface<ReadRow>
{
};

TEST_P(IniReadTest, ReadsLikeTheProfileFunctions)
{
    write(GetParam().file);
    // The default "dflt" tells a missing key from an empty one: "k=" must give an empty string,
    // not the default.
    EXPECT_EQ(GetParam().expected, CIniProfile::readString(path(), GetParam().section, GetParam().key, "dflt"));
}

// The rows fix these rules: names match without regard to case, blanks around a value and its
// enclosing quotes go, the first "=" splits the line, and the first of two equal sections wins.
INSTANTIATE_TEST_SUITE_P(
    Rows, IniReadTest,
    ::testing::Values(ReadRow{"[CLIENTCONFIG]\nPlatAddr=http://h:1\n", "CLIENTCONFIG", "PlatAddr", "http://h:1"},
                      ReadRow{"[clientconfig]\r\nplataddr = spaced value \r\n", "CLIENTCONFIG", "PlatAddr",
                              "spaced value"},
                      ReadRow{"[S]\nk=\"quoted text\"\n", "S", "k", "quoted text"},
                      ReadRow{"[S]\nk=a=b\n", "S", "k", "a=b"},
                      ReadRow{"[S]\n;k=commented\n", "S", "k", "dflt"},
                      ReadRow{"[S]\nk=\n", "S", "k", ""},
                      ReadRow{"[A]\nk=a\n[S]\nk=s\n", "S", "k", "s"},
                      ReadRow{"[S]\nk=first\n[S]\nk=second\n", "S", "k", "first"},
                      ReadRow{"[S]\nother=1\n", "S", "k", "dflt"},
                      ReadRow{"k=no section\n", "S", "k", "dflt"},
                      ReadRow{"[S]\nk=中文值\n", "S", "k", "中文值"}));

TEST_F(IniProfileTest, MissingFileGivesDefaultsAndWriteCreatesOnlyTheFile)
{
    EXPECT_EQ("", CIniProfile::readString(path(), "S", "k"));
    EXPECT_EQ("d", CIniProfile::readString(path(), "S", "k", "d"));
    EXPECT_EQ(7, CIniProfile::readInt(path(), "S", "k", 7));
    // The parent folder is missing, so the write must fail, and the stat below confirms that it
    // was not created on the way.
    EXPECT_FALSE(CIniProfile::writeString(path("missing/folder.ini"), "S", "k", "v"));
    struct stat info;
    EXPECT_NE(0, ::stat(path("missing").c_str(), &info));

    ASSERT_TRUE(CIniProfile::writeString(path(), "S", "k", "v"));
    EXPECT_EQ("[S]\nk=v\n", content());
    ASSERT_EQ(0, ::stat(path().c_str(), &info));
    // A newly created file is readable and writable by its owner alone.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

TEST_F(IniProfileTest, WritesKeepForeignLinesByteForByte)
{
    write("; made by hand\r\n[Other]\r\nx = 1\r\n\r\n[S]\r\nRememberPwd=0\r\nfoo=bar ; note\r\n\r\n[Tail]\r\ny=2");
    ::chmod(path().c_str(), 0640);
    // The lower-case names find [S] and RememberPwd, and the line is rewritten with the caller's
    // spelling of the key.
    ASSERT_TRUE(CIniProfile::writeString(path(), "s", "rememberpwd", "1"));
    // A new key goes behind the section's last entry and before the blank line that precedes
    // [Tail].
    ASSERT_TRUE(CIniProfile::writeString(path(), "S", "Password", "abc"));
    // The last line, "y=2", has no line end, so one is added before the new section. Added lines
    // use the file's own "\r\n".
    ASSERT_TRUE(CIniProfile::writeString(path(), "New", "k", "v"));
    EXPECT_EQ("; made by hand\r\n[Other]\r\nx = 1\r\n\r\n[S]\r\nrememberpwd=1\r\nfoo=bar ; note\r\nPassword=abc\r\n\r\n"
              "[Tail]\r\ny=2\r\n[New]\r\nk=v\r\n",
              content());
    struct stat info;
    ASSERT_EQ(0, ::stat(path().c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 0777u);  // an existing file keeps its permissions
}

TEST_F(IniProfileTest, LongValuesAreCutTo511Bytes)
{
    const std::string value(600, 'v');
    ASSERT_TRUE(CIniProfile::writeString(path(), "S", "k", value));
    // Only the value read back is compared, so the test holds whether the cut from 600 to 511
    // bytes happens on writing or on reading.
    EXPECT_EQ(value.substr(0, 511), CIniProfile::readString(path(), "S", "k"));
}

TEST_F(IniProfileTest, IntegersReadLikeAtoi)
{
    write("[S]\na=12\nb=\nc=text\nd=-3x\n");
    EXPECT_EQ(12, CIniProfile::readInt(path(), "S", "a"));
    // The default 5 applies only to a missing key. An empty or non-numeric value is present and
    // reads as 0, and "-3x" gives -3 because parsing stops at the first non-digit.
    EXPECT_EQ(0, CIniProfile::readInt(path(), "S", "b", 5));
    EXPECT_EQ(0, CIniProfile::readInt(path(), "S", "c", 5));
    EXPECT_EQ(-3, CIniProfile::readInt(path(), "S", "d"));
    EXPECT_EQ(5, CIniProfile::readInt(path(), "S", "missing", 5));
}

} // namespace
