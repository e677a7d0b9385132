// Script values, bound functions and run-script results of the stand-in engine.
#include "engine/StandInState.h"

#include "engine/EngineRules.h"
#include "engine/StandIn.h"

#include <set>

namespace standin {

namespace {

// A value is a tag and kind in the high word and, for numbers and strings, an index into the
// value table in the low word; 0 is undefined.
constexpr std::uint64_t kTag = 0x5C5C0000;

// The table entry behind a number or string handle. Undefined, null and booleans need none: Decode
// answers them from fixed values.
struct Value {
    int kind = kMbUndefined;
    std::wstring text;     // what script turns the value into
    std::wstring passed;   // the text as jsToStringW hands it over
};

struct Binding {
    BoundFunctionFn function = nullptr;
    void* parameter = nullptr;
};

// Handles hold positions in this deque, so entries are appended and go only all together in
// ClearScript. A deque does not move its elements when it grows at the end, which keeps the text
// pointers given out by ValueText and PassedText valid; in a vector they would break.
std::deque<Value> values;
std::map<std::string, Binding> bindings;
std::map<std::string, ScriptValue> scriptResults;
// wke/wkeJsBind.cpp (functionCallbackImpl) and wke/wkeWebView.cpp (globalExec) make a state for
// every bound call and every question for one; none is ever handed out twice.
std::deque<std::unique_ptr<ScriptExec>> states;
// NewState frees the oldest state once this many are held, so a state pointer lasts until 4096
// newer ones have been made.
constexpr std::size_t kMaxStates = 4096;

// The shift binds tighter than the last |, so the index fills the low word untouched: kind 3 with
// index 5 gives 0x5C5C000300000005. The tag keeps every encoded value different from 0, the plain
// undefined.
ScriptValue Encode(int kind, std::uint32_t index)
{
    return static_cast<ScriptValue>((kTag | static_cast<std::uint64_t>(kind)) << 32 | index);
}

// Gives null for a value that was not encoded here, which callers must tell apart from undefined.
const Value* Decode(ScriptValue value)
{
    static const Value undefinedValue{kMbUndefined, L"undefined", L"undefined"};
    static const Value nullValue{kMbNull, L"null", L"null"};
    static const Value falseValue{kMbBoolean, L"false", L"false"};
    static const Value trueValue{kMbBoolean, L"true", L"true"};
    if (value == 0)
        return &undefinedValue;
    const auto bits = static_cast<std::uint64_t>(value);
    // Clears the kind byte before the comparison: a high word of 0x5C5C0004 becomes 0x5C5C0000 and
    // passes, while a value with any other upper bits is refused.
    if ((bits >> 32 & ~std::uint64_t{0xFF}) != kTag)
        return nullptr;
    const int kind = static_cast<int>(bits >> 32 & 0xFF);
    const auto index = static_cast<std::uint32_t>(bits);
    switch (kind) {
    case kMbUndefined:
        return &undefinedValue;
    case kMbNull:
        return &nullValue;
    case kMbBoolean:
        return index ? &trueValue : &falseValue;
    default:
        // Numbers and strings land here, as does an unknown kind byte. An index past the end of
        // the table gives null, as for a handle kept over ClearScript while the table is empty.
        return index < values.size() ? &values[index] : nullptr;
    }
}

}  // namespace

// The number counts for booleans and numbers only, the text for strings only. An unknown kind
// yields 0, the same as undefined.
ScriptValue MakeValue(int kind, double number, const wchar_t* text)
{
    switch (kind) {
    case kMbNull:
        return Encode(kMbNull, 0);
    case kMbBoolean:
        return Encode(kMbBoolean, number != 0 ? 1 : 0);
    case kMbNumber: {
        // The number is kept only as its text, so 5.0 is stored as "5" and -0.0 as "0".
        const std::wstring written = Wide(LogText(number).c_str());
        values.push_back({kMbNumber, written, written});
        return Encode(kMbNumber, static_cast<std::uint32_t>(values.size() - 1));
    }
    case kMbString: {
        // A null text makes an empty string value, not script's null.
        const std::wstring written = text ? text : L"";
        values.push_back({kMbString, written, enginerules::ThroughUtf8(written)});
        return Encode(kMbString, static_cast<std::uint32_t>(values.size() - 1));
    }
    default:
        return 0;
    }
}

// -1 marks a value Decode refuses; 0 as input is a valid undefined and answers kMbUndefined.
int ValueKind(ScriptValue value)
{
    const Value* decoded = Decode(value);
    return decoded ? decoded->kind : -1;
}

const wchar_t* ValueText(ScriptValue value)
{
    const Value* decoded = Decode(value);
    return decoded ? decoded->text.c_str() : nullptr;
}

const wchar_t* PassedText(ScriptValue value)
{
    const Value* decoded = Decode(value);
    return decoded ? decoded->passed.c_str() : nullptr;
}

// The list owns the state; callers must not delete it.
ScriptExec* NewState(EngineView* view)
{
    if (states.size() >= kMaxStates)
        states.pop_front();
    states.push_back(std::make_unique<ScriptExec>());
    states.back()->view = view;
    return states.back().get();
}

EngineView* ViewOfState(ScriptState state)
{
    // The pointer is only compared with the states still held and not followed, so one that was
    // dropped answers null. The view is checked too, because a state can outlive its view.
    for (const auto& known : states) {
        if (known.get() == state)
            return IsLive(known->view) ? known->view : nullptr;
    }
    return nullptr;
}

ScriptValue ScriptResult(const std::string& script)
{
    const auto found = scriptResults.find(script);
    return found == scriptResults.end() ? 0 : found->second;
}

void SetScriptResult(const std::string& script, ScriptValue value)
{
    scriptResults[script] = value;
}

ScriptValue CallBound(EngineView* view, EngineFrame* frame, const std::string& name,
                      const std::vector<std::wstring>& arguments)
{
    // wke/wkeJsBind.cpp binds the functions into the top frame of a page only: a frame inside
    // it has none of them.
    const auto found = bindings.find(name);
    // The frame test applies only when both frame and view are given; a null frame counts as the
    // top frame.
    if (found == bindings.end() || !found->second.function || (frame && view && frame != &view->mainFrame))
        return 0;
    ScriptExec* exec = NewState(view);
    // Every argument arrives as a string value, so a bound function that expects a number gets its
    // text.
    for (const std::wstring& argument : arguments)
        exec->arguments.push_back(MakeValue(kMbString, 0, argument.c_str()));
    return found->second.function(exec, found->second.parameter);
}

// The four go together: stored results are handles into the value table, and would name other
// entries if the table alone were emptied and filled again.
void ClearScript()
{
    values.clear();
    bindings.clear();
    scriptResults.clear();
    states.clear();
}

}  // namespace standin

