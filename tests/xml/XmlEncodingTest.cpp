/*
 * Feeds the XML loader, parser and saver bytes in many encodings and checks the code page they
 * settle on, the tree they give and the result when they fail. Tables drive most tests: a row's
 * bytes go to a file or straight to the parser, and the tree is compared as the text Dump writes.
 * Loading looks at marks and zero bytes before it trusts a declaration, while parsing 8-bit text
 * keeps a code page the document already has. Bytes that cannot be read whole leave the document
 * empty, whereas a file that cannot be opened leaves it as it was. Files are written to the
 * working folder, so tests use names of their own.
 */
#include "xml/XmlEncoding.h"

#include "../core/UnicodeFile.h"
#include "XmlTestSupport.h"
#include "xml/XmlDocument.h"
#include "xml/XmlLoader.h"
#include "xml/XmlResult.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using xmltest::Dump;
using xmltest::kDeclared;
using xmltest::Units;
using xmltest::W;

// Binary mode keeps line feeds and zero bytes as given. The stream closes on return, so the file
// is complete before a test loads it.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Wine converts no GB18030 (54936); the code asks the system all the same.
bool SystemLacks(std::int32_t codePage)
{
    std::u16string units;
    // A one-letter conversion serves as the probe. The two UTF-16 code pages are excluded first:
    // they are no 8-bit encodings and would fail it without being absent.
    return codePage != 1200 && codePage != 1201 &&
           !codepage::ToUtf16(static_cast<unsigned>(codePage), "a", 1, units);
}

// The code page is expected on failing rows too: the encoding found stays in the document although
// its tree is emptied.
struct LoadCase {
    const char* name;
    std::string bytes;
    bool loads;
    std::int32_t codePage;
    const char* tree;
};

class LoadTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTable, DetectsTheEncoding)
{
    const LoadCase& c = GetParam();
    if (SystemLacks(c.codePage))
        GTEST_SKIP() << "this system cannot convert code page " << c.codePage;
    std::string path = std::string("load-") + c.name + ".xml";
    WriteBytes(path, c.bytes);
    XmlDocument document;
    ASSERT_TRUE(document.New());
    // No row expects this element, so its absence shows that a load replaces the old tree and that
    // a failed one clears it.
    document.GetDocumentNode().AppendElement("old");
    EXPECT_EQ(document.LoadFile(path), c.loads);
    EXPECT_EQ(document.GetCodePage(), c.codePage);
    EXPECT_EQ(Dump(document.GetRecord()), c.tree);
}

