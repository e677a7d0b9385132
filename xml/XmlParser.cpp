#include "xml/XmlParser.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr std::size_t kNone = SIZE_MAX;

bool IsMarkupSpace(char16_t unit)
{
    return unit == u' ' || unit == u'\r' || unit == u'\n' || unit == u'\t';
}

bool IsQuote(char16_t unit)
{
    return unit == u'"' || unit == u'\'';
}

std::u16string_view TrimMarkupSpace(std::u16string_view text)
{
    while (!text.empty() && IsMarkupSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsMarkupSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool StartsWith(std::u16string_view text, std::size_t at, std::u16string_view prefix)
{
    return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

struct Entity {
    std::u16string_view name;  // between "&" and ";"
    std::u16string_view text;
};

constexpr Entity kEntities[] = {
    {u"lt", u"<"}, {u"gt", u">"}, {u"amp", u"&"}, {u"apos", u"'"}, {u"quot", u"\""}, {u"crlf", u"\r\n"},
};
constexpr std::size_t kFivePassEntities = 5;  // all but "&crlf;"

// One pass that replaces each of `entities` where it stands; what a replacement writes is not
// read again in the same pass. The text only shrinks, so it is rewritten in place; answers its
// new size.
std::size_t ReplacePass(char16_t* text, std::size_t size, std::span<const Entity> entities)
{
    const std::u16string_view all(text, size);
    std::size_t read = all.find(u'&');
    if (read == std::u16string_view::npos)
        return size;
    std::size_t write = read;
    while (read < size) {
        char16_t c = text[read];
        if (c == u'&') {
            const Entity* found = nullptr;
            for (const Entity& entity : entities) {
                std::size_t length = entity.name.size();
                if (size - read >= length + 2 && all.compare(read + 1, length, entity.name) == 0 &&
                    text[read + 1 + length] == u';') {
                    found = &entity;
                    break;
                }
            }
            if (found) {
                for (char16_t unit : found->text)
                    text[write++] = unit;
                read += found->name.size() + 2;
                continue;
            }
        }
        text[write++] = c;
        ++read;
    }
    return write;
}

std::size_t DecodeInPlace(char16_t* text, std::size_t size, XmlEntityDecoding decoding)
{
    if (decoding == XmlEntityDecoding::OnePass)
        return ReplacePass(text, size, kEntities);
    for (std::size_t pass = 0; pass < kFivePassEntities; ++pass)
        size = ReplacePass(text, size, std::span<const Entity>(kEntities + pass, 1));
    return size;
}

bool StoreDecoded(XmlArena* arena, XmlText& field, std::u16string_view raw, XmlEntityDecoding decoding)
{
    XmlText room;
    char16_t* units = XmlStoreRoom(arena, room, raw.size());
    if (!units)
        return false;
    std::copy(raw.begin(), raw.end(), units);
    field = XmlText(units, DecodeInPlace(units, raw.size(), decoding));
    return true;
}

// The inside of one start tag or processing instruction: the node's name up to the first
// white space, then name="value" pairs. A lossless scan stops at the first part it would drop:
// an attribute that cannot be made, a value with no attribute, an unclosed or unquoted value;
// otherwise such parts are skipped.
class MarkupScanner {
public:
    // The node is made in the owner's arena when none is given.
    MarkupScanner(XmlNodeType kind, const XmlNodeRecord* owner, XmlNodeRecord* node, const XmlParseOptions& options)
        : kind_(kind), owner_(owner), node_(node), options_(options), tokenStart_(node ? 0 : kNone)
    {
    }

    // The node (made here when none was given); null with a failure when it cannot be made.
    int Scan(std::u16string_view units)
    {
        const bool lossless = options_.lossless;
        for (std::size_t j = 0; j < units.size(); ++j) {
            char16_t u = units[j];
            if (quote_ && u != quote_)
                continue;  // inside a value only its closing quote acts
            if (IsMarkupSpace(u) && !afterEquals_) {
                if (!node_) {
                    if (!MakeNode(units.substr(0, j)))
                        return kXmlNodeFailure;
                } else if (j > 0 && units[j - 1] > u' ' && j - 1 != lastQuoteClose_) {
                    if (!StartAttribute(units.substr(tokenStart_, j - tokenStart_)) && lossless)
                        return kXmlNodeFailure;
                }
                tokenStart_ = j + 1;
            } else if (u == u'=') {
                afterEquals_ = true;
                // A name before the "=" starts a new attribute even when a valueless one is
                // current, so that one keeps no value that is not its own.
                if (node_) {
                    std::u16string_view token = units.substr(tokenStart_, j - tokenStart_);
                    if ((!current_ || XmlHasNonBlank(token)) && !StartAttribute(TrimMarkupSpace(token)) && lossless)
                        return kXmlNodeFailure;
                }
                tokenStart_ = j + 1;
            } else if (IsQuote(u)) {
                if (!quote_) {
                    quote_ = u;
                    quoteStart_ = j;
                } else {
                    if (current_) {
                        std::u16string_view value = units.substr(quoteStart_ + 1, j - quoteStart_ - 1);
                        if (!StoreDecoded(current_->arena, current_->value, value, options_.entities))
                            return kXmlNodeFailure;
                    } else if (node_ && lossless) {
                        return kXmlNodeFailure;  // a value of no attribute
                    }
                    current_ = nullptr;
                    quote_ = 0;
                    afterEquals_ = false;
                    lastQuoteClose_ = j;
                    tokenStart_ = j + 1;
                }
            }
        }
        if (node_ && lossless && !KeepRest(units.substr(tokenStart_)))
            return kXmlNodeFailure;
        if (!node_ && !MakeNode(units))
            return kXmlNodeFailure;
        return node_ ? kXmlOk : kXmlNodeFailure;
    }

    XmlNodeRecord* Node() const { return node_; }

private:
    // False only when a node could not be allocated; an element without a name, where names
    // may not be empty, is simply not made yet.
    bool MakeNode(std::u16string_view name)
    {
        const bool element = kind_ == XmlNodeType::Element;
        if (element && name.empty() && !options_.emptyElementNames)
            return true;
        node_ = element ? XmlNewElement(owner_, name) : XmlNewProcessingInstruction(owner_, name);
        return node_ != nullptr;
    }

    bool StartAttribute(std::u16string_view name)
    {
        current_ = XmlNewAttribute(node_, name, std::nullopt);
        if (!current_)
            return false;
        XmlAppendAttribute(node_, current_);
        return true;
    }

    // What stands after the last white space, "=" or value: a bare name becomes an attribute;
    // an unclosed value, or one without quotes, cannot be kept.
    bool KeepRest(std::u16string_view rest)
    {
        if (quote_)
            return false;
        if (!XmlHasNonBlank(rest))
            return true;
        return !afterEquals_ && StartAttribute(TrimMarkupSpace(rest));
    }

    XmlNodeType kind_;
    const XmlNodeRecord* owner_;
    XmlNodeRecord* node_;
    const XmlParseOptions& options_;
    std::size_t tokenStart_;
    XmlAttributeRecord* current_ = nullptr;
    bool afterEquals_ = false;
    char16_t quote_ = 0;
    std::size_t quoteStart_ = 0;
    std::size_t lastQuoteClose_ = kNone;
};

// The units of a "<!" declaration that is neither a comment nor a CDATA section end at the
// first ">" outside quotes and brackets; kNone when none closes it.
std::size_t DeclarationEnd(std::u16string_view text, std::size_t from, bool quotedValues)
{
    char16_t quote = 0;
    int depth = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        char16_t c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (IsQuote(c) && quotedValues) {
            quote = c;
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']') {
            depth -= depth > 0;
        } else if (c == u'>' && depth == 0) {
            return i;
        }
    }
    return kNone;
}

class Parser {
public:
    Parser(XmlNodeRecord* receiving, std::u16string_view text, const XmlParseOptions& options)
        : text_(text), options_(options)
    {
        open_.reserve(64);
        open_.push_back(receiving);
    }

    int Run()
    {
        const char16_t* t = text_.data();
        const std::size_t n = text_.size();
        std::size_t i = 0;
        while (i < n) {
            i = SkipInert(i);
            if (i >= n)
                break;
            const std::size_t remaining = n - i;
            switch (t[i]) {
            case u'<': {
                int result = OpenMarkup(i);
                if (result != kXmlOk)
                    return result;
                continue;  // OpenMarkup leaves i where the scan goes on
            }
            case u'?':
                if (remaining >= 2 && t[i + 1] == u'>') {
                    if (markupStart_ == kNone || kind_ != XmlNodeType::ProcessingInstruction)
                        return kXmlUnopenedEnd;
                    if (!options_.skipProcessingInstructions && !AddMarkupNode(i))
                        return kXmlNodeFailure;
                    Close(++i);
                }
                break;
            case u'-':
                if (inComment_ && remaining >= 3 && t[i + 1] == u'-' && t[i + 2] == u'>') {
                    if (!AddMarkupNode(i))
                        return kXmlNodeFailure;
                    Close(i += 2);
                }
                break;
            case u']':
                if (inCData_ && remaining >= 3 && t[i + 1] == u']' && t[i + 2] == u'>') {
                    if (!AddMarkupNode(i))
                        return kXmlNodeFailure;
                    Close(i += 2);
                }
                break;
            case u'/':
                if (kind_ == XmlNodeType::Element && remaining >= 2 && t[i + 1] == u'>') {
                    if (!AddMarkupNode(i))
                        return kXmlNodeFailure;
                    Close(++i);
                }
                break;
            case u'>':
                if (kind_ == XmlNodeType::Element) {
                    XmlNodeRecord* element = AddMarkupNode(i);
                    if (!element)
                        return kXmlNodeFailure;
                    Close(i);
                    open_.push_back(element);
                }
                break;
            default:  // a quote inside a start tag or an instruction
                if (!inQuote_) {
                    inQuote_ = true;
                    quote_ = t[i];
                } else if (t[i] == quote_) {
                    inQuote_ = false;
                }
                break;
            }
            ++i;
        }
        return options_.lossless ? Finish() : kXmlOk;
    }

private:
    // `i` itself when the unit there may act; otherwise the next unit that may.
    std::size_t SkipInert(std::size_t i) const
    {
        const char16_t* t = text_.data();
        const std::size_t n = text_.size();
        if (markupStart_ == kNone) {
            while (i < n && t[i] != u'<' && t[i] != u'?')
                ++i;
        } else if (inComment_) {
            while (i < n && t[i] != u'-')
                ++i;
        } else if (inCData_) {
            while (i < n && t[i] != u']')
                ++i;
        } else if (inQuote_) {
            while (i < n && t[i] != quote_)
                ++i;
        } else {
            while (i < n) {
                char16_t c = t[i];
                if (c == u'<' || c == u'?' || c == u'/' || c == u'>' || (IsQuote(c) && options_.quotedValues))
                    break;
                ++i;
            }
        }
        return i;
    }

    // The end of a lossless parse: markup still open loses what it holds; text after the last
    // markup becomes a node of the innermost open element.
    int Finish()
    {
        if (markupStart_ != kNone)
            return kXmlUnclosedMarkup;
        std::u16string_view rest = text_.substr(textStart_ < text_.size() ? textStart_ : text_.size());
        if (XmlHasNonBlank(rest) && !AddText(rest))
            return kXmlNodeFailure;
        return kXmlOk;
    }

    // A "<" outside quotes, comments and CDATA: text before it, then what kind of markup.
    int OpenMarkup(std::size_t& i)
    {
        const char16_t* t = text_.data();
        const std::size_t remaining = text_.size() - i;
        markupStart_ = i;
        if (i > textStart_ && XmlHasNonBlank(text_.substr(textStart_, i - textStart_))) {
            if (!AddText(text_.substr(textStart_, i - textStart_)))
                return kXmlNodeFailure;
        }
        if (remaining >= 2 && t[i + 1] == u'/')
            return CloseElement(i);
        if (remaining >= 2 && t[i + 1] == u'?') {
            kind_ = XmlNodeType::ProcessingInstruction;
            markupStart_ = ++i;
        } else if (StartsWith(text_, i + 1, u"!--")) {
            inComment_ = true;
            kind_ = XmlNodeType::Comment;
            markupStart_ = i += 3;
        } else if (StartsWith(text_, i + 1, u"![CDATA[")) {
            inCData_ = true;
            kind_ = XmlNodeType::CData;
            markupStart_ = i += 8;
        } else if (remaining >= 2 && t[i + 1] == u'!') {
            // A document type or other declaration: no node of ours stands for it, so a
            // lossless parse cannot keep it.
            if (options_.lossless)
                return kXmlNodeFailure;
            std::size_t end = DeclarationEnd(text_, i + 2, options_.quotedValues);
            if (end == kNone) {
                markupStart_ = kNone;
                textStart_ = i = text_.size();
                return kXmlOk;
            }
            Close(i = end);
        } else {
            kind_ = XmlNodeType::Element;
        }
        ++i;
        return kXmlOk;
    }

    int CloseElement(std::size_t& i)
    {
        XmlNodeRecord* element = open_.back();
        if (open_.size() == 1)
            return kXmlUnopenedEnd;
        const std::u16string_view name = element->name;
        const std::size_t remaining = text_.size() - i;
        if (remaining < name.size() + 3 || text_.compare(i + 2, name.size(), name) != 0 ||
            text_[i + 2 + name.size()] != u'>')
            return kXmlEndMismatch;
        open_.pop_back();
        i += 2 + name.size();
        Close(i);
        ++i;
        return kXmlOk;
    }

    void Close(std::size_t closeAt)
    {
        textStart_ = closeAt + 1;
        markupStart_ = kNone;
        kind_ = XmlNodeType::Document;  // no markup open
        inComment_ = inCData_ = false;
    }

    bool Link(XmlNodeRecord* node)
    {
        if (XmlAppendChild(open_.back(), node))
            return true;
        XmlReleaseNode(node);
        return false;
    }

    bool AddText(std::u16string_view units)
    {
        XmlNodeRecord* node = XmlNewNode(Receiving(), XmlNodeType::Text);
        if (!node)
            return false;
        if (!StoreDecoded(node->arena, node->value, units, options_.entities)) {
            XmlReleaseNode(node);
            return false;
        }
        return Link(node);
    }

    const XmlNodeRecord* Receiving() const { return open_.front(); }

    // The node of the markup that ends before `end`, linked below the innermost open element.
    XmlNodeRecord* AddMarkupNode(std::size_t end)
    {
        std::u16string_view units = text_.substr(markupStart_ + 1, end - markupStart_ - 1);
        XmlNodeRecord* node = nullptr;
        switch (kind_) {
        case XmlNodeType::CData:
            node = XmlNewCData(Receiving(), units);
            break;
        case XmlNodeType::Comment:
            node = XmlNewComment(Receiving(), units);
            break;
        default: {
            MarkupScanner scanner(kind_, Receiving(), nullptr, options_);
            int result;
            try {
                result = scanner.Scan(units);
            } catch (const std::bad_alloc&) {
                result = kXmlNodeFailure;
            }
            node = scanner.Node();
            if (result != kXmlOk) {
                XmlReleaseNode(node);
                return nullptr;
            }
            break;
        }
        }
        return node && Link(node) ? node : nullptr;
    }

    std::u16string_view text_;
    const XmlParseOptions& options_;
    std::vector<XmlNodeRecord*> open_;
    std::size_t markupStart_ = kNone;
    XmlNodeType kind_ = XmlNodeType::Document;
    std::size_t textStart_ = 0;
    bool inComment_ = false;
    bool inCData_ = false;
    bool inQuote_ = false;
    char16_t quote_ = 0;
};

}  // namespace

int XmlParse(XmlNodeRecord* receiving, std::u16string_view text, const XmlParseOptions& options)
{
    if (!receiving)
        return kXmlNoDocument;
    int result;
    try {
        result = Parser(receiving, text, options).Run();
    } catch (const std::bad_alloc&) {
        result = kXmlNodeFailure;
    }
    if (result != kXmlOk)
        XmlReleaseChildren(receiving);
    return result;
}

int XmlParse(XmlNodeRecord* receiving, std::u16string_view text, bool skipProcessingInstructions)
{
    XmlParseOptions options;
    options.skipProcessingInstructions = skipProcessingInstructions;
    return XmlParse(receiving, text, options);
}

int XmlParseAttributes(XmlNodeRecord* node, std::u16string_view text)
{
    if (!node)
        return kXmlNodeFailure;
    try {
        static const XmlParseOptions kModuleRules;
        return MarkupScanner(node->type, node, node, kModuleRules).Scan(text);
    } catch (const std::bad_alloc&) {
        return kXmlNodeFailure;
    }
}

void XmlDecodeEntities(std::u16string& text, XmlEntityDecoding decoding)
{
    text.resize(DecodeInPlace(text.data(), text.size(), decoding));
}

bool XmlHasNonBlank(std::u16string_view units)
{
    for (char16_t unit : units)
        if (unit > u' ')
            return true;
    return false;
}