using namespace standin;

// The argument count is only logged; CallBound passes however many arguments it gets. Binding a
// name again replaces the earlier function.
ENGINE_API void wkeJsBindFunction(const char* name, BoundFunctionFn function, void* parameter,
                                  unsigned argumentCount)
{
    Log("wkeJsBindFunction", name, argumentCount);
    bindings[name ? name : ""] = Binding{function, parameter};
}

ENGINE_API ScriptValue jsArg(ScriptState state, int index)
{
    // A missing argument reads as undefined, so a bound function called with too few still gets a
    // value.
    if (!state || index < 0 || static_cast<std::size_t>(index) >= state->arguments.size())
        return 0;
    return state->arguments[static_cast<std::size_t>(index)];
}

ENGINE_API const wchar_t* jsToStringW(ScriptState, ScriptValue value)
{
    return PassedText(value);
}

ENGINE_API EngineView* jsGetWebView(ScriptState state)
{
    return ViewOfState(state);
}

ENGINE_API ScriptValue jsStringW(ScriptState, const wchar_t* text)
{
    return MakeValue(kMbString, 0, text);
}

ENGINE_API ScriptValue jsTrue()
{
    return MakeValue(kMbBoolean, 1, nullptr);
}

ENGINE_API ScriptValue jsFalse()
{
    return MakeValue(kMbBoolean, 0, nullptr);
}