// The evidence counts in order: a mark, the zero byte of unmarked UTF-16, the name in the
// declaration, and last 936. So the UTF-8 mark beats a declared gb2312, and unmarked UTF-16 that
// declares utf-8 still gives 1200. A name that is not known counts as UTF-8. Two bytes of the
// three-byte mark are no mark: EF BB is read as one character of code page 936. A name in an
// attribute of the root does not count.
INSTANTIATE_TEST_SUITE_P(
    Loading, LoadTable,
    ::testing::Values(
        LoadCase{"utf8Mark", "\xEF\xBB\xBF" + kDeclared + "\"gb2312\"?><r>\xE4\xB8\xAD</r>", true, 65001,
                 "?xml[version=1.0 encoding=gb2312] r(\"\xE4\xB8\xAD\")"},
        LoadCase{"utf16LeMark", "\xFF\xFE" + Utf16Bytes("<r>\xE4\xB8\xAD</r>", false), true, 1200,
                 "r(\"\xE4\xB8\xAD\")"},
        LoadCase{"utf16BeMark", "\xFE\xFF" + Utf16Bytes("<r>\xE4\xB8\xAD</r>", true), true, 1201,
                 "r(\"\xE4\xB8\xAD\")"},
        LoadCase{"gbkInCapitals", kDeclared + "\"GBK\"?><r>\xD6\xD0</r>", true, 936,
                 "?xml[version=1.0 encoding=GBK] r(\"\xE4\xB8\xAD\")"},
        LoadCase{"gb18030", kDeclared + "\"gb18030\"?><r>\xD6\xD0</r>", true, 54936,
                 "?xml[version=1.0 encoding=gb18030] r(\"\xE4\xB8\xAD\")"},
        LoadCase{"latin1", kDeclared + "\"ISO-8859-1\"?><r>\xE9</r>", true, 28591,
                 "?xml[version=1.0 encoding=ISO-8859-1] r(\"\xC3\xA9\")"},
        LoadCase{"numbered", kDeclared + "\"cp437\"?><r>\x82</r>", true, 437,
                 "?xml[version=1.0 encoding=cp437] r(\"\xC3\xA9\")"},
        LoadCase{"unknownNameIsUtf8", kDeclared + "\"x-unknown\"?><r>\xE4\xB8\xAD</r>", true, 65001,
                 "?xml[version=1.0 encoding=x-unknown] r(\"\xE4\xB8\xAD\")"},
        LoadCase{"noDeclaration", "<r>\xD6\xD0</r>", true, 936, "r(\"\xE4\xB8\xAD\")"},
        LoadCase{"apostrophesNameTheEncoding", "<?xml version='1.0' encoding='utf-8'?><r>\xE4\xB8\xAD</r>", true,
                 65001, "?xml[version=1.0 encoding=utf-8] r(\"\xE4\xB8\xAD\")"},
        LoadCase{"apostrophesOnlyInTheDeclaration", "<?xml version='1.0'?><r e='utf-8'>\xD6\xD0</r>", true, 936,
                 "?xml[version=1.0] r[e=utf-8](\"\xE4\xB8\xAD\")"},
        LoadCase{"nameOutsideTheDeclaration", "<?xml version=\"1.0\"?><r e=\"utf-8\">\xD6\xD0</r>", true, 936,
                 "?xml[version=1.0] r[e=utf-8](\"\xE4\xB8\xAD\")"},
        LoadCase{"twoBytesAreNoMark", "\xEF\xBB<r/>", true, 936, "\"\xE9\x94\x98\" r"},
        LoadCase{"utf16NamedOverEightBitFails", kDeclared + "\"utf-16\"?><r/>", false, 1200, ""},
        LoadCase{"parseErrorEmptiesTheDocument", "<r></x>", false, 936, ""},
        // UTF-16 without a mark: the zero byte beside the first "<" decides, not the declaration.
        LoadCase{"utf16LeUnmarked", Utf16Bytes("<r>\xE4\xB8\xAD</r>", false), true, 1200, "r(\"\xE4\xB8\xAD\")"},
        LoadCase{"utf16BeUnmarked", Utf16Bytes("<r>\xE4\xB8\xAD</r>", true), true, 1201, "r(\"\xE4\xB8\xAD\")"},
        LoadCase{"utf16UnmarkedDeclaringUtf8", Utf16Bytes((kDeclared + "\"utf-8\"?><r/>").c_str(), false), true, 1200,
                 "?xml[version=1.0 encoding=utf-8] r"},
        // Bytes that do not read whole in the encoding fail instead of loading less.
        LoadCase{"utf16OddByteFails", "\xFF\xFE" + Utf16Bytes("<r/>", false) + "x", false, 1200, ""},
        LoadCase{"utf16NulUnitFails", Utf16Bytes("<r>a", false) + std::string(2, '\0') + Utf16Bytes("b</r>", false),
                 false, 1200, ""},
        LoadCase{"zeroByteInEightBitFails", std::string("<r>a\0b</r>", 9), false, 936, ""},
        LoadCase{"invalidUtf8Fails", kDeclared + "\"utf-8\"?><r>\xE4\xB8</r>", false, 65001, ""},
        LoadCase{"overlongUtf8AfterMarkFails", "\xEF\xBB\xBF<r>\xC0\xAF</r>", false, 65001, ""},
        LoadCase{"invalidGbkFails", "<r>\x81</r>", false, 936, ""}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

struct LosslessCase {
    const char* name;
    std::string bytes;
    int result;
};

class LosslessLoadTable : public ::testing::TestWithParam<LosslessCase> {};

// A load either fails or holds everything the file holds: saved and loaded again, the
// document writes the same text, never less.
TEST_P(LosslessLoadTable, LoadsEverythingOrFails)
{
    const LosslessCase& c = GetParam();
    const std::string path = std::string("lossless-") + c.name + ".xml";
    WriteBytes(path, c.bytes);
    XmlDocument document;
    ASSERT_TRUE(document.New());
    // The free function is called for its result code, which tells the kinds of failure apart;
    // LoadFile answers just true or false.
    EXPECT_EQ(XmlLoadFile(document.GetRecord(), Units(path)), c.result);
    if (c.result != kXmlOk) {
        EXPECT_EQ(Dump(document.GetRecord()), "");
        return;
    }
    // This saves over the file just loaded, so a part lost on the way in would now be gone from
    // the file as well. The second document starts new and takes its tree and code page from the
    // saved bytes.
    ASSERT_TRUE(document.SaveFile(path, false));
    XmlDocument again;
    ASSERT_TRUE(again.New());
    ASSERT_TRUE(again.LoadFile(path));
    EXPECT_EQ(xmltest::FromW(again.ToTextW(false)), xmltest::FromW(document.ToTextW(false)));
}

// Text after the root and an attribute without a value are kept, so they load. Markup still open
// at the end of the text fails, whether it is a comment, a CDATA section, a tag or a quoted value.
// A document type fails as a node, since no row may lose it silently.
INSTANTIATE_TEST_SUITE_P(
    Loading, LosslessLoadTable,
    ::testing::Values(LosslessCase{"utf16Unmarked", Utf16Bytes("<r a=\"1\">t</r>", false), kXmlOk},
                      LosslessCase{"textAfterTheRoot", "<r/>tail", kXmlOk},
                      LosslessCase{"bareAttributeName", "<r a/>", kXmlOk},
                      LosslessCase{"unclosedComment", "<r/><!-- " + std::string(100, 'c'), kXmlUnclosedMarkup},
                      LosslessCase{"unclosedCdata", "<r><![CDATA[data", kXmlUnclosedMarkup},
                      LosslessCase{"unclosedTag", "<r><a b=\"1\"", kXmlUnclosedMarkup},
                      LosslessCase{"unclosedQuotedValue", "<r a=\"1/></r>", kXmlUnclosedMarkup},
                      LosslessCase{"documentType", "<!DOCTYPE r><r/>", kXmlNodeFailure},
                      LosslessCase{"invalidBytes", kDeclared + "\"utf-8\"?><r>\xFF</r>", kXmlConversionFailure}),
    [](const ::testing::TestParamInfo<LosslessCase>& info) { return std::string(info.param.name); });

// `text` is what the bytes should read as, in UTF-16; no value means that the load must fail.
struct ForgivingCase {
    const char* name;
    std::string bytes;
    std::optional<std::u16string> text;
};

class ForgivingLoadTable : public ::testing::TestWithParam<ForgivingCase> {};

// Bytes that are only read, as the Store-app list reads package manifests, give the tree of
// their text in its mark's encoding, else its declaration's, else UTF-8; a UTF-16 name over
// 8-bit bytes counts as none, and zeros after the text go. Bytes that are not whole text of
// their encoding give nothing.
TEST_P(ForgivingLoadTable, IsItsMarkElseItsDeclarationElseUtf8)
{
    const ForgivingCase& c = GetParam();
    XmlDocument document;
    ASSERT_TRUE(document.New());
    document.GetDocumentNode().AppendElement("old");
    // 65001 is the code page for bytes with neither mark nor declaration, where a plain file load
    // falls back to 936. The last argument is what lets zeros after the text pass.
    const int result = XmlLoadBytes(document.GetRecord(), c.bytes, 65001, XmlFlaws::Forgiven);
    EXPECT_EQ(result == kXmlOk, c.text.has_value()) << result;
    XmlDocument expected;
    ASSERT_TRUE(expected.New());
    // The expected tree is parsed from the row's UTF-16 text. When the row has none, the expected
    // document stays new and empty, so the comparison below checks that the failed load removed
    // the old element.
    ASSERT_TRUE(!c.text || expected.ParseTextW(WideBytes(*c.text)));
    EXPECT_EQ(Dump(document.GetRecord()), Dump(expected.GetRecord()));
}

// Literals with zero bytes carry their length, as the string would otherwise end at the first
// zero. The marked UTF-16 text takes 10 bytes: 2 for the mark and 2 for each of four characters.
// Cut to 5 bytes it ends inside a character and fails. Zeros at the end are dropped, but text
// after a zero fails, since dropping it would lose content.
INSTANTIATE_TEST_SUITE_P(
    Loading, ForgivingLoadTable,
    ::testing::Values(
        ForgivingCase{"undeclaredUtf8", "<r>Caf\xC3\xA9 \xE2\x84\xA2</r>", u"<r>Caf\u00E9 \u2122</r>"},
        ForgivingCase{"declaredUtf8", kDeclared + "'UTF-8'?><r>\xE4\xB8\xAD</r>",
                      u"<?xml version=\"1.0\" encoding='UTF-8'?><r>\u4E2D</r>"},
        ForgivingCase{"markOverDeclaration", "\xEF\xBB\xBF" + kDeclared + "\"gbk\"?><r>\xE4\xB8\xAD</r>",
                      u"<?xml version=\"1.0\" encoding=\"gbk\"?><r>\u4E2D</r>"},
        ForgivingCase{"declaredGbk", kDeclared + "\"gbk\"?><r>\xD6\xD0</r>",
                      u"<?xml version=\"1.0\" encoding=\"gbk\"?><r>\u4E2D</r>"},
        ForgivingCase{"declaredLatin1", kDeclared + "\"iso-8859-1\"?><r>\xE9</r>",
                      u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>\u00E9</r>"},
        ForgivingCase{"utf16LittleEndianMark", std::string("\xFF\xFE<\0r\0/\0>\0", 10), u"<r/>"},
        ForgivingCase{"utf16BigEndianMark", std::string("\xFE\xFF\0<\0r\0/\0>", 10), u"<r/>"},
        ForgivingCase{"utf16WithoutMark", std::string("<\0r\0/\0>\0", 8), u"<r/>"},
        ForgivingCase{"utf16OfOddLength", std::string("\xFF\xFE<\0r", 5), std::nullopt},
        ForgivingCase{"undeclaredButNotUtf8", "<r>\xD6\xD0</r>", std::nullopt},
        ForgivingCase{"utf16NamedIn8BitText", kDeclared + "\"utf-16\"?><r>\xC3\xA9</r>",
                      u"<?xml version=\"1.0\" encoding=\"utf-16\"?><r>\u00E9</r>"},
        ForgivingCase{"zerosAfterTheText", std::string("<r/>\0\0", 6), u"<r/>"},
        ForgivingCase{"zeroUnitsAfterTheText", std::string("\xFF\xFE<\0r\0/\0>\0\0\0", 12), u"<r/>"},
        ForgivingCase{"textAfterAZero", std::string("<r/>\0<s/>", 9), std::nullopt},
        ForgivingCase{"textAfterAZeroUnit", std::string("\xFF\xFE<\0r\0/\0>\0\0\0<\0", 14), std::nullopt}),
    [](const ::testing::TestParamInfo<ForgivingCase>& info) { return std::string(info.param.name); });

TEST(Loading, TenMegabyteUnclosedCommentFailsAndTheFileStays)
{
    const std::string bytes = "<r/><!--" + std::string(10 << 20, 'c');
    WriteBytes("unclosed-comment.xml", bytes);
    XmlDocument document;
    ASSERT_TRUE(document.New());
    EXPECT_EQ(XmlLoadFile(document.GetRecord(), u"unclosed-comment.xml"), kXmlUnclosedMarkup);
    EXPECT_EQ(Dump(document.GetRecord()), "");
    EXPECT_EQ(std::filesystem::file_size("unclosed-comment.xml"), bytes.size());
}

TEST(Loading, MissingFileKeepsTheDocument)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseText("<kept/>"));
    // The file is read before the tree is touched, so a missing one costs nothing, unlike bad
    // content, which empties the document. A null document has a result code of its own.
    EXPECT_EQ(XmlLoadFile(document.GetRecord(), u"no-such-file.xml"), kXmlFileError);
    EXPECT_FALSE(document.LoadFileW(W("no-such-file.xml")));
    EXPECT_EQ(Dump(document.GetRecord()), "kept");
    EXPECT_EQ(XmlLoadFile(nullptr, u"x.xml"), kXmlNoDocument);
}

TEST(Loading, ReadsAPathOutsideCodePage936)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseText("<r>\xD6\xD0</r>"));
    // The code page decides how the file is written and also adds the declaration that the
    // reloaded tree shows.
    document.SetCodePage(65001);
    ByteArray path = W("\xE6\xB5\x8B\xC3\xA5.xml");  // U+6D4B and U+00E5: no code page 936 form for the second
    ASSERT_TRUE(document.SaveFileW(path, false));
    XmlDocument again;
    ASSERT_TRUE(again.New());
    ASSERT_TRUE(again.LoadFileW(path));
    EXPECT_EQ(Dump(again.GetRecord()), "?xml[version=1.0 encoding=utf-8] r(\"\xE4\xB8\xAD\")");
}

