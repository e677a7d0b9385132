/*
 * Turns the addresses, texts and scripts handed to an engine into what that engine makes of them,
 * as free functions that keep no state. What differs between builds is passed in as a Generation,
 * which GenerationOfRun reads from the environment. For a load, LoadFolder supplies the folder
 * that LoadText may put in front, and ParsedAddress turns a resulting drive path into an escaped
 * file address. In the other direction, RequestAddress undoes the escapes and LocalFileOfAddress
 * turns the address back into a Windows path.
 */
#include "engine/EngineRules.h"

#include "core/HexDigit.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace enginerules {

namespace {

constexpr std::string_view kFileHead = "file:///";
constexpr std::uint32_t kExtensionBit = 4;

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && _strnicmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool HoldsFileWord(std::string_view url)
{
    const auto holds = [url](std::string_view word) { return url.find(word) != std::string_view::npos; };
    return !holds("http:") && !holds("https:") && holds("file:");
}

bool IsDrivePath(std::string_view text)
{
    // Setting bit 0x20 folds ASCII capitals to small letters: 'C' (0x43) becomes 'c' (0x63).
    const char drive = text.empty() ? '\0' : static_cast<char>(text[0] | 0x20);
    return text.size() >= 3 && drive >= 'a' && drive <= 'z' && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

std::string Utf8Of(const wchar_t* text, int length)
{
    // The first call only measures. With an explicit length no terminator is counted, so the
    // string gets exactly the text's bytes.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

Generation GenerationOfRun()
{
    char value[16] = {};
    // An unset variable leaves the zeroed buffer empty, which gives Current.
    GetEnvironmentVariableA("MB_ENGINE_GENERATION", value, sizeof value);
    return std::string_view(value) == "2019" ? Generation::Early : Generation::Current;
}

std::string LoadText(std::string_view url, bool fileLoad, Generation generation, std::string_view folder)
{
    const bool isFile = fileLoad || (generation == Generation::Current && HoldsFileWord(url));
    std::string_view body = url;
    if (url.size() > kFileHead.size() && url.starts_with(kFileHead))
        body.remove_prefix(kFileHead.size());
    if (url.size() < 3 || body.size() <= 3)
        return {};
    if (body[1] != ':' && isFile)
        return std::string(folder) + std::string(body);
    return std::string(body);
}

std::string LoadFolder(Generation generation)
{
    std::vector<wchar_t> buffer(MAX_PATH + 2, L'\0');
    if (generation == Generation::Early) {
        GetModuleFileNameW(nullptr, buffer.data(), MAX_PATH);
        if (wchar_t* slash = wcsrchr(buffer.data(), L'\\'))
            slash[1] = L'\0';
    } else {
        GetCurrentDirectoryW(MAX_PATH, buffer.data());
    }
    std::string folder = Utf8Of(buffer.data(), static_cast<int>(wcslen(buffer.data())));
    // A drive root such as "C:\" already ends with the separator, so a second one must not be
    // added.
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return folder;
}

std::string ParsedAddress(std::string_view text)
{
    if (!IsDrivePath(text))
        return std::string(text);
    std::string address(kFileHead);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            address += '/';
        } else if (byte <= 0x20 || byte >= 0x7F || std::strchr("\"<>`{}^|", c)) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 15];
        } else {
            address += c;
        }
    }
    return address;
}

std::string RequestAddress(std::string_view url, Generation generation)
{
    if (generation != Generation::Current || !StartsWithNoCase(url, "file:"))
        return std::string(url);
    std::string decoded;
    for (std::size_t at = 0; at < url.size(); ++at) {
        // Both digits must exist, so "%4" at the end or "%2G" is copied unchanged.
        const int high = url[at] == '%' && at + 2 < url.size() ? HexDigitValue(url[at + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(url[at + 2]) : -1;
        if (low < 0) {
            decoded += url[at];
            continue;
        }
        if (high == 0 && low == 0)
            break;  // the callback is handed a C string
        // "%41" gives 4 * 16 + 1 = 65, 'A'. Output is not scanned again, so "%2541" ends as "%41".
        decoded += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return decoded;
}

bool KeepsAnswer(int length)
{
    return length > 0;
}

AfterLoadUrlBegin AfterHandler(bool handlerAnswer, bool answerSet, bool cancelled, Generation generation)
{
    // Cancelling is tested first, so it wins over bytes already set.
    if (cancelled)
        return AfterLoadUrlBegin::Cancelled;
    if (answerSet)
        return AfterLoadUrlBegin::Answer;
    return generation == Generation::Early && handlerAnswer ? AfterLoadUrlBegin::LoadThreadFault
                                                            : AfterLoadUrlBegin::LoadItself;
}

std::string LocalFileOfAddress(std::string_view url)
{
    std::string path(url.substr(0, url.find_first_of("?#")));
    if (path.starts_with(kFileHead))
        path.erase(0, kFileHead.size());
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

std::wstring ThroughUtf8(std::wstring_view text)
{
    std::wstring kept;
    for (std::size_t at = 0; at < text.size() && text[at] != L'\0'; ++at) {
        const wchar_t unit = text[at];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // A valid pair is copied whole, and ++at steps over its second half, which would otherwise
        // be dropped as a lone surrogate.
        if (high && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
            kept += unit;
            kept += text[++at];
        } else if (!high && !low) {
            kept += unit;
        }
    }
    return kept;
}

bool SettingsReadWithinBlock(std::uint32_t mask, Generation generation)
{
    return generation == Generation::Early || (mask & kExtensionBit) == 0;
}

std::string InClosure(std::string_view script)
{
    return "(function(){" + std::string(script) + "})();";
}

}  // namespace enginerules
