/*
 * Selects nodes of an XML tree by path queries such as "/list/item[@id='7']", and finds elements
 * by name and attribute. A query is cut once into steps, and FinishStep gives each step a mask of
 * checks. A selection runs the steps in order from the context or its root: the axis offers
 * candidates, XmlMatchStep clears the bits a candidate meets, and a position bit left over is
 * settled against a running counter. SelectAll carries whole sets from step to step, while First
 * follows one path at a time. The tree must stay unchanged while a selection runs.
 */
#include "xml/XmlQuery.h"

#include "xml/XmlStrings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <utility>

namespace {

// No index into a query reaches this value, so it marks a predicate or operand that has not begun.
constexpr std::size_t kUnset = SIZE_MAX;
// Tolerance of the numeric comparisons: 0.1 and 0.10000001 count as equal.
constexpr double kEpsilon = 1e-7;

// Takes off all apostrophes at both ends, not just one pair. A text made of nothing else becomes
// empty, which is why both loops test for that before reading a unit.
std::u16string_view StripQuotes(std::u16string_view text)
{
    while (!text.empty() && text.front() == u'\'')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u'\'')
        text.remove_suffix(1);
    return text;
}

// An empty text passes too, so FinishStep takes an empty left operand for a position.
bool IsDigits(std::u16string_view text)
{
    for (char16_t c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A missing operand is not "last()". Case is ignored, so "LAST()" counts as well.
bool IsLast(const std::optional<std::u16string>& operand)
{
    return operand && XmlEqualsIgnoringCase(*operand, u"last()");
}

// The tests are compared exactly, case included, so "Text()" is taken for an element name. A step
// without a name gets the named test as well; XmlMatchStep then cannot clear its name check, and
// the step selects nothing.
std::int32_t NodeTestOf(const std::optional<std::u16string>& name)
{
    if (!name)
        return kXmlTestNamed;
    struct Named {
        std::u16string_view text;
        std::int32_t test;
    };
    static constexpr Named kTests[] = {
        {u"node()", kXmlTestAnyNode}, {u"*", kXmlTestAnyElement}, {u"cdata()", kXmlTestCData},
        {u"comment()", kXmlTestComment}, {u"pi()", kXmlTestPi}, {u"text()", kXmlTestText},
    };
    for (const Named& entry : kTests)
        if (*name == entry.text)
            return entry.test;
    return kXmlTestNamed;
}

// Works out what a step has to check once the scan has filled in its name and operands. The order
// of the tests decides the kind of predicate: "2" or an empty operand is a position, "@id" an
// attribute, "last()" on either side a position, and what remains names an element below the
// candidate.
void FinishStep(XmlQueryStep& step)
{
    step.nodeTest = NodeTestOf(step.name);
    if (!step.left)
        step.predicate = kXmlPredicateNone;
    else if (IsDigits(*step.left))
        step.predicate = kXmlPredicatePosition;
    else if ((*step.left)[0] == u'@')
        step.predicate = kXmlPredicateAttribute;
    else if (IsLast(step.left) || IsLast(step.right))
        step.predicate = kXmlPredicatePosition;
    else
        step.predicate = kXmlPredicateChild;
    // A right operand without an opening apostrophe makes the comparison numeric: [@id=7] accepts
    // id="07", while [@id='7'] compares the text and does not.
    step.numeric = step.right && (step.right->empty() || (*step.right)[0] != u'\'');
    step.checks = kXmlCheckType;
    if (step.nodeTest == kXmlTestNamed)
        step.checks |= kXmlCheckName;
    switch (step.predicate) {
    case kXmlPredicatePosition:
        step.checks |= kXmlCheckPosition;
        break;
    case kXmlPredicateAttribute:
        step.checks |= kXmlCheckAttribute | (step.right ? kXmlCheckAttributeValue : 0);
        break;
    case kXmlPredicateChild:
        step.checks |= kXmlCheckChild | (step.right ? kXmlCheckChildValue : 0);
        break;
    default:
        break;
    }
}

// The default case compares the node type's number with the test directly, so the constants for
// text, CDATA, comments and instructions must keep the values of their XmlNodeType members.
bool PassesType(const XmlNodeRecord* node, std::int32_t test)
{
    switch (test) {
    case kXmlTestAnyNode: return true;
    case kXmlTestAnyElement:
    case kXmlTestNamed: return node->type == XmlNodeType::Element;
    default: return static_cast<std::int32_t>(node->type) == test;
    }
}

// The longest leading decimal number after white space, as strtod reads it; 0 when none.
double LeadingNumber(std::u16string_view text)
{
    // The digits are gathered as plain characters for from_chars, which accepts no leading plus;
    // the sign is therefore kept apart and applied at the end. For " -12.5e1kg" the buffer holds
    // "12.5e1" and the result is -125.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    std::string number;
    auto digits = [&] {
        std::size_t start = number.size();
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            number.push_back(static_cast<char>(text[i++]));
        return number.size() - start;
    };
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    std::size_t whole = digits();
    std::size_t fraction = 0;
    if (i < text.size() && text[i] == u'.') {
        std::size_t dot = i++;
        number.push_back('.');
        fraction = digits();
        if (whole + fraction == 0)
            i = dot;
    }
    // A lone "." or a sign without digits is no number. ".5" and "5." both are, since one digit on
    // either side is enough.
    if (whole + fraction == 0)
        return 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        std::size_t mark = number.size();
        std::size_t at = i++;
        number.push_back('e');
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            number.push_back(static_cast<char>(text[i++]));
        // An "e" belongs to the number only when digits follow. For "12em" the buffer is cut back
        // to "12".
        if (digits() == 0) {
            number.resize(mark);
            i = at;
        }
    }
    double value = 0;
    // When the number is out of range from_chars leaves value untouched, so it is set by hand
    // below: "1e999" becomes HUGE_VAL and "1e-999" becomes 0.
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)  // strtod's HUGE_VAL, or 0 below the smallest
        value = number.find("e-") == std::string::npos ? HUGE_VAL : 0;
    return negative ? -value : value;
}