// One save: the root's text, the name the declaration must carry and the exact bytes of the file.
// `bytes` is empty on the UTF-16 rows, because the test converts the whole expected text itself.
struct SaveCase {
    const char* name;
    std::int32_t codePage;
    const char* content;    // UTF-8 text of the root element
    const char* encoding;   // as declared
    std::string bytes;      // the file after its mark, without the declaration
    std::string mark;
};

class SaveTable : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveTable, WritesTheCodePageAndReloadsUnchanged)
{
    const SaveCase& c = GetParam();
    if (SystemLacks(c.codePage))
        GTEST_SKIP() << "this system cannot convert code page " << c.codePage;
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseTextW(W(std::string("<r>") + c.content + "</r>")));
    // ParseTextW leaves the document at 1200, so the row's code page has to be set after it; this
    // also puts the declaration in front of the root.
    ASSERT_TRUE(document.SetCodePage(c.codePage));
    std::string path = std::string("save-") + c.name + ".xml";
    ASSERT_TRUE(document.SaveFile(path, false));

    std::string declaration = kDeclared + "\"" + c.encoding + "\"?>";
    std::string expected = c.mark;
    if (c.codePage == 1200 || c.codePage == 1201)
        expected += Utf16Bytes((declaration + "<r>" + c.content + "</r>").c_str(), c.codePage == 1201);
    else
        expected += declaration + "<r>" + c.bytes + "</r>";
    EXPECT_EQ(ReadBytes(path), expected);

    XmlDocument again;
    ASSERT_TRUE(again.New());
    ASSERT_TRUE(again.LoadFile(path));
    // Code page 0 means the system's. It is saved under that code page's name, gb2312, so the
    // reload finds 936 and not 0.
    EXPECT_EQ(again.GetCodePage(), c.codePage == 0 ? 936 : c.codePage);
    EXPECT_EQ(Dump(again.GetRecord()), Dump(document.GetRecord()));
}

