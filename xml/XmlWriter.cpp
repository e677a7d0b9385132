#include "xml/XmlWriter.h"

#include "core/CodePage.h"
#include "core/FileSeam.h"
#include "xml/XmlEncoding.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";

// Counts the units a run would append, so the buffer is sized once: a text that grows by
// doubling touches twice the memory, and fresh memory is what a large text costs most. The
// count stops at the largest size_t rather than wrap, which no buffer takes.
struct UnitCounter {
    std::size_t units = 0;
    bool Append(std::u16string_view text) { return Count(text.size()); }
    bool AppendSpaces(std::size_t count) { return Count(count); }
    bool Count(std::size_t count)
    {
        units = count > SIZE_MAX - units ? SIZE_MAX : units + count;
        return true;
    }
};

// Counts the UTF-8 bytes a run would append, and its UTF-16 units, which the text may hold no
// more of than a UTF-16 one. Each unit of a surrogate pair is two of the pair's four bytes.
struct Utf8Counter {
    UnitCounter units;
    std::size_t bytes = 0;
    bool Append(std::u16string_view text)
    {
        units.Append(text);
        std::size_t count = 0;
        for (char16_t unit : text)  // without branches, so it runs many units a step
            count += 1 + (unit >= 0x80) + (unit >= 0x800 && (unit < 0xD800 || unit > 0xDFFF));
        bytes += count;
        return true;
    }
    bool AppendSpaces(std::size_t count)
    {
        units.AppendSpaces(count);
        bytes += count;
        return true;
    }
};

// The counters only measure: a text's escapes are counted, not written.
template <class Sink>
constexpr bool kMeasures = std::is_same_v<Sink, UnitCounter> || std::is_same_v<Sink, Utf8Counter>;