ENGINE_API ScriptValue jsUndefined()
{
    return 0;
}

namespace {

// A script's value as the engine gives it back: in a closure only a return statement has one.
ScriptValue RunResult(const std::string& script, bool inClosure)
{
    // The condition covers both tests: in a closure "1+1" gives undefined, while "return 1+1" is
    // looked up under that whole text, the word return included.
    return inClosure && !script.starts_with("return") ? 0 : ScriptResult(script);
}

}  // namespace

// wke/wkeWebView.cpp (runJS): run at once, also inside a bound call or a dialog, in a closure.
ENGINE_API ScriptValue wkeRunJSW(EngineView*, const wchar_t* script)
{
    Log("wkeRunJSW", script);
    // Converted to UTF-8 so that wide and narrow scripts find the same stored result.
    return RunResult(Utf8(script), true);
}

ENGINE_API ScriptValue wkeRunJS(EngineView*, const char* script)
{
    Log("wkeRunJS", script);
    return RunResult(LogText(script), true);
}

ENGINE_API ScriptValue wkeRunJsByFrame(EngineView*, EngineFrame*, const char* script, bool inClosure)
{
    Log("wkeRunJsByFrame", script, inClosure);
    return RunResult(LogText(script), inClosure);
}

ENGINE_API ScriptState wkeGlobalExec(EngineView* view)
{
    Log("wkeGlobalExec");
    return IsLive(view) ? NewState(view) : nullptr;
}

ENGINE_API ScriptState wkeGetGlobalExecByFrame(EngineView* view, EngineFrame* frame)
{
    Log("wkeGetGlobalExecByFrame");
    // A child frame's view is set to null when the page's next load commits, so asking for its
    // state then gives null.
    return IsLive(view) && frame && frame->view == view ? NewState(view) : nullptr;
}

ENGINE_API EngineFrame* wkeWebFrameGetMainFrame(EngineView* view)
{
    Log("wkeWebFrameGetMainFrame");
    return IsLive(view) ? &view->mainFrame : nullptr;
}

ENGINE_API void wkeWebFrameGetMainWorldScriptContext(EngineView*, EngineFrame*, void** context)
{
    Log("wkeWebFrameGetMainWorldScriptContext");
    if (context)
        *context = nullptr;
}

ENGINE_API bool wkeIsMainFrame(EngineView* view, EngineFrame* frame)
{
    Log("wkeIsMainFrame");
    return IsLive(view) && frame == &view->mainFrame;
}

ENGINE_API bool wkeIsWebRemoteFrame(EngineView*, EngineFrame*)
{
    Log("wkeIsWebRemoteFrame");
    return false;
}

namespace {

// Strings the caller made and has not deleted yet; a delete of any other is ignored.
std::set<EngineString*>& MadeStrings()
{
    static std::set<EngineString*> made;
    return made;
}

}  // namespace

ENGINE_API EngineString* wkeCreateStringW(const wchar_t* text, std::size_t length)
{
    // The length counts wide characters and the text needs no terminator; with a null text the
    // length is ignored.
    auto* string = new EngineString{text ? std::wstring(text, length) : std::wstring()};
    MadeStrings().insert(string);
    return string;
}

ENGINE_API void wkeDeleteString(EngineString* string)
{
    // erase tells whether the pointer was in the set, so a second delete does nothing, and neither
    // does deleting an address string that the engine keeps on its own stack during a callback.
    if (MadeStrings().erase(string))
        delete string;
}

MBTEST_API int ENGINE_CALL mbtestStringCount()
{
    return static_cast<int>(MadeStrings().size());
}

ENGINE_API const wchar_t* wkeGetStringW(const EngineString* string)
{
    return string ? string->text.c_str() : L"";
}

ENGINE_API void wkeSetStringW(EngineString* string, const wchar_t* text, std::size_t length)
{
    Log("wkeSetStringW", text ? std::wstring(text, length).c_str() : L"");
    // The new text is built in full before it replaces the old one, so it may be a part of this
    // same string.
    if (string)
        string->text = text ? std::wstring(text, length) : std::wstring();
}