// The Unicode code pages write a mark; the others have none and rely on the declared name when
// loaded again. U+1F600 takes four bytes in gb18030, and 0x82 is the letter é in code page 437.
// The system row expects the same bytes as gbk, so it needs a system whose code page is 936.
INSTANTIATE_TEST_SUITE_P(
    Saving, SaveTable,
    ::testing::Values(SaveCase{"utf8", 65001, "\xE4\xB8\xAD", "utf-8", "\xE4\xB8\xAD", "\xEF\xBB\xBF"},
                      SaveCase{"utf16Le", 1200, "\xE4\xB8\xAD", "utf-16", "", "\xFF\xFE"},
                      SaveCase{"utf16Be", 1201, "\xE4\xB8\xAD", "unicodeFFFE", "", "\xFE\xFF"},
                      SaveCase{"gbk", 936, "\xE4\xB8\xAD", "gb2312", "\xD6\xD0", ""},
                      SaveCase{"gb18030", 54936, "\xF0\x9F\x98\x80", "gb18030", "\x94\x39\xFC\x36", ""},
                      SaveCase{"latin1", 28591, "\xC3\xA9", "ISO-8859-1", "\xE9", ""},
                      SaveCase{"unnamedCodePage", 437, "\xC3\xA9", "cp437", "\x82", ""},
                      SaveCase{"systemCodePage", 0, "\xE4\xB8\xAD", "gb2312", "\xD6\xD0", ""}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST(Saving, LossySaveFailsAndKeepsTheOldFile)
{
    WriteBytes("lossy.xml", "old content");
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseTextW(W("<r>\xE4\xB8\xAD</r>")));
    // Code page 28591 has no form for U+4E2D. The save must find this out before it changes the
    // file, so the old content is still there, and ToText answers with an empty string instead of
    // a replaced character.
    document.SetCodePage(28591);
    EXPECT_FALSE(document.SaveFile("lossy.xml", false));
    EXPECT_EQ(document.ToText(false), "");
    EXPECT_EQ(ReadBytes("lossy.xml"), "old content");
    EXPECT_FALSE(document.SaveFile("no-such-folder/out.xml", false));
    EXPECT_FALSE(XmlDocument().SaveFile("never.xml", false));
}

TEST(Saving, ToTextConvertsInTheDocumentsCodePage)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseTextW(W("<r>\xE4\xB8\xAD</r>")));
    EXPECT_EQ(document.ToText(false), "");  // 1200 has no 8-bit form
    // The field is set directly because SetCodePage would also add a declaration to the tree, and
    // the expected text has none. The same tree then gives three bytes in UTF-8 and two in code
    // page 936.
    document.GetRecord()->codePage = 65001;
    EXPECT_EQ(document.ToText(false), "<r>\xE4\xB8\xAD</r>");
    document.GetRecord()->codePage = 936;
    EXPECT_EQ(document.ToText(true), "<r>\xD6\xD0</r>\r\n");
}