// Optional sign and decimal digits, as StrToIntW reads them; 0 when none.
std::int32_t LeadingInteger(std::u16string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Unsigned, because long input may wrap, which would be undefined for a signed type:
    // "4294967298" reads as 2.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - u'0');
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// Positions count from 0, so "last()" is the child count of the candidate's parent less one: 4 for
// five children. Any other operand is read as an integer, and one without leading digits gives 0.
// Without a cache in counts the children are counted on each call.
std::int32_t PositionValue(std::u16string_view operand, const XmlNodeRecord* candidate, XmlChildCounts* counts)
{
    if (!XmlEqualsIgnoringCase(operand, u"last()"))
        return LeadingInteger(operand);
    // A node without a parent has no siblings to count, so "last()" is position 0 for it.
    if (!candidate->Parent())
        return 0;
    return (counts ? counts->Of(candidate->Parent()) : XmlChildCount(candidate->Parent())) - 1;
}

// Empty arguments ask for nothing, so with all three empty any element matches. With wildcards
// set, a name that begins with "*" accepts any name; otherwise "*" is compared like other text.
bool MatchesElement(const XmlNodeRecord* element, std::u16string_view name, std::u16string_view attributeName,
                    std::u16string_view attributeValue, bool wildcards)
{
    if (!name.empty() && !(wildcards && name[0] == u'*') && element->name != name)
        return false;
    bool nameMet = attributeName.empty();
    bool valueMet = attributeValue.empty();
    if (nameMet && valueMet)
        return true;
    const XmlAttributeRecord* first = element->firstAttribute;
    if (!first)
        return false;
    // Attributes form a ring, so the walk ends on coming back to the first, not on a null pointer.
    const XmlAttributeRecord* attribute = first;
    do {
        // An empty attributeName has set nameMet already, so its first unit is read only when
        // there is one.
        if (!nameMet && ((wildcards && attributeName[0] == u'*') || attribute->name == attributeName))
            nameMet = true;
        if (!valueMet && attribute->value && *attribute->value == attributeValue)
            valueMet = true;
        if (nameMet && valueMet)
            return true;
        attribute = attribute->next;
    } while (attribute != first);
    return false;
}

// Walks the elements below `node` in document order, entering elements only, until `visit`
// answers true.
template <class Visit>
void ForEachElementBelow(const XmlNodeRecord* node, bool directChildrenOnly, Visit visit)
{
    if (!node || !node->firstChild)
        return;
    const XmlNodeRecord* at = node->firstChild;
    while (at) {
        bool element = at->type == XmlNodeType::Element;
        if (element && visit(const_cast<XmlNodeRecord*>(at)))
            return;
        // The last argument tells the walk whether to go below this node. It is false for nodes
        // that are not elements, and for all nodes when only direct children are wanted.
        at = XmlNextInSubtree(at, node, element && !directChildrenOnly);
    }
}

// Offers the axis's candidates from `context` in order to `offer`, until it answers true.
template <class Offer>
void ForEachCandidate(XmlAxis axis, XmlNodeRecord* context, Offer offer)
{
    switch (axis) {
    case XmlAxis::Self:
        offer(context);
        return;
    case XmlAxis::Parent:
        if (context->Parent())
            offer(context->Parent());
        return;
    case XmlAxis::AncestorOrSelf:
        if (offer(context))
            return;
        [[fallthrough]];
    case XmlAxis::Ancestor:
        // Goes upwards, so the nearest ancestor is offered first and ancestor::x[0] is the closest
        // x.
        for (XmlNodeRecord* at = context->Parent(); at; at = at->Parent())
            if (offer(at))
                return;
        return;
    case XmlAxis::Child:
        if (XmlNodeRecord* first = context->firstChild) {
            // Siblings form a ring as well: the loop has to run once before it compares with the
            // first child, or it would offer nothing.
            XmlNodeRecord* at = first;
            do {
                XmlNodeRecord* next = at->nextSibling;
                if (offer(at))
                    return;
                at = next;
            } while (at != first);
        }
        return;
    case XmlAxis::DescendantOrSelf:
        if (offer(context))
            return;
        [[fallthrough]];
    case XmlAxis::Descendant:
        for (XmlNodeRecord* at = context->firstChild; at; at = XmlNextInSubtree(at, context))
            if (offer(at))
                return;
        return;
    case XmlAxis::None:
        return;
    }
}

// For these axes positions start again at 0 for each node a step starts from. For the others
// SelectAll lets the counter run on through all start nodes of the step.
bool CounterRestarts(XmlAxis axis)
{
    return axis == XmlAxis::Child || axis == XmlAxis::Ancestor || axis == XmlAxis::AncestorOrSelf;
}

// The checks `left` that a node failed leave it a match: none, or only its position, which the
// counter meets.
bool Passes(std::int32_t left, const XmlNodeRecord* node, const XmlQueryStep& step, std::int32_t counter,
            XmlChildCounts* counts)
{
    return left == 0 || (left == kXmlCheckPosition && XmlCheckPosition(node, step, counter, counts));
}

// Whether the step selects the candidate. The counter moves on after a candidate that waits
// for its position, selected or not, or after every candidate when the rules count them all.
bool Selects(XmlNodeRecord* candidate, const XmlQueryStep& step, std::int32_t& counter, XmlChildCounts& counts,
             const XmlQueryRules& rules)
{
    // Take children a, x, a and the step a[1]. The first a waits for its position at counter 0 and
    // moves it to 1; x also fails its name and leaves the counter alone; the second a meets 1 and
    // is selected. With countEveryCandidate x is counted too, so the second a stands at 2 and
    // nothing is selected.
    const std::int32_t left = XmlMatchStep(candidate, step);
    const bool selected = Passes(left, candidate, step, counter, &counts);
    if (left == kXmlCheckPosition || rules.countEveryCandidate)
        counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1);
    return selected;
}

}  // namespace

