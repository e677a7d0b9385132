#include "xml/XmlWriter.h"

#include "core/CodePage.h"
#include "core/FileSeam.h"
#include "core/LargePages.h"
#include "core/Utf8.h"
#include "xml/XmlEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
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

// The counter only measures: a text's escapes are counted, not written.
template <class Sink>
constexpr bool kMeasures = std::is_same_v<Sink, UnitCounter>;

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

// The escape of each ASCII unit, padded to 8 bytes so it is copied in one store; none for a
// unit that has no escape.
struct AsciiEscape {
    char text[8];
    std::uint8_t length;
};

constexpr auto kAsciiEscapes = [] {
    std::array<AsciiEscape, 0x80> escapes{};
    escapes[u'&'] = {"&amp;", 5};
    escapes[u'<'] = {"&lt;", 4};
    escapes[u'>'] = {"&gt;", 4};
    escapes[u'\''] = {"&apos;", 6};
    escapes[u'"'] = {"&quot;", 6};
    return escapes;
}();

// Writes UTF-8, escaping as it converts, into a block that doubles as it fills (a count first
// would walk the tree twice) and then into the string in one copy, and counts the UTF-16 units
// the text would have, which may be no more than kXmlMaxTextUnits. A pair may span two runs. A surrogate outside a pair, a text past
// the limit or one that cannot get its memory fails the text.
class Utf8Sink {
public:
    explicit Utf8Sink(std::string& text) : text_(text) { text_.clear(); }
    ~Utf8Sink() { std::free(block_); }
    Utf8Sink(const Utf8Sink&) = delete;
    Utf8Sink& operator=(const Utf8Sink&) = delete;

    bool Append(std::u16string_view units) { return Write<false>(units); }
    bool AppendEscaped(std::u16string_view units) { return Write<true>(units); }
    bool AppendSpaces(std::size_t count)
    {
        // An indent of a few levels is one store of a fixed run.
        static constexpr char kRun[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        if (!Room(count, std::max(count, sizeof kRun)))
            return false;
        if (count <= sizeof kRun)
            std::memcpy(at_, kRun, sizeof kRun);
        else
            std::memset(at_, ' ', count);
        at_ += count;
        return true;
    }
    // The text written into the string; false, and the string empty, when the text failed.
    bool Finish()
    {
        std::size_t used = static_cast<std::size_t>(at_ - block_);
        if (!failed_ && !high_) {
            try {
                ReserveForWriting(text_, used);
                text_.append(block_ ? block_ : "", used);
                return true;
            } catch (const std::exception&) {  // bad_alloc, or length_error past the largest string
            }
        }
        text_.clear();
        return false;
    }

private:
    // The room one unit may take: the 8-byte store of an escape.
    static constexpr std::size_t kWidest = sizeof(AsciiEscape::text);

    template <bool kEscape>
    bool Write(std::u16string_view units)
    {
        if (!Room(units.size(), std::uint64_t{units.size()} * kWidest))
            return false;
        for (char16_t unit : units) {
            if (unit >= 0x80 || high_) {
                Put(unit);
            } else if (kEscape && kAsciiEscapes[unit].length) {
                const AsciiEscape& escape = kAsciiEscapes[unit];
                std::memcpy(at_, escape.text, sizeof escape.text);
                at_ += escape.length;
                units_ += escape.length - 1u;
            } else {
                *at_++ = static_cast<char>(unit);
            }
        }
        return true;
    }

    // Room for `bytes` more bytes, and `units` more units counted; false, and the text failed,
    // when the limit or the memory runs out.
    bool Room(std::size_t units, std::uint64_t bytes)
    {
        if (failed_)
            return false;
        units_ += units;
        if (units_ > kXmlMaxTextUnits) {
            failed_ = true;
            return false;
        }
        if (bytes <= static_cast<std::size_t>(end_ - at_))
            return true;
        return Grow(bytes);
    }

    // The C library's heap, as GrowBlock takes it.
    struct LibraryHeap {
        void* Allocate(std::size_t bytes) { return std::malloc(bytes); }
        void Free(void* block, std::size_t) { std::free(block); }
        void* Reallocate(void* block, std::size_t, std::size_t bytes) { return std::realloc(block, bytes); }
    };

    // Counted in 64 bits, so no size wraps on the 32-bit build. Kept out of line, so the room
    // check inlines where it is made.
    [[gnu::noinline]] bool Grow(std::uint64_t bytes)
    {
        std::size_t used = static_cast<std::size_t>(at_ - block_);
        std::size_t old = static_cast<std::size_t>(end_ - block_);
        std::uint64_t capacity = std::max({std::uint64_t{used} + bytes, std::uint64_t{2} * old, std::uint64_t{1024}});
        LibraryHeap heap;
        void* grown = capacity > text_.max_size() ? nullptr
                                                  : GrowBlock(heap, block_, old, used, static_cast<std::size_t>(capacity));
        if (!grown) {
            failed_ = true;
            return false;
        }
        block_ = static_cast<char*>(grown);
        at_ = block_ + used;
        end_ = block_ + capacity;
        return true;
    }

    void Put(char16_t unit)
    {
        if (high_) {
            if (IsLowSurrogate(unit)) {
                char32_t point = 0x10000 + ((char32_t(high_) - 0xD800) << 10) + (unit - 0xDC00);
                at_ += utf8::PutPoint(point, at_);
                high_ = 0;
                return;
            }
            failed_ = true;
            high_ = 0;
        }
        if (IsHighSurrogate(unit))
            high_ = unit;
        else if (IsLowSurrogate(unit))
            failed_ = true;
        else
            at_ += utf8::PutPoint(unit, at_);
    }

    std::string& text_;
    char* block_ = nullptr;  // the text, then room to grow into
    char* at_ = nullptr;
    char* end_ = nullptr;
    std::size_t units_ = 0;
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
        } else if constexpr (std::is_same_v<Sink, Utf8Sink>) {
            out_.AppendEscaped(text);
        } else {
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
    Utf8Sink sink(text);
    Writer<Utf8Sink>(sink, indent).Run(node);
    return sink.Finish();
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