TEST(ParseText, CodePageSticksOnceFound)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseText(kDeclared + "\"utf-8\"?><r>\xE4\xB8\xAD</r>"));
    EXPECT_EQ(document.GetCodePage(), 65001);
    // The first parse stored 65001, so the name gbk is not consulted; the three bytes still read
    // as the one character U+4E2D.
    ASSERT_TRUE(document.ParseText(kDeclared + "\"gbk\"?><r>\xE4\xB8\xAD</r>"));  // still read as UTF-8
    EXPECT_EQ(document.GetCodePage(), 65001);
    EXPECT_EQ(document.GetDocumentElement().GetValueW(), W("\xE4\xB8\xAD"));
}

TEST(ParseText, DeclarationReadOnlyWhileNoCodePageIsSet)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    // Without a declaration the bytes are read in the system's code page, but 0 stays stored. That
    // is why the declaration of the next text is still heeded.
    ASSERT_TRUE(document.ParseText("<r>\xD6\xD0</r>"));  // the system's code page; none stored
    EXPECT_EQ(document.GetCodePage(), 0);
    EXPECT_EQ(document.GetDocumentElement().GetValueW(), W("\xE4\xB8\xAD"));
    ASSERT_TRUE(document.ParseText(kDeclared + "\"utf-8\"?><r>\xE4\xB8\xAD</r>"));
    EXPECT_EQ(document.GetCodePage(), 65001);
    EXPECT_EQ(document.GetDocumentElement().GetValueW(), W("\xE4\xB8\xAD"));
}