// Running out of memory while compiling leaves no steps, and a query without steps selects
// nothing.
XmlCompiledQuery::XmlCompiledQuery(std::u16string_view query, const XmlQueryRules& rules) : rules_(rules)
{
    try {
        Compile(query);
    } catch (const std::bad_alloc&) {
        steps_.clear();
    }
    // A counter that runs on across the nodes a step starts from ties a match to the nodes
    // before; only a position reads it.
    walks_ = std::all_of(steps_.begin(), steps_.end(), [](const XmlQueryStep& step) {
        return step.axis != XmlAxis::None && (CounterRestarts(step.axis) || !(step.checks & kXmlCheckPosition));
    });
}

// Reads the query in one pass, keeping only start indexes until a delimiter closes a part. In
// "item[last()-1]" the "[" closes the name "item", the "-" sets the operator and the left operand
// "last()", the "]" takes "1" as the right operand, and the end of the text finishes the step.
void XmlCompiledQuery::Compile(std::u16string_view query)
{
    std::vector<XmlQueryStep>& steps = steps_;
    const XmlQueryRules& rules = rules_;
    const std::size_t length = query.size();
    if (length == 0)
        return;
    bool inLiteral = false;
    std::size_t axisStart = 0;
    std::size_t nameStart = 0;
    std::size_t predicateStart = kUnset;  // kept from step to step, as the operand start
    std::size_t operandStart = kUnset;
    XmlQueryStep step;

    // The first closing delimiter fixes the name. Later calls for the same step change nothing, so
    // the predicate text does not become part of the name.
    auto takeName = [&](std::size_t at) {
        if (!step.name && at > nameStart)
            step.name.emplace(XmlTrimSpaces(query.substr(nameStart, at - nameStart)));
    };
    // An operator right after "[" gives an empty left operand rather than none, so the step still
    // has a predicate.
    auto setLeft = [&](std::size_t at) {
        if (!step.left)
            step.left.emplace(at > predicateStart ? XmlTrimSpaces(query.substr(predicateStart, at - predicateStart))
                                                  : std::u16string_view());
    };
    auto finish = [&] {
        FinishStep(step);
        steps.push_back(std::move(step));
        step = XmlQueryStep();
    };
    steps.reserve(static_cast<std::size_t>(std::count(query.begin(), query.end(), u'/')) + 1);

    for (std::size_t i = 0; i <= length; ++i) {
        // The extra round at i == length closes the last step. It comes before the literal test so
        // that a quote left open cannot keep that step from being finished.
        if (i == length) {
            takeName(i);
            finish();
            break;
        }
        char16_t c = query[i];
        char16_t next = i + 1 < length ? query[i + 1] : 0;
        if (inLiteral) {
            if (c == u'\'')
                inLiteral = false;
            continue;
        }
        if (c == u'/') {
            if (i == 0) {
                fromRoot_ = true;
            } else {
                takeName(i);
                finish();
            }
            // The step was reset by finish, or is still fresh at the start, so the axis set here
            // belongs to the step that follows. In "a//b" that is b.
            if (next == u'/') {
                step.axis = XmlAxis::Descendant;
                ++i;
            }
            axisStart = nameStart = i + 1;
            continue;
        }
        if (c == u'[') {
            takeName(i);
            predicateStart = operandStart = i + 1;
            continue;
        }
        if (c == u']') {
            if (operandStart != kUnset) {
                // Without an operator the text up to "]" is the left operand, as in [2]; after one
                // it is the right. An operand that already holds text is kept.
                std::optional<std::u16string>& target = step.op == kXmlOpNone ? step.left : step.right;
                if ((!target || target->empty()) && i > operandStart)
                    target.emplace(XmlTrimSpaces(query.substr(operandStart, i - operandStart)));
            }
            continue;
        }
        if (c == u':' && next == u':') {
            // In "child::item" the axis is the text from index 0 to 5, and the name starts at 7,
            // after both colons.
            step.axis = XmlAxisByName(query.substr(axisStart, i - axisStart));
            ++i;
            nameStart = i + 1;
            continue;
        }
        // Inside a literal the scan looks only for the closing quote, so "/", "]" or "=" in
        // [@path='a/b'] does not split the query. The quotes stay in the operand, where FinishStep
        // needs them to tell text from numbers.
        if (c == u'\'' && rules.literals) {
            inLiteral = true;
            continue;
        }
        // Operators count only after a "[" has closed the step's name. Before that, "*" or "-" is
        // part of the name, as in "*" or "my-item".
        if (predicateStart == kUnset || !step.name)
            continue;
        std::int32_t op = kXmlOpNone;
        std::size_t width = 1;
        switch (c) {
        case u'=': op = kXmlOpEqual; break;
        case u'<': op = next == u'=' ? kXmlOpLessEqual : kXmlOpLess; break;
        case u'>': op = next == u'=' ? kXmlOpGreaterEqual : kXmlOpGreater; break;
        case u'!': op = next == u'=' ? kXmlOpNotEqual : kXmlOpNone; break;
        case u'+': op = kXmlOpPlus; break;
        case u'-': op = kXmlOpMinus; break;
        case u'*': op = kXmlOpTimes; break;
        case u' ':
            // The blanks on both sides are part of this operator, so its width is 5 and the right
            // operand starts behind the second blank. The index i + 1 is at most the query's
            // length, which substr allows.
            if (query.substr(i + 1, 4) == u"div ") {
                op = kXmlOpDiv;
                width = 5;
            }
            break;
        default: break;
        }
        if (op == kXmlOpNone)
            continue;
        if (op == kXmlOpLessEqual || op == kXmlOpGreaterEqual || op == kXmlOpNotEqual)
            width = 2;
        step.op = op;
        setLeft(i);
        // The loop adds one itself, so only the rest of the operator is skipped here.
        i += width - 1;
        operandStart = i + 1;
    }
}

