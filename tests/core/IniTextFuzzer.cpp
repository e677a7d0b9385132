// Feeds arbitrary bytes to the settings-file reader as a file: the guess, the reads and the
// edits must stay inside the bytes, and every write must read back as written, in the file's
// own encoding where the reader allows it and else in UTF-16.
#include "core/IniText.h"

#include <cstdlib>
#include <string>

namespace {

void ExpectReadsBack(const std::string& edited)
{
    if (IniText(edited, 1252).Value("cfg", "fuzzKey") != "v\xD6\xD0")
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const IniText text(std::string(reinterpret_cast<const char*>(data), size), 1252);
    for (const std::string& name : text.SectionNames())
        text.SectionLines(name);
    text.Value("cfg", "winName");
    const std::optional<std::string> edited = text.WithValue("cfg", "fuzzKey", "v\xD6\xD0");
    if (edited && !text.Guess().doubtful && text.ReadsBack(*edited))
        ExpectReadsBack(*edited);
    const IniText unicode(text.InUtf16(), 1252);
    const std::optional<std::string> rewritten = unicode.WithValue("cfg", "fuzzKey", "v\xD6\xD0");
    if (!rewritten || !unicode.ReadsBack(*rewritten))
        std::abort();
    ExpectReadsBack(*rewritten);
    text.WithoutSection("cfg");
    text.WithoutEntry("cfg", "winName");
    text.WithSection("cfg", {"a=1", "b"});
    return 0;
}