TEST(ParseText, MarkInEightBitTextBecomesText)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    // ParseText does not drop a mark as loading a file does: it becomes the text U+FEFF in front
    // of the declaration. The declaration is found behind it all the same, or the three bytes
    // would not come out again as UTF-8.
    ASSERT_TRUE(document.ParseText("\xEF\xBB\xBF" + kDeclared + "\"utf-8\"?><r/>"));
    EXPECT_EQ(Dump(document.GetRecord()), "\"\xEF\xBB\xBF\" ?xml[version=1.0 encoding=utf-8] r");
}

TEST(ParseText, BytesThatDoNotReadInTheCodePageFail)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    EXPECT_FALSE(document.ParseText(kDeclared + "\"utf-8\"?><r>\xFF</r>"));
    EXPECT_EQ(Dump(document.GetRecord()), "");
    // The code page found survives the failed parse, so the next text is read as UTF-8 without
    // declaring it.
    EXPECT_EQ(document.GetCodePage(), 65001);
    // A failed conversion therefore cannot be recognised by U+FFFD in its output, since correct
    // input may hold that character.
    EXPECT_TRUE(document.ParseText("<r>\xEF\xBF\xBD</r>"));  // U+FFFD itself is a character
    EXPECT_EQ(document.GetDocumentElement().GetValueW(), W("\xEF\xBF\xBD"));
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    int result;
};

class Utf8Table : public ::testing::TestWithParam<Utf8Case> {};

// Bytes that are not well-formed UTF-8 fail the conversion wherever they stand, before any
// structural error after or before them counts, and leave the document empty.
TEST_P(Utf8Table, FailsOnBytesThatAreNoCharacter)
{
    const Utf8Case& c = GetParam();
    XmlDocument document;
    ASSERT_TRUE(document.New());
    // The code page is passed in, so the rows need no declaration.
    EXPECT_EQ(XmlParseEightBit(document.GetRecord(), c.bytes, codepage::kUtf8), c.result);
    if (c.result != kXmlOk)
        EXPECT_EQ(Dump(document.GetRecord()), "");
}

