// The path query language over XML trees. It borrows XPath's look but is its own: positions
// count from 0, "//" gives the next step the descendant axis, a step has at most one predicate,
// only single quotes make literals, names compare with their prefix as written, and nothing is
// ever rejected: text that does not fit compiles into steps that select nothing.
#pragma once

#include "xml/XmlNodeRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class XmlAxis {
    None,  // unknown, or known but without a routine: the run selects nothing
    Ancestor,
    AncestorOrSelf,
    Child,
    Descendant,
    DescendantOrSelf,
    Parent,
    Self,
};

// Node test kinds; 1 to 5 are node types.
enum XmlNodeTest : std::int32_t {
    kXmlTestAnyNode = -1,    // "node()"
    kXmlTestAnyElement = 1,  // "*"
    kXmlTestCData = 2,       // "cdata()"
    kXmlTestComment = 3,     // "comment()"
    kXmlTestPi = 4,          // "pi()"
    kXmlTestText = 5,        // "text()"
    kXmlTestNamed = 6,       // an element of the step's name
};

enum XmlPredicateKind : std::int32_t {
    kXmlPredicateNone = 0,
    kXmlPredicatePosition = 1,
    kXmlPredicateAttribute = 2,
    kXmlPredicateChild = 3,
};

enum XmlOperator : std::int32_t {
    kXmlOpNone = 0,
    kXmlOpEqual = 1,
    kXmlOpGreater = 2,
    kXmlOpGreaterEqual = 3,
    kXmlOpLess = 4,
    kXmlOpLessEqual = 5,
    kXmlOpNotEqual = 6,
    kXmlOpPlus = 7,
    kXmlOpMinus = 8,
    kXmlOpTimes = 9,
    kXmlOpDiv = 10,
};

// The checks a step asks of every candidate.
enum XmlCheckMask : std::int32_t {
    kXmlCheckName = 1,
    kXmlCheckChildValue = 2,
    kXmlCheckPosition = 4,
    kXmlCheckType = 8,
    kXmlCheckAttribute = 16,
    kXmlCheckAttributeValue = 32,
    kXmlCheckChild = 64,
};

// One step of a compiled query.
struct XmlQueryStep {
    XmlAxis axis = XmlAxis::Child;
    std::optional<std::u16string> name;
    std::int32_t nodeTest = kXmlTestNamed;
    std::int32_t predicate = kXmlPredicateNone;
    std::optional<std::u16string> left;
    std::optional<std::u16string> right;
    std::int32_t op = kXmlOpNone;
    bool numeric = false;
    std::int32_t checks = 0;
};

// How a query is read and run. The defaults are the module's; the framework reader's copy
// has no literals and counts positions over every candidate.
struct XmlQueryRules {
    // Single quotes make literals, inside which "/", "[", "]", "::" and the operators are text.
    bool literals = true;
    // The position counter is the candidate's index among all that the axis visits, whatever
    // their kind; otherwise only candidates that pass every other check are counted.
    bool countEveryCandidate = false;
};

class XmlChildCounts;

// A query read once and run from any context, as often as wanted: what a caller holds that
// asks the same question of many trees. Compiling never fails; a query that could not be
// stored selects nothing.
class XmlCompiledQuery {
public:
    explicit XmlCompiledQuery(std::u16string_view query, const XmlQueryRules& rules = {});

    // Every match, in run order with duplicates kept; `matches` is replaced. 0 for an empty
    // query, a step without an axis routine, or no match.
    std::int32_t SelectAll(XmlNodeRecord* context, std::vector<XmlNodeRecord*>& matches) const;
    // The first of those matches (null for none), found depth first without making the others
    // where the steps allow it.
    XmlNodeRecord* FirstOfAll(XmlNodeRecord* context) const;
    // The node that following only the first match of each step reaches, never going back to
    // try a later match of an earlier step; null when a step selects nothing.
    XmlNodeRecord* SelectFirst(XmlNodeRecord* context) const;
    const std::vector<XmlQueryStep>& Steps() const { return steps_; }
    // The context, or its tree's root for a query that starts with "/".
    XmlNodeRecord* StartOf(XmlNodeRecord* context) const;

private:
    void Compile(std::u16string_view query);
    // Depth first from the context; `goesBack` tries the later matches of a step whose first
    // leads to none.
    XmlNodeRecord* First(XmlNodeRecord* context, bool goesBack) const;
    XmlNodeRecord* FirstFrom(std::size_t index, XmlNodeRecord* node, XmlChildCounts& counts, bool goesBack) const;

    XmlQueryRules rules_;
    std::vector<XmlQueryStep> steps_;
    bool fromRoot_ = false;
    // Whether FirstOfAll may walk depth first.
    bool walks_ = false;
};

// The query compiled for this one run.
std::int32_t XmlQuerySelectAll(XmlNodeRecord* context, std::u16string_view query,
                               std::vector<XmlNodeRecord*>& matches);
// The 8-bit query is converted from code page 936.
std::int32_t XmlQuerySelectAll(XmlNodeRecord* context, std::string_view query,
                               std::vector<XmlNodeRecord*>& matches);
// Follows only the first match of each step (XmlCompiledQuery::SelectFirst).
XmlNodeRecord* XmlQuerySelectFirst(XmlNodeRecord* context, std::u16string_view query,
                                   const XmlQueryRules& rules = {});
XmlNodeRecord* XmlQuerySelectFirst(XmlNodeRecord* context, std::string_view query);

// The step's checks that the node fails: 0 is a match, exactly kXmlCheckPosition a match that
// still waits for its position test.
std::int32_t XmlMatchStep(const XmlNodeRecord* node, const XmlQueryStep& step);
bool XmlCompareValues(const XmlQueryStep& step, std::u16string_view left, std::u16string_view right);

// The child counts that last() reads, each parent's counted once for all the candidates of a
// step, so a step over n children costs n, not n squared.
class XmlChildCounts {
public:
    std::int32_t Of(const XmlNodeRecord* parent);

private:
    std::unordered_map<const XmlNodeRecord*, std::int32_t> counts_;
};

// Whether the counter equals the step's position for the candidate; `counts`, when given,
// keeps the child counts for the next candidate of the same step.
bool XmlCheckPosition(const XmlNodeRecord* candidate, const XmlQueryStep& step, std::int32_t counter,
                      XmlChildCounts* counts = nullptr);
// Whether the node meets every check of the step, its position for that counter included.
bool XmlStepMatches(const XmlNodeRecord* node, const XmlQueryStep& step, std::int32_t counter,
                    XmlChildCounts* counts = nullptr);
XmlAxis XmlAxisByName(std::u16string_view name);

// The first element below the node, in document order, that meets the conditions whose texts
// are not empty: its name ("*" first matches any), an attribute's name ("*" first matches any)
// and an attribute's value, which different attributes may meet.
XmlNodeRecord* XmlFindElement(const XmlNodeRecord* node, std::u16string_view name, std::u16string_view attributeName,
                              std::u16string_view attributeValue, bool directChildrenOnly);
// Every element that meets them, compared exactly (no "*"), in document order.
std::vector<XmlNodeRecord*> XmlFindAllElements(const XmlNodeRecord* node, std::u16string_view name,
                                               std::u16string_view attributeName, std::u16string_view attributeValue,
                                               bool directChildrenOnly);

// An element's value is its first child's; any other node's its own; empty when none.
std::u16string_view XmlNodeValue(const XmlNodeRecord* node);