// With a leading "/" the context only tells which tree is meant; the selection starts at its root.
XmlNodeRecord* XmlCompiledQuery::StartOf(XmlNodeRecord* context) const
{
    return fromRoot_ ? XmlRootOf(context) : context;
}

// The old contents of matches are dropped in any case, and the new ones are put in only after the
// last step. Running out of memory gives 0 and an empty list, just like no match. Nodes are not
// made unique: two items followed by parent::list give the same list twice.
std::int32_t XmlCompiledQuery::SelectAll(XmlNodeRecord* context, std::vector<XmlNodeRecord*>& matches) const
{
    matches.clear();
    try {
        XmlNodeRecord* start = StartOf(context);
        if (steps_.empty() || !start)
            return 0;
        std::vector<XmlNodeRecord*> set{start};
        std::vector<XmlNodeRecord*> from;
        for (const XmlQueryStep& step : steps_) {
            if (step.axis == XmlAxis::None)
                return 0;
            std::int32_t counter = 0;
            XmlChildCounts counts;
            from.swap(set);
            set.clear();
            for (XmlNodeRecord* node : from) {
                // Without a restart positions run across start nodes. For "a//b[1]" and two a
                // elements holding one b each, the first b stands at 0 and the second at 1, so the
                // second is selected.
                if (CounterRestarts(step.axis))
                    counter = 0;
                ForEachCandidate(step.axis, node, [&](XmlNodeRecord* candidate) {
                    if (Selects(candidate, step, counter, counts, rules_))
                        set.push_back(candidate);
                    return false;
                });
            }
        }
        matches.swap(set);
    } catch (const std::bad_alloc&) {
        matches.clear();
    }
    return static_cast<std::int32_t>(matches.size());
}