// ED A0 80 would be the surrogate U+D800, F4 90 80 80 would be U+110000, one past the last code
// point, and C0 AF spells the slash in two bytes instead of one. A bad byte outranks a wrong end
// tag on either side of it. The mismatched names differ in their last byte alone, AD against AE,
// so whole characters have to be compared.
INSTANTIATE_TEST_SUITE_P(
    ParseText, Utf8Table,
    ::testing::Values(Utf8Case{"strayTrailByte", "<r>\x80</r>", kXmlConversionFailure},
                      Utf8Case{"encodedSurrogate", "<r>\xED\xA0\x80</r>", kXmlConversionFailure},
                      Utf8Case{"aboveTheLastCodePoint", "<r>\xF4\x90\x80\x80</r>", kXmlConversionFailure},
                      Utf8Case{"overlongSlash", "<r a=\"\xC0\xAF\"/>", kXmlConversionFailure},
                      Utf8Case{"cutAtTheEnd", "<r/>\xE4\xB8", kXmlConversionFailure},
                      Utf8Case{"inAnUnclosedComment", "<r><!--\xFE", kXmlConversionFailure},
                      Utf8Case{"afterAnEndTagMismatch", "<r></s>\xFF", kXmlConversionFailure},
                      Utf8Case{"beforeAnEndTagMismatch", "<r>\xFF</s>", kXmlConversionFailure},
                      Utf8Case{"wellFormedMismatch", "<\xE4\xB8\xAD></\xE4\xB8\xAE>", kXmlEndMismatch},
                      Utf8Case{"fourBytes", "<r>\xF0\x9F\x98\x80</r>", kXmlOk}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

struct NulCase {
    const char* name;
    std::string bytes;
};

class NulTable : public ::testing::TestWithParam<NulCase> {};

// A zero byte ends no text: the parse fails as the load of a file holding the same bytes does,
// never keeping what stood before it and dropping the rest.
TEST_P(NulTable, FailsTheParseAsItFailsTheFile)
{
    const NulCase& c = GetParam();
    const std::string path = std::string("nul-") + c.name + ".xml";
    WriteBytes(path, c.bytes);
    XmlDocument loaded;
    XmlDocument parsed;
    ASSERT_TRUE(loaded.New() && parsed.New());
    EXPECT_FALSE(loaded.LoadFile(path));
    // The loaded document starts empty, but this one gets an element first, to show that the
    // failed parse removes it.
    parsed.GetDocumentNode().AppendElement("old");
    EXPECT_FALSE(parsed.ParseText(c.bytes));
    EXPECT_EQ(Dump(parsed.GetRecord()), "");
}

// The lengths are given because the literals hold zeros: 4 + 1 + 4 makes 9. Even a single zero at
// the very end fails. The last two rows begin with a line feed instead of "<", so they are not
// recognised as UTF-16 and fail on their zero bytes.
INSTANTIATE_TEST_SUITE_P(
    ParseText, NulTable,
    ::testing::Values(NulCase{"betweenElements", std::string("<r/>\0<s/>", 9)},
                      NulCase{"insideText", std::string("<r>ab\0cd</r>", 12)},
                      NulCase{"atTheEnd", std::string("<r/>\0", 5)},
                      NulCase{"unmarkedUtf16LeAfterALineFeed", Utf16Bytes("\n<r/>", false)},
                      NulCase{"unmarkedUtf16BeAfterALineFeed", Utf16Bytes("\n<r/>", true)}),
    [](const ::testing::TestParamInfo<NulCase>& info) { return std::string(info.param.name); });

TEST(ParseTextW, ANulBeforeTheEndFailsAsItFailsTheFile)
{
    using namespace std::string_literals;
    // The s suffix keeps the length of the literal; without it each string would end at its first
    // NUL and the case would be lost.
    for (const std::u16string& units : {u"<r/>\0<s/>"s, u"<r>ab\0cd</r>"s}) {
        const ByteArray text = WideBytes(units);
        // The array ends with a zero unit that belongs to the array and not to the text, so its 2
        // bytes are left out of the file. The failure then comes from the NUL in the middle.
        WriteBytes("nul-wide.xml", "\xFF\xFE" + std::string(text.begin(), text.end() - 2));
        XmlDocument loaded;
        XmlDocument parsed;
        ASSERT_TRUE(loaded.New() && parsed.New());
        EXPECT_FALSE(loaded.LoadFile("nul-wide.xml"));
        EXPECT_FALSE(parsed.ParseTextW(text));
        EXPECT_EQ(Dump(parsed.GetRecord()), "");
    }
    // NULs after the text are the array's end, however many.
    XmlDocument padded;
    ASSERT_TRUE(padded.New());
    EXPECT_TRUE(padded.ParseTextW(WideBytes(u"<r/>\0\0"s)));
    EXPECT_EQ(Dump(padded.GetRecord()), "r");
}

TEST(ParseText, UnconvertibleTextIsAFailure)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseTextW(W("<r/>")));  // code page 1200
    // The document keeps 1200 from the parse above, and 8-bit text cannot be converted from that
    // code page. The parse fails and empties the tree, but the code page stays.
    EXPECT_FALSE(document.ParseText("<r/>"));
    EXPECT_EQ(Dump(document.GetRecord()), "");
    EXPECT_EQ(document.GetCodePage(), 1200);
}

struct NameCase {
    const char* name;
    std::int32_t codePage;
};

class EncodingNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(EncodingNames, ReadIgnoringCase)
{
    EXPECT_EQ(XmlEncodingToCodePage(GetParam().name), GetParam().codePage);
}