// The units escaping adds to a text: each escape is ASCII and stands for one unit.
std::size_t EscapeGrowth(std::u16string_view text)
{
    std::size_t growth = 0;
    for (char16_t unit : text)  // without branches, so it runs many units a step
        growth += (unit == u'&') * 4 + (unit == u'<' || unit == u'>') * 3 + (unit == u'\'' || unit == u'"') * 5;
    return growth;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Writes UTF-8 into room the counter measured. A pair may span two runs; a surrogate outside
// a pair fails the text.
class Utf8Sink {
public:
    explicit Utf8Sink(char* out) : out_(out) {}

    bool Append(std::u16string_view text)
    {
        const char16_t* at = text.data();
        const char16_t* const end = at + text.size();
        while (at != end) {
            if (!high_)
                at = CopyAscii(at, end);
            if (at != end)
                Put(*at++);
        }
        return true;
    }
    bool AppendSpaces(std::size_t count)
    {
        std::memset(out_, ' ', count);
        out_ += count;
        return true;
    }
    // The end of the text written; null when it failed.
    char* Finish() const { return failed_ || high_ ? nullptr : out_; }

private:
    // Copies the units below U+0080 from `at` on, four at a time while it can; answers where
    // the first other unit stands.
    const char16_t* CopyAscii(const char16_t* at, const char16_t* end)
    {
        constexpr std::uint64_t kHighBits = 0xFF80FF80FF80FF80u;
        for (std::uint64_t four; end - at >= 4; at += 4, out_ += 4) {
            std::memcpy(&four, at, sizeof four);
            if (four & kHighBits)
                break;
            for (int i = 0; i < 4; ++i)
                out_[i] = static_cast<char>(at[i]);
        }
        for (; at != end && *at < 0x80; ++at)
            *out_++ = static_cast<char>(*at);
        return at;
    }

    void Put(char16_t unit)
    {
        if (high_) {
            if (IsLowSurrogate(unit)) {
                char32_t point = 0x10000 + ((char32_t(high_) - 0xD800) << 10) + (unit - 0xDC00);
                *out_++ = static_cast<char>(0xF0 | (point >> 18));
                *out_++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
                *out_++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
                *out_++ = static_cast<char>(0x80 | (point & 0x3F));
                high_ = 0;
                return;
            }
            failed_ = true;
            high_ = 0;
        }
        if (unit < 0x80) {
            *out_++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            *out_++ = static_cast<char>(0xC0 | (unit >> 6));
            *out_++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (IsHighSurrogate(unit)) {
            high_ = unit;
        } else if (IsLowSurrogate(unit)) {
            failed_ = true;
        } else {
            *out_++ = static_cast<char>(0xE0 | (unit >> 12));
            *out_++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out_++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }

    char* out_;
    char16_t high_ = 0;
    bool failed_ = false;
};

template <class Sink>
class Writer {
public:
    Writer(Sink& out, bool indent) : out_(out), indent_(indent) {}

    void Run(const XmlNodeRecord* root)
    {
        int depth = 0;
        const XmlNodeRecord* node = root;
        while (true) {
            Open(node, depth);
            if (node->TakesChildren() && node->firstChild) {
                if (node->type == XmlNodeType::Element)
                    ++depth;
                node = node->firstChild;
                BeforeChild(node);
                continue;
            }
            // The node is complete: on to its next sibling, closing each parent it ends.
            while (true) {
                if (node == root)
                    return;
                const XmlNodeRecord* parent = node->parent;
                AfterChild(parent);
                if (!node->IsLastChild()) {
                    node = node->nextSibling;
                    BeforeChild(node);
                    break;
                }
                node = parent;
                if (node->type == XmlNodeType::Element)
                    Close(node, --depth);
            }
        }
    }

private:
    void Open(const XmlNodeRecord* node, int depth)
    {
        if (indent_ && depth != 0 && node->type != XmlNodeType::Text)
            Spaces(depth);
        switch (node->type) {
        case XmlNodeType::Document:
            if (node->value) {
                Escaped(*node->value);
                if (indent_)
                    out_.Append(kLineBreak);
            }
            break;
        case XmlNodeType::Element:
            out_.Append(u"<");
            out_.Append(node->name);
            Attributes(node);
            out_.Append(node->firstChild ? u">" : u"/>");
            break;
        case XmlNodeType::CData:
            CData(node->value ? std::u16string_view(*node->value) : std::u16string_view());
            break;
        case XmlNodeType::Comment:
            Comment(node->value ? std::u16string_view(*node->value) : std::u16string_view());
            break;
        case XmlNodeType::ProcessingInstruction:
            out_.Append(u"<?");
            out_.Append(node->name);
            Attributes(node);
            out_.Append(u"?>");
            break;
        case XmlNodeType::Text:
            if (node->value)
                Escaped(*node->value);
            break;
        }
    }

    void BeforeChild(const XmlNodeRecord* child)
    {
        if (indent_ && child->parent->type == XmlNodeType::Element && child->type != XmlNodeType::Text)
            out_.Append(kLineBreak);
    }

    void AfterChild(const XmlNodeRecord* parent)
    {
        if (indent_ && parent->type == XmlNodeType::Document)
            out_.Append(kLineBreak);
    }

    void Close(const XmlNodeRecord* element, int depth)
    {
        const XmlNodeRecord* last = element->LastChild();
        if (indent_ && (last != element->firstChild || last->type != XmlNodeType::Text)) {
            out_.Append(kLineBreak);
            Spaces(depth);
        }
        out_.Append(u"</");
        out_.Append(element->name);
        out_.Append(u">");
    }

    void Attributes(const XmlNodeRecord* node)
    {
        const XmlAttributeRecord* first = node->firstAttribute;
        if (!first)
            return;
        const XmlAttributeRecord* attribute = first;
        do {
            out_.Append(u" ");
            out_.Append(attribute->name);
            out_.Append(u"=\"");
            if (attribute->value)
                Escaped(*attribute->value);
            out_.Append(u"\"");
            attribute = attribute->next;
        } while (attribute != first);
    }

    // One run per line, counted in one step: deep trees cost the spaces they write, nothing more.
    void Spaces(int depth) { out_.AppendSpaces(static_cast<std::size_t>(depth) * 2); }

    void Escaped(std::u16string_view text)
    {
        if constexpr (kMeasures<Sink>) {
            out_.Append(text);
            out_.AppendSpaces(EscapeGrowth(text));  // as many ASCII units as the escapes add
            return;
        }
        std::size_t plain = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::u16string_view escape;
            switch (text[i]) {
            case u'&': escape = u"&amp;"; break;
            case u'<': escape = u"&lt;"; break;
            case u'>': escape = u"&gt;"; break;
            case u'\'': escape = u"&apos;"; break;
            case u'"': escape = u"&quot;"; break;
            default: continue;
            }
            out_.Append(text.substr(plain, i - plain));
            out_.Append(escape);
            plain = i + 1;
        }
        out_.Append(text.substr(plain));
    }

    // A "]]>" inside the content would end the section early: it ends one section after "]]"
    // and starts the next with ">", so the content reads back whole.
    void CData(std::u16string_view text)
    {
        out_.Append(u"<![CDATA[");
        for (std::size_t end; (end = text.find(u"]]>")) != std::u16string_view::npos;) {
            out_.Append(text.substr(0, end + 2));
            out_.Append(u"]]><![CDATA[");
            text.remove_prefix(end + 2);
        }
        out_.Append(text);
        out_.Append(u"]]>");
    }

    // A comment has no escapes; a "-->" inside it is written "-- >" so it cannot end it early.
    void Comment(std::u16string_view text)
    {
        out_.Append(u"<!--");
        for (std::size_t end; (end = text.find(u"-->")) != std::u16string_view::npos;) {
            out_.Append(text.substr(0, end + 2));
            out_.Append(u" ");
            text.remove_prefix(end + 2);
        }
        out_.Append(text);
        out_.Append(u"-->");
    }

    Sink& out_;
    bool indent_;
};

bool HasLoneSurrogate(std::u16string_view units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t unit = units[i];
        if (IsHighSurrogate(unit)) {
            if (i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
                ++i;
            else
                return true;
        } else if (IsLowSurrogate(unit)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void XmlSerialize(const XmlNodeRecord* node, XmlTextBuffer& buffer, bool indent)
{
    if (!node)
        return;
    UnitCounter counter;
    Writer<UnitCounter>(counter, indent).Run(node);
    if (buffer.Reserve(counter.units))
        Writer<XmlTextBuffer>(buffer, indent).Run(node);
}

ByteArray XmlSerializeToBytes(const XmlNodeRecord* node, bool indent)
{
    if (!node)
        return {};
    XmlTextBuffer buffer;
    XmlSerialize(node, buffer, indent);
    return buffer.TakeWideBytes();
}

bool XmlSerializeToUtf8(const XmlNodeRecord* node, bool indent, std::string& text)
{
    text.clear();
    if (!node)
        return false;
    Utf8Counter counter;
    Writer<Utf8Counter>(counter, indent).Run(node);
    if (counter.units.units > kXmlMaxTextUnits)
        return false;
    try {
        text.resize(counter.bytes);
    } catch (const std::exception&) {  // bad_alloc, or length_error past the largest string
        return false;
    }
    Utf8Sink sink(text.data());
    Writer<Utf8Sink>(sink, indent).Run(node);
    char* end = sink.Finish();
    if (!end) {
        text.clear();
        return false;
    }
    text.resize(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool XmlConvertLosslessly(std::u16string_view units, std::int32_t codePage, std::string& text)
{
    try {
        unsigned page = static_cast<unsigned>(codePage);
        if (!codepage::FromUtf16(page, units.data(), units.size(), text))
            return false;
        // UTF-8 holds every character; only a lone surrogate would be replaced.
        if (page == codepage::kUtf8)
            return !HasLoneSurrogate(units);
        std::u16string back;
        return codepage::ToUtf16(page, text.data(), text.size(), back) && back == units;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool XmlEncodeFile(std::u16string_view units, std::int32_t codePage, ByteArray& bytes)
{
    try {
        if (codePage == kXmlUtf16Le || codePage == kXmlUtf16Be) {
            std::u16string text(u"\uFEFF");
            text.append(units);
            if (codePage == kXmlUtf16Be)
                XmlSwapBytes(text);  // the mark too: FE FF
            bytes.resize(text.size() * 2);
            std::memcpy(bytes.data(), text.data(), bytes.size());
            return true;
        }
        std::string text;
        if (!XmlConvertLosslessly(units, codePage, text))
            return false;
        std::size_t mark = codePage == 65001 ? 3 : 0;
        bytes.resize(mark + text.size());
        if (mark)
            std::memcpy(bytes.data(), "\xEF\xBB\xBF", mark);
        if (!text.empty())
            std::memcpy(bytes.data() + mark, text.data(), text.size());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool XmlSaveFile(const XmlDocumentRecord* document, std::u16string_view path, bool indent)
{
    if (!document)
        return false;
    XmlTextBuffer buffer;
    XmlSerialize(document, buffer, indent);
    ByteArray bytes;
    if (buffer.Failed() || !XmlEncodeFile(buffer.View(), document->codePage, bytes))
        return false;
    return fileseam::WriteFileReplacing(path, BytesData(bytes), bytes.size());
}