// Gives the first node SelectAll would list. The quick walk starts a new counter for each start
// node, so it is used only when walks_ says that makes no difference; otherwise the full list is
// built.
XmlNodeRecord* XmlCompiledQuery::FirstOfAll(XmlNodeRecord* context) const
{
    if (walks_)
        return First(context, true);
    std::vector<XmlNodeRecord*> matches;
    return SelectAll(context, matches) > 0 ? matches.front() : nullptr;
}

// Commits to the first node each step selects. For "a/b", when the first a has no b, the result is
// null even if a second a has one; FirstOfAll would go on to that one.
XmlNodeRecord* XmlCompiledQuery::SelectFirst(XmlNodeRecord* context) const
{
    return First(context, false);
}

XmlNodeRecord* XmlCompiledQuery::First(XmlNodeRecord* context, bool goesBack) const
{
    try {
        XmlNodeRecord* start = StartOf(context);
        if (steps_.empty() || !start)
            return nullptr;
        XmlChildCounts counts;
        return FirstFrom(0, start, counts, goesBack);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Going back, every step's matches from one node depend on that node alone (walks_), so the
// first match of the whole run is the first that each step leads to. The tree stays as it is
// during the run, so one set of child counts serves every step.
XmlNodeRecord* XmlCompiledQuery::FirstFrom(std::size_t index, XmlNodeRecord* node, XmlChildCounts& counts,
                                           bool goesBack) const
{
    // Past the last step, the node reached is the result. The recursion is therefore as deep as
    // the query has steps, whatever the depth of the tree.
    if (index == steps_.size())
        return node;
    const XmlQueryStep& step = steps_[index];
    std::int32_t counter = 0;
    XmlNodeRecord* found = nullptr;
    ForEachCandidate(step.axis, node, [&](XmlNodeRecord* candidate) {
        if (!Selects(candidate, step, counter, counts, rules_))
            return false;
        found = FirstFrom(index + 1, candidate, counts, goesBack);
        // True ends the walk over the candidates: when the remaining steps led to a node, or at
        // once after the first selected candidate when not going back.
        return found != nullptr || !goesBack;
    });
    return found;
}

std::int32_t XmlQuerySelectAll(XmlNodeRecord* context, std::u16string_view query, std::vector<XmlNodeRecord*>& matches)
{
    return XmlCompiledQuery(query).SelectAll(context, matches);
}

std::int32_t XmlQuerySelectAll(XmlNodeRecord* context, std::string_view query, std::vector<XmlNodeRecord*>& matches)
{
    // The converted text is a temporary that lives to the end of this statement, long enough for
    // the call to compile and run the query.
    return XmlQuerySelectAll(context, std::u16string_view(XmlFromText(query)), matches);
}

XmlNodeRecord* XmlQuerySelectFirst(XmlNodeRecord* context, std::u16string_view query, const XmlQueryRules& rules)
{
    return XmlCompiledQuery(query, rules).SelectFirst(context);
}

XmlNodeRecord* XmlQuerySelectFirst(XmlNodeRecord* context, std::string_view query)
{
    return XmlQuerySelectFirst(context, std::u16string_view(XmlFromText(query)));
}

// Returns the checks the node did not meet, so 0 is a full match. The position bit is never
// cleared here, since it depends on the counter the caller keeps.
std::int32_t XmlMatchStep(const XmlNodeRecord* node, const XmlQueryStep& step)
{
    std::int32_t mask = step.checks;
    if ((mask & kXmlCheckName) && step.name && node->name == *step.name)
        mask &= ~kXmlCheckName;
    if ((mask & kXmlCheckType) && PassesType(node, step.nodeTest))
        mask &= ~kXmlCheckType;
    if ((mask & (kXmlCheckChild | kXmlCheckChildValue)) && step.left) {
        const std::u16string& left = *step.left;
        // Searches at any depth below the node, not just among its children, and the value check
        // uses the first element found in document order.
        const XmlNodeRecord* found = XmlFindElement(node, left, {}, {}, false);
        if ((mask & kXmlCheckChild) && (node->name == left || (found && found->name == left)))
            mask &= ~kXmlCheckChild;
        if ((mask & kXmlCheckChildValue) && found && step.right) {
            const std::u16string& right = *step.right;
            std::u16string_view leftValue = found->name == left ? XmlNodeValue(found)
                                            : step.numeric ? std::u16string_view(left)
                                                           : StripQuotes(left);
            std::u16string_view rightValue = found->name == right ? XmlNodeValue(found)
                                             : step.numeric ? std::u16string_view(right)
                                                            : StripQuotes(right);
            if (XmlCompareValues(step, leftValue, rightValue))
                mask &= ~kXmlCheckChildValue;
        }
    }
    if ((mask & (kXmlCheckAttribute | kXmlCheckAttributeValue)) && step.left && node->firstAttribute) {
        // The attribute checks are set only for a left operand that begins with "@", so there is a
        // unit to cut off; substr(1) would throw on an empty text.
        std::u16string_view name = std::u16string_view(*step.left).substr(1);
        const XmlAttributeRecord* first = node->firstAttribute;
        const XmlAttributeRecord* attribute = first;
        do {
            if (attribute->name == name) {
                mask &= ~kXmlCheckAttribute;
                if (!(mask & kXmlCheckAttributeValue))
                    break;
                // When the value does not fit, the walk goes on, so a later attribute of the same
                // name can still meet the check.
                if (step.right) {
                    std::u16string_view right = *step.right;
                    std::u16string_view rightValue =
                        !right.empty() && right.substr(1) == attribute->name ? std::u16string_view(attribute->value)
                        : step.numeric                                       ? right
                                                                             : StripQuotes(right);
                    if (XmlCompareValues(step, std::u16string_view(attribute->value), rightValue)) {
                        mask &= ~kXmlCheckAttributeValue;
                        break;
                    }
                }
            }
            attribute = attribute->next;
        } while (attribute != first);
    }
    return mask;
}

// Text is compared unit by unit, case included. Numbers are compared by their difference within
// kEpsilon, and a side without a leading number counts as 0. An operator that is no comparison
// gives false.
bool XmlCompareValues(const XmlQueryStep& step, std::u16string_view left, std::u16string_view right)
{
    if (!step.numeric) {
        int r = left.compare(right);
        switch (step.op) {
        case kXmlOpEqual: return r == 0;
        case kXmlOpNotEqual: return r != 0;
        case kXmlOpLess: return r < 0;
        case kXmlOpLessEqual: return r <= 0;
        case kXmlOpGreater: return r > 0;
        case kXmlOpGreaterEqual: return r >= 0;
        default: return false;
        }
    }
    double d = LeadingNumber(left) - LeadingNumber(right);
    switch (step.op) {
    case kXmlOpEqual: return std::fabs(d) <= kEpsilon;
    case kXmlOpNotEqual: return std::fabs(d) > kEpsilon;
    case kXmlOpLess: return d < -kEpsilon;
    case kXmlOpLessEqual: return d <= kEpsilon;
    case kXmlOpGreater: return d > kEpsilon;
    case kXmlOpGreaterEqual: return d >= -kEpsilon;
    default: return false;
    }
}

// Each parent's children are counted once and the number is kept, so "last()" does not count them
// again for each sibling. The numbers hold only while the tree does not change.
std::int32_t XmlChildCounts::Of(const XmlNodeRecord* parent)
{
    auto [at, added] = counts_.try_emplace(parent, 0);
    if (added)
        at->second = XmlChildCount(parent);
    return at->second;
}

// Compares the counter, which starts at 0, with the position the predicate asks for. For
// [last()-1] under a parent with five children that is 4 - 1 = 3. The range test on the operator
// needs minus and times to lie between plus and div.
bool XmlCheckPosition(const XmlNodeRecord* candidate, const XmlQueryStep& step, std::int32_t counter,
                      XmlChildCounts* counts)
{
    std::int64_t expected = 0;
    if (step.op == kXmlOpNone) {
        expected = step.left ? PositionValue(*step.left, candidate, counts) : 0;
    } else if (step.op >= kXmlOpPlus && step.op <= kXmlOpDiv && step.left && step.right) {
        // Both operands fit in 32 bits, so their sum, difference and product cannot overflow here.
        std::int64_t a = PositionValue(*step.left, candidate, counts);
        std::int64_t b = PositionValue(*step.right, candidate, counts);
        switch (step.op) {
        case kXmlOpPlus: expected = a + b; break;
        case kXmlOpMinus: expected = a - b; break;
        case kXmlOpTimes: expected = a * b; break;
        // Division drops the remainder, and a zero divisor gives position 0 instead of a trap.
        default: expected = b == 0 ? 0 : a / b; break;
        }
    }
    // Wraps as 32-bit arithmetic would.
    return counter == static_cast<std::int32_t>(static_cast<std::uint32_t>(expected));
}

// Tests one node for a caller that walks the tree itself. The counter is passed by value and not
// moved on; that is left to the caller.
bool XmlStepMatches(const XmlNodeRecord* node, const XmlQueryStep& step, std::int32_t counter, XmlChildCounts* counts)
{
    return Passes(XmlMatchStep(node, step), node, step, counter, counts);
}

// Names are matched exactly. Those listed with None end up like an unknown name: a step on that
// axis offers no candidates, so the whole query selects nothing.
XmlAxis XmlAxisByName(std::u16string_view name)
{
    struct Named {
        std::u16string_view name;
        XmlAxis axis;
    };
    static constexpr Named kAxes[] = {
        {u"ancestor", XmlAxis::Ancestor},
        {u"ancestor-or-self", XmlAxis::AncestorOrSelf},
        {u"child", XmlAxis::Child},
        {u"descendant", XmlAxis::Descendant},
        {u"descendant-or-self", XmlAxis::DescendantOrSelf},
        {u"following", XmlAxis::None},
        {u"parent", XmlAxis::Parent},
        {u"preceding", XmlAxis::None},
        {u"preceding-sibling", XmlAxis::None},
        {u"self", XmlAxis::Self},
    };
    for (const Named& entry : kAxes)
        if (entry.name == name)
            return entry.axis;
    return XmlAxis::None;
}

// Stops at the first match in document order and gives null when there is none. The node itself is
// not tested, only what lies below it.
XmlNodeRecord* XmlFindElement(const XmlNodeRecord* node, std::u16string_view name, std::u16string_view attributeName,
                              std::u16string_view attributeValue, bool directChildrenOnly)
{
    XmlNodeRecord* found = nullptr;
    ForEachElementBelow(node, directChildrenOnly, [&](XmlNodeRecord* element) {
        if (!MatchesElement(element, name, attributeName, attributeValue, true))
            return false;
        found = element;
        return true;
    });
    return found;
}

// Unlike XmlFindElement this passes no wildcards, so "*" finds only elements with that literal
// name; an empty name is the way to ask for all.
std::vector<XmlNodeRecord*> XmlFindAllElements(const XmlNodeRecord* node, std::u16string_view name,
                                               std::u16string_view attributeName, std::u16string_view attributeValue,
                                               bool directChildrenOnly)
{
    std::vector<XmlNodeRecord*> found;
    ForEachElementBelow(node, directChildrenOnly, [&](XmlNodeRecord* element) {
        if (MatchesElement(element, name, attributeName, attributeValue, false))
            found.push_back(element);
        return false;
    });
    return found;
}

// For an element this is the value of its first child, whatever its type, and it looks no deeper:
// "<price>9</price>" gives "9", an element without children an empty text. The result is a view,
// so it must not outlive the text it points to.
std::u16string_view XmlNodeValue(const XmlNodeRecord* node)
{
    if (!node)
        return {};
    if (node->type == XmlNodeType::Element)
        return node->firstChild ? std::u16string_view(node->firstChild->value) : std::u16string_view();
    return node->value;
}