// Names are matched in any case. "cp" needs digits after it: with none, with six, or with a letter
// among them the name is not accepted. Such names, the empty one and unknown ones give 65001, so
// the answer here is a code page even for nonsense.
INSTANTIATE_TEST_SUITE_P(Encoding, EncodingNames,
                         ::testing::Values(NameCase{"utf-8", 65001}, NameCase{"UTF-8", 65001}, NameCase{"gb2312", 936},
                                           NameCase{"GbK", 936}, NameCase{"gb18030", 54936},
                                           NameCase{"iso-8859-1", 28591}, NameCase{"utf-16", 1200},
                                           NameCase{"UNICODEfffe", 1201}, NameCase{"CP1252", 1252},
                                           NameCase{"", 65001}, NameCase{"latin-1", 65001},
                                           NameCase{"cp", 65001}, NameCase{"cp123456", 65001},
                                           NameCase{"cp12a", 65001}));

TEST(Encoding, NamesWhatIsWritten)
{
    // Reading and naming are not mirror images: both gbk and gb2312 read as 936, but 936 is
    // written as gb2312.
    EXPECT_EQ(XmlCodePageToEncoding(936), "gb2312");
    EXPECT_EQ(XmlCodePageToEncoding(1200), "utf-16");
    EXPECT_EQ(XmlCodePageToEncoding(1201), "unicodeFFFE");
    EXPECT_EQ(XmlCodePageToEncoding(28591), "ISO-8859-1");
    EXPECT_EQ(XmlCodePageToEncoding(54936), "gb18030");
    EXPECT_EQ(XmlCodePageToEncoding(65001), "utf-8");
    EXPECT_EQ(XmlCodePageToEncoding(437), "cp437");
    // 0 is first resolved to the system's code page, so a declaration does not come to say cp0.
    EXPECT_EQ(XmlCodePageToEncoding(0), XmlCodePageToEncoding(static_cast<std::int32_t>(codepage::SystemCodePage())));
}

TEST(Encoding, MarksAndSwaps)
{
    EXPECT_EQ(XmlDetectBom({0xEF, 0xBB, 0xBF}), XmlBom::Utf8);
    // A mark counts when it is whole. Arrays shorter than a mark are checked too, which needs the
    // length tested before the bytes.
    EXPECT_EQ(XmlDetectBom({0xEF, 0xBB, 0x00}), XmlBom::None);
    EXPECT_EQ(XmlDetectBom({0xFF, 0xFE}), XmlBom::Utf16Le);
    EXPECT_EQ(XmlDetectBom({0xFE, 0xFF}), XmlBom::Utf16Be);
    EXPECT_EQ(XmlDetectBom({0xFE}), XmlBom::None);
    // Bytes change places in pairs, as between the two orders of UTF-16. The fifth has no partner
    // and stays where it is.
    ByteArray bytes{1, 2, 3, 4, 5};
    XmlSwapBytes(bytes);
    EXPECT_EQ(bytes, ByteArray({2, 1, 4, 3, 5}));
}

TEST(Encoding, SniffsInsideTheDeclarationOnly)
{
    // 0 means that no encoding was found, which leaves the choice to the caller, while a name that
    // is found but not known gives 65001. The value ends at the same kind of quote that opened it:
    // it's is therefore read whole and is merely unknown, and a gbk opened by an apostrophe is not
    // closed by a double quote. Spaces around the equals sign are allowed, and attributes after
    // the declaration's end are ignored.
    EXPECT_EQ(XmlSniffEncoding("<?xml encoding=\"gbk\"?>"), 936);
    EXPECT_EQ(XmlSniffEncoding("<?xml encoding=\"gbk\""), 0);            // never closed
    EXPECT_EQ(XmlSniffEncoding("<?xml?><a encoding=\"gbk\"/>"), 0);
    EXPECT_EQ(XmlSniffEncoding("<r/>"), 0);
    EXPECT_EQ(XmlSniffEncoding("<?xml encoding='gbk' x=\"utf-16\"?>"), 936);
    EXPECT_EQ(XmlSniffEncoding("<?xml encoding = 'gbk'?>"), 936);
    EXPECT_EQ(XmlSniffEncoding("<?xml encoding='gbk\"?>"), 0);         // the apostrophe is never closed
    EXPECT_EQ(XmlSniffEncoding("<?xml encoding=\"it's\"?>"), 65001);  // an apostrophe inside double quotes
    EXPECT_EQ(XmlSniffEncoding("<?xml version='1.0'?><r e='gbk'/>"), 0);
}

}  // namespace
