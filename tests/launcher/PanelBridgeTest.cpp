/*
 * Exercises the calls the panel's page makes into native code, from the wide strings it passes to
 * the script value it gets back. Send makes one such call on the main web view and returns the
 * reply's kind and text, which the Expect helpers compare. Settings that shape the panel are
 * written before CreatePanel, and the panel has to exist before Send. The effects are then read
 * from the test folder, the stored settings, the globals and the lines that the system object
 * records. A table read from a file drives one test for each command and is compared with the
 * dispatcher's own list.
 */
#include "../app/TestText.h"
#include "../core/SparseFile.h"
#include "LauncherFixture.h"
#include "app/Folders.h"
#include "app/SystemApiWin.h"
#include "app/WideText.h"
#include "launcher/PanelBridge.h"
#include "launcher/WindowCommands.h"

#include <gmock/gmock.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Keeps the kind beside the text, because the boolean true and the string "true" have the same
// text.
struct Reply {
    int kind = kMbUndefined;
    std::string text;  // program text
    std::wstring wide;  // the engine's own text
};

// Leaves the creation of the panel to each test, which can therefore write more settings first.
class PanelBridge : public LauncherFixture {
protected:
    PanelBridge()
    {
        SetCfg("autoStart", "0");
        SetCfg("hidePanelStart", "1");
    }

    // The page's call: texts in UTF-8 (the test folder is plain ASCII); missing trailing
    // arguments arrive as "undefined".
    static Reply Send(const std::vector<std::string>& arguments)
    {
        std::vector<std::wstring> wide;
        for (const std::string& argument : arguments) {
            // Both types hold 16-bit units on Windows, so the units are copied one by one and
            // surrogate pairs stay intact.
            const std::u16string units = codepage::ToUtf16(argument, codepage::kUtf8);
            wide.emplace_back(units.begin(), units.end());
        }
        // Pointers are taken only after all the strings are in place: a growing vector moves its
        // strings, and c_str() of a short one would then point to the old spot.
        std::vector<const wchar_t*> pointers;
        for (const std::wstring& argument : wide)
            pointers.push_back(argument.c_str());
        const ScriptValue value = mbtestCallBound(Globals().mainWebView.GetHandle(), "sendMessage",
                                                  static_cast<int>(pointers.size()),
                                                  pointers.data());
        // May be null for a value that has no text; both forms of the reply are then empty.
        const wchar_t* text = mbtestValueText(value);
        return {mbtestValueKind(value), text ? FromWide(text) : std::string(), text ? text : L""};
    }
    static void ExpectBool(const Reply& reply, bool value)
    {
        EXPECT_EQ(reply.kind, kMbBoolean);
        EXPECT_EQ(reply.text, value ? "true" : "false");
    }
    // Compares the text in the program's code page. Tests whose answer holds characters outside
    // that page compare Reply::wide instead.
    static void ExpectText(const Reply& reply, const std::string& text)
    {
        EXPECT_EQ(reply.kind, kMbString);
        EXPECT_EQ(reply.text, text);
    }
    static void ExpectNothing(const Reply& reply) { EXPECT_EQ(reply.kind, kMbUndefined); }

    bool PanelShown() const { return IsWindowVisible(State().mainWindow) != FALSE; }
};

// ---- the shared table of the bridge ----

struct TableRow {
    std::string category;
    std::string command;
    std::vector<std::string> args;
    std::string reply;
};

std::vector<TableRow> ReadBridgeTable()
{
    std::ifstream file(PANEL_BRIDGE_TABLE, std::ios::binary);
    // Opened as binary, so the table's bytes reach the parser unchanged.
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    JsonDocument table;
    std::vector<TableRow> rows;
    // A missing or malformed table gives no rows, and so no command tests; the BridgeTableFile
    // test fails on the empty list and makes that visible.
    if (!table.Load(text))
        return rows;
    for (int i = 0; i < table.GetCount("commands"); ++i) {
        // The document is read by paths, such as "commands[0].args[1]" for the second argument
        // name of the first row.
        const std::string row = "commands[" + std::to_string(i) + "]";
        TableRow entry{table.GetText(row + ".category"), table.GetText(row + ".command"), {},
                       table.GetText(row + ".reply")};
        for (int j = 0; j < table.GetCount(row + ".args"); ++j)
            entry.args.push_back(table.GetText(row + ".args[" + std::to_string(j) + "]"));
        rows.push_back(entry);
    }
    return rows;
}

const char* ReplyName(BridgeReply reply)
{
    switch (reply) {
    case BridgeReply::Text:
        return "text";
    case BridgeReply::Json:
        return "json";
    case BridgeReply::Bool:
        return "bool";
    // Leaves the switch for the return at the end, which also serves a value outside the
    // enumeration.
    case BridgeReply::Undefined:
        break;
    }
    return "undefined";
}

class BridgeTable : public PanelBridge, public ::testing::WithParamInterface<TableRow> {
protected:
    // A harmless value for each meaningful argument.
    std::string Value(const TableRow& row, const std::string& name) const
    {
        // The meaning of "kind" depends on the command, so it is chosen from the row and not from
        // the table of names below.
        if (name == "kind") {
            const std::map<std::string, std::string> kinds{
                {"OPEN", "fileLocation"}, {"COPY", "CompletePath"}, {"DEL", "iconCache"}};
            // CREATE has two forms: a row with three arguments makes a cached icon, and a row of
            // another length makes desktop shortcuts.
            if (row.command == "CREATE")
                return row.args.size() == 3 ? "iconCache" : "desktopShortcuts";
            // at() throws for a command without an entry, so a new command with a "kind" argument
            // fails until it is given a value here.
            return kinds.at(row.command);
        }
        const std::map<std::string, std::string> values{
            {"text", "{\"CI\":1001,\"DI\":1000,\"data\":{\"1000\":{\"order\":0,\"name\":\"G\",\"item\":{}}}}"},
            {"mode", "null"},
            {"path", folder + "none.exe"},
            {"params", ""},
            {"dir", ""},
            {"name", "a"},
            {"id", "1001"},
            {"spec", "$computer"},
            {"targetAndIcon", "x|C:\\y.dll,3"},
            {"on", "1"},
            {"elementId", "hk"},
            {"list", "[]"},
            {"target", "http://example.org/"},
        };
        // An argument name without a value of its own gets "hello", so a new row can run before
        // anything is added here.
        const auto found = values.find(name);
        return found == values.end() ? "hello" : found->second;
    }
};

TEST_P(BridgeTable, EveryCommandAnswersInTheTablesForm)
{
    CreatePanel();
    const TableRow& row = GetParam();
    std::vector<std::string> arguments{row.category, row.command};
    for (const std::string& name : row.args)
        arguments.push_back(Value(row, name));
    // The names in the row have been replaced by values, in the order in which the row lists them.
    const Reply reply = Send(arguments);
    if (row.reply == "bool") {
        EXPECT_EQ(reply.kind, kMbBoolean);
    } else if (row.reply == "undefined") {
        EXPECT_EQ(reply.kind, kMbUndefined);
    } else {
        EXPECT_EQ(reply.kind, kMbString);
        JsonDocument parsed;
        if (row.reply == "json") {
            // An empty text passes as well, since some commands answer one when there is no file
            // behind them, as the load does without a data file.
            EXPECT_TRUE(reply.text.empty() || parsed.Load(reply.text)) << reply.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, BridgeTable, ::testing::ValuesIn(ReadBridgeTable()), [](const auto& info) {
    // Test names may hold only letters, digits and underscores, and must differ. The first row, if
    // it were JDB and load, would become "JDB_load_0"; the index keeps rows for the same command
    // apart.
    std::string name = info.param.category + "_" + info.param.command + "_" + std::to_string(info.index);
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(BridgeTableFile, NamesExactlyTheCommandsTheDispatcherAnswers)
{
    const std::vector<TableRow> rows = ReadBridgeTable();
    // Without this check, an unreadable table would show up only as a long difference between the
    // two maps.
    ASSERT_FALSE(rows.empty());
    std::map<std::pair<std::string, std::string>, std::string> table;
    for (const TableRow& row : rows)
        table[{row.category, row.command}] = row.reply;
    // Both maps are keyed by category and command, so a command that is missing on either side, or
    // has another reply form, makes them differ. Rows for the same pair fall into one entry, in
    // which the last form stays.
    std::map<std::pair<std::string, std::string>, std::string> dispatcher;
    for (const BridgeCommandInfo& command : PanelBridgeCommands())
        dispatcher[{std::string(command.category), std::string(command.command)}] = ReplyName(command.reply);
    EXPECT_EQ(dispatcher, table);
}

// ---- the commands ----

TEST_F(PanelBridge, WithoutADataFileTheLoadIsEmpty)
{
    CreatePanel();
    ExpectText(Send({"JDB", "load"}), "");
    // In this category an unknown command answers false, where listIcon, menu and loadCfg answer
    // nothing.
    ExpectBool(Send({"JDB", "other"}), false);
}

TEST_F(PanelBridge, SavedDataLoadsBackWithCharactersOutsideTheCodePage)
{
    CreatePanel();
    // Three kinds of character: 中 is in code page 936, ก is not, and the last one, U+1F600, needs
    // two UTF-16 units.
    const std::string store = "{\"CI\":1001,\"DI\":1001,\"data\":{\"1000\":{\"name\":\"中ก\xF0\x9F\x98\x80\"}}}";
    ExpectBool(Send({"JDB", "save", store}), true);
    const std::string saved = FileText(folder + "JDB.json");
    EXPECT_EQ(saved, "{\"CI\":1001,\"DI\":1001,\"data\":{\"1000\":{\"name\":\"\xD6\xD0\\u0e01\\ud83d\\ude00\"}}}");
    const Reply loaded = Send({"JDB", "load"});
    EXPECT_EQ(loaded.text, saved);
    JsonDocument page;
    ASSERT_TRUE(page.Load(loaded.text));
    // The path "data.1000.name" is written as UTF-16 bytes, low byte first, and the value comes
    // back in the same form.
    const ByteArray name = page.GetTextW(ByteArray{'d', 0, 'a', 0, 't', 0, 'a', 0, '.', 0, '1', 0, '0', 0, '0', 0, '0', 0,
                                                   '.', 0, 'n', 0, 'a', 0, 'm', 0, 'e', 0});
    const std::u16string expected = codepage::ToUtf16("中ก\xF0\x9F\x98\x80", codepage::kUtf8);
    // Makes sure there are enough bytes for the comparison below, which looks at the expected
    // units only and not at what may follow them.
    ASSERT_GE(name.size(), expected.size() * 2);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name.data()), expected.size()), expected);
}

TEST_F(PanelBridge, ASaveThatFailsPartWayLeavesTheOldFileByteForByte)
{
    CreatePanel();
    const std::string old = "{\"CI\":1001,\"DI\":1000,\"data\":{\"1000\":{\"name\":\"old\"}}}\r\n";
    WriteBytes(folder + "JDB.json", old);
    // Held open without delete sharing: the new text is written beside it and cannot take its place.
    const HANDLE held = CreateFileW(ToWide(folder + "JDB.json").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ExpectBool(Send({"JDB", "save", "{\"CI\":1002}"}), false);
    CloseHandle(held);
    EXPECT_EQ(FileText(folder + "JDB.json"), old);
    // A temporary file left by the failed save would match this pattern. INVALID_HANDLE_VALUE
    // means there is none; the zeroed structure keeps the failure message well defined in either
    // case.
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(ToWide(folder + "JDB.json.*.tmp").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left behind: " << FromWide(found.cFileName);
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
}

// The page itself tells a short store from a damaged one.
TEST_F(PanelBridge, AShortFileIsAnsweredAsItStands)
{
    CreatePanel();
    // A text cut off in the middle comes back as it is; the load does not turn it down for being
    // malformed.
    WriteBytes(folder + "JDB.json", "{\"CI\":10");
    ExpectText(Send({"JDB", "load"}), "{\"CI\":10");
    WriteBytes(folder + "JDB.json", "{}");
    ExpectText(Send({"JDB", "load"}), "{}");
}

// Cut at its first zero byte, the text would reach the page as a shorter one it might take whole.
TEST_F(PanelBridge, AFileHoldingAZeroByteIsAnsweredAsWhyItCannotBeRead)
{
    CreatePanel();
    const std::string store = "{\"CI\":1002,\"DI\":1000,\"data\":{\"1000\":{\"order\":0,\"name\":\"a\",\"item\":{}}}}";
    // Of four zero bytes the first is reported, at offset 0. In the second file the zero follows
    // 40 characters, so the offset is 40.
    WriteBytes(folder + "JDB.json", std::string(4, '\0') + store);
    // The reason is a JSON string with its quotes, which the page can tell from a store, since
    // that is an object.
    ExpectText(Send({"JDB", "load"}), "\"the data file holds a zero byte at offset 0\"");
    WriteBytes(folder + "JDB.json", store.substr(0, 40) + std::string(1, '\0') + store.substr(40));
    ExpectText(Send({"JDB", "load"}), "\"the data file holds a zero byte at offset 40\"");
}

// A text editor's UTF-8 is read as UTF-8, characters outside code page 936 included; the next
// save writes the program's own form.
TEST_F(PanelBridge, AStoreInUtf8LoadsAsUtf8AndIsSavedIn936)
{
    CreatePanel();
    const std::string utf8 = "{\"CI\":1001,\"DI\":1001,\"data\":{\"1000\":{\"order\":0,\"name\":\"记事本ก\",\"item\":{}}}}";
    WriteBytes(folder + "JDB.json", utf8);
    const Reply loaded = Send({"JDB", "load"});
    EXPECT_EQ(loaded.kind, kMbString);
    const std::u16string expected = codepage::ToUtf16(utf8, codepage::kUtf8);
    // Compared in wide form, because ก has no place in code page 936 and would not survive in
    // Reply::text.
    EXPECT_EQ(loaded.wide, std::wstring(expected.begin(), expected.end()));
    ExpectBool(Send({"JDB", "save", utf8}), true);
    // The save writes the characters of 936 as bytes and ก as an escape.
    EXPECT_EQ(FileText(folder + "JDB.json"), Gbk("{\"CI\":1001,\"DI\":1001,\"data\":{\"1000\":{\"order\":0,\"name\":\"记事本") +
                                                 "\\u0e01\",\"item\":{}}}}");
    // Loaded again, the escape is answered as its six characters; it becomes ก only when the page
    // parses the text.
    ExpectText(Send({"JDB", "load"}), Gbk("{\"CI\":1001,\"DI\":1001,\"data\":{\"1000\":{\"order\":0,\"name\":\"记事本") +
                                          "\\u0e01\",\"item\":{}}}}");
}

// An editor's UTF-16 with its mark is read, and the next save writes the program's own form.
TEST_F(PanelBridge, AStoreInUtf16LoadsAndIsSavedIn936)
{
    CreatePanel();
    const std::string utf8 = "{\"CI\":1001,\"DI\":1001,\"data\":{\"1000\":{\"order\":0,\"name\":\"记事本ก\",\"item\":{}}}}";
    const std::u16string units = codepage::ToUtf16(utf8, codepage::kUtf8);
    std::string bytes = "\xFF\xFE";
    // Each unit goes out low byte first, as the mark FF FE announces: "{" becomes 7B 00.
    for (char16_t unit : units)
        bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    WriteBytes(folder + "JDB.json", bytes);
    const Reply loaded = Send({"JDB", "load"});
    EXPECT_EQ(loaded.kind, kMbString);
    // The expected units hold no mark, so the load must drop it before it answers.
    EXPECT_EQ(loaded.wide, std::wstring(units.begin(), units.end()));
    ExpectBool(Send({"JDB", "save", utf8}), true);
    const std::string saved = Gbk("{\"CI\":1001,\"DI\":1001,\"data\":{\"1000\":{\"order\":0,\"name\":\"记事本") +
                              "\\u0e01\",\"item\":{}}}}";
    EXPECT_EQ(FileText(folder + "JDB.json"), saved);
    ExpectText(Send({"JDB", "load"}), saved);
}

// "\xC2\xA5" is 楼 in 936 and "¥" in UTF-8, either as likely: the reading is answered, and the
// file is copied aside before the first save replaces it.
constexpr char kDoubtedStore[] = "{\"CI\":1001,\"DI\":1001,\"data\":{\"1000\":{\"name\":\"\xC2\xA5\"}}}";

TEST_F(PanelBridge, AFileReadInDoubtIsCopiedAsideBeforeTheFirstSave)
{
    CreatePanel();
    WriteBytes(folder + "JDB.json", kDoubtedStore);
    const std::u16string reading = codepage::ToUtf16(kDoubtedStore, codepage::kUtf8);
    // The reading answered is the UTF-8 one, in which the two bytes are the single character "¥".
    EXPECT_EQ(Send({"JDB", "load"}).wide, std::wstring(reading.begin(), reading.end()));
    ExpectBool(Send({"JDB", "save", "{\"CI\":1002}"}), true);
    // The name carries the system object's local time, 2021-06-30 14:30:05, and the copy holds the
    // bytes as they were, not the reading.
    EXPECT_EQ(FileText(folder + "JDB.doubted-20210630-143005.json"), kDoubtedStore);
    EXPECT_EQ(FileText(folder + "JDB.json"), "{\"CI\":1002}");
    // The first copy settles the doubt, so a second save makes no further one.
    ExpectBool(Send({"JDB", "save", "{\"CI\":1003}"}), true);
    EXPECT_FALSE(FileExists(folder + "JDB.doubted-20210630-143005-2.json"));
    // Read surely, the file is saved over as it stands; read in doubt again, kept again.
    WriteBytes(folder + "JDB.json", Gbk("{\"n\":\"系统\"}"));
    // The load is what decides: it reads these bytes without doubt, and the save after it makes no
    // copy.
    Send({"JDB", "load"});
    ExpectBool(Send({"JDB", "save", "{\"CI\":1004}"}), true);
    EXPECT_FALSE(FileExists(folder + "JDB.doubted-20210630-143005-2.json"));
    WriteBytes(folder + "JDB.json", kDoubtedStore);
    // A new load in doubt calls for a new copy. The clock has not moved, so the name is taken and
    // "-2" is added; the first copy stays untouched.
    Send({"JDB", "load"});
    ExpectBool(Send({"JDB", "save", "{\"CI\":1005}"}), true);
    EXPECT_EQ(FileText(folder + "JDB.doubted-20210630-143005-2.json"), kDoubtedStore);
    EXPECT_EQ(FileText(folder + "JDB.doubted-20210630-143005.json"), kDoubtedStore);
}

TEST_F(PanelBridge, AFileReadInDoubtThatCannotBeCopiedIsNotSavedOver)
{
    CreatePanel();
    WriteBytes(folder + "JDB.json", kDoubtedStore);
    Send({"JDB", "load"});
    // Every name of this second taken.
    WriteBytes(folder + "JDB.doubted-20210630-143005.json", "taken");
    // With the plain name and the numbers 2 to 100, all hundred names that the save tries are
    // taken.
    for (int attempt = 2; attempt <= 100; ++attempt)
        WriteBytes(folder + "JDB.doubted-20210630-143005-" + std::to_string(attempt) + ".json", "taken");
    // Without a copy the save refuses and leaves the data file alone; the doubt stays.
    ExpectBool(Send({"JDB", "save", "{\"CI\":1002}"}), false);
    EXPECT_EQ(FileText(folder + "JDB.json"), kDoubtedStore);
    EXPECT_EQ(FileText(folder + "JDB.doubted-20210630-143005-100.json"), "taken");
    // One second later the plain name is free. No new load comes in between, so the save still
    // knows that the file was read in doubt.
    system.localTime.wSecond = 6;
    ExpectBool(Send({"JDB", "save", "{\"CI\":1002}"}), true);
    EXPECT_EQ(FileText(folder + "JDB.doubted-20210630-143006.json"), kDoubtedStore);
    EXPECT_EQ(FileText(folder + "JDB.json"), "{\"CI\":1002}");
}

TEST_F(PanelBridge, AFileThatIsNeitherUtf8Nor936IsAnsweredAsWhy)
{
    CreatePanel();
    // No character begins with the byte FF in UTF-8 or in 936, and inside the text the pair FF FE
    // is no UTF-16 mark.
    WriteBytes(folder + "JDB.json", "{\"CI\":1001,\"DI\":1001,\"data\":{\"1000\":{\"name\":\"\xFF\xFE\"}}}");
    ExpectText(Send({"JDB", "load"}), "\"the data file is neither UTF-8 nor code page 936 text\"");
}

// The page moves a damaged file aside before it saves: kept whole beside the data file, and
// the next save writes a new one.
TEST_F(PanelBridge, ADamagedFileIsKeptAsideAndThePanelSavesAgain)
{
    CreatePanel();
    // This is well-formed JSON: what counts as damaged is the page's decision, and the command
    // moves the file without judging it.
    const std::string damaged = "{\"CI\":1001}";
    WriteBytes(folder + "JDB.json", damaged);
    // The answer is the full path of the file that was kept.
    ExpectText(Send({"JDB", "keepDamaged"}), folder + "JDB.damaged-20210630-143005.json");
    EXPECT_EQ(FileText(folder + "JDB.damaged-20210630-143005.json"), damaged);
    // The file has been moved, not copied, so the load finds none and answers as at a first start.
    ExpectText(Send({"JDB", "load"}), "");
    ExpectBool(Send({"JDB", "save", "{\"CI\":1002}"}), true);
    EXPECT_EQ(FileText(folder + "JDB.json"), "{\"CI\":1002}");
    WriteBytes(folder + "JDB.json", damaged);
    // The same second again: the earlier file must not be replaced, so the name gets "-2".
    ExpectText(Send({"JDB", "keepDamaged"}), folder + "JDB.damaged-20210630-143005-2.json");
    EXPECT_EQ(FileText(folder + "JDB.damaged-20210630-143005.json"), damaged);
    // Two calls, two moves: the name already taken costs no extra recorded move.
    EXPECT_EQ(system.Lines("MoveFile").size(), 2u);
}

// Taken for a missing file, an unreadable one would be saved over at the first change.
TEST_F(PanelBridge, AFileThatCannotBeReadIsAnsweredAsWhyAndStaysWhenItCannotBeMoved)
{
    CreatePanel();
    const std::string store = "{\"CI\":1001,\"DI\":1000,\"data\":{\"1000\":{\"name\":\"held\"}}}";
    WriteBytes(folder + "JDB.json", store);
    // Opened without delete sharing, so the file cannot be renamed while this handle is open.
    const HANDLE held = CreateFileW(ToWide(folder + "JDB.json").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ExpectText(Send({"JDB", "load"}), "\"the data file cannot be read\"");
    // An empty text tells the page that nothing was moved, and the file is still in its place
    // afterwards.
    ExpectText(Send({"JDB", "keepDamaged"}), "");
    CloseHandle(held);
    EXPECT_EQ(FileText(folder + "JDB.json"), store);
    EXPECT_FALSE(FileExists(folder + "JDB.damaged-20210630-143005.json"));
}

// A gigabyte, of which only the start is written: larger than any store, it is not read.
TEST_F(PanelBridge, AFileLargerThanAnyStoreIsAnsweredAsUnreadable)
{
    CreatePanel();
    WriteBytes(folder + "JDB.json", "{\"CI\":1001}");
    // The file begins with a well-formed store, so it is the size alone that makes the load answer
    // with a reason.
    ASSERT_TRUE(SetSparseFileSize(ToWide(folder + "JDB.json"), 1ull << 30));
    ExpectText(Send({"JDB", "load"}), "\"the data file cannot be read\"");
    DeleteFileW(ToWide(folder + "JDB.json").c_str());
}

// One combination of lock and button, with the result expected of it; the lock is the text stored
// in the settings.
struct DragCase {
    const char* locked;
    bool buttonDown;
    bool dragged;
};

class PanelDrag : public PanelBridge, public ::testing::WithParamInterface<DragCase> {};

// The page's press can reach native code after its release: the system's drag would then wait
// for a release that never comes, and the panel would follow the pointer.
TEST_P(PanelDrag, TheSystemDragsOnlyAnUnlockedPanelWhileTheButtonIsDown)
{
    SetCfg("lockPanelPosition", GetParam().locked);
    // Puts the left button into the keys that the system object holds as down; otherwise it counts
    // as up.
    if (GetParam().buttonDown)
        system.keysDown.insert(VK_LBUTTON);
    CreatePanel();
    ExpectBool(Send({"resize", "move"}), GetParam().dragged);
    // The reply and the recorded call must agree: true goes with exactly one drag, false with
    // none.
    EXPECT_EQ(system.Lines("DragWindow").size(), GetParam().dragged ? 1u : 0u);
    ExpectBool(Send({"resize", "other"}), false);
}

// All four combinations; only the unlocked panel with the button down is dragged.
INSTANTIATE_TEST_SUITE_P(LockAndButton, PanelDrag,
                         ::testing::Values(DragCase{"0", true, true}, DragCase{"0", false, false},
                                           DragCase{"1", true, false}, DragCase{"1", false, false}));

// A namespace variable, because a timer callback has no parameter through which the test could
// pass its own state.
bool moveLoopRan = false;

// Runs only while a message loop runs inside the bridge call; Esc ends a move loop.
void CALLBACK EndMoveLoop(HWND, UINT, UINT_PTR, DWORD)
{
    moveLoopRan = true;
    PostMessageW(State().mainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
}

// With the product's system interface: the button is up here, so no move loop may start.
TEST_F(PanelBridge, APressWhoseButtonIsAlreadyUpStartsNoMoveLoopOfTheSystem)
{
    SystemApiWin product;
    // Declared after `product`, so it is destroyed before the object it refers to.
    ScopedSystemApi real(product);
    ShowWindow(CreatePanel(), SW_SHOWNOACTIVATE);
    PumpMessages();
    moveLoopRan = false;
    // A timer without a window calls back only when this thread dispatches messages. The test
    // pumps none after this line, so the callback can run only from a loop inside Send. It fires
    // after 300 ms and its Esc ends such a loop, so the test fails instead of hanging.
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, EndMoveLoop);
    ExpectBool(Send({"resize", "move"}), false);
    // Killed before anything else pumps messages, so the callback cannot run in a later test.
    KillTimer(nullptr, timer);
    EXPECT_FALSE(moveLoopRan) << "the system's move loop ran";
}

struct HideCase {
    const char* mode;
    bool hidden;
};

class HideOnRun : public PanelBridge, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HideOnRun, HidesThePanelUnlessTheModeSaysNoHide)
{
    SetCfg("hidePanelRun", "1");
    // With ThreadRun at 0 the shell call is already recorded when Send returns, and the check
    // below need not wait for it.
    SetCfg("ThreadRun", "0");
    CreatePanel();
    // Shows the panel, which the next line makes sure of; a panel that was hidden from the start
    // would pass the hiding cases without being tested.
    DoWindowCommand(1001, 1);
    ASSERT_TRUE(PanelShown());
    ExpectBool(Send({"listIcon", "RUN", GetParam().mode, folder + "none.exe", "", ""}), true);
    EXPECT_EQ(PanelShown(), !GetParam().hidden);
    EXPECT_THAT(system.Lines("ShellExecute"), ::testing::SizeIs(1));
}

// The mode is a list parted by "|". "noHide" counts in any letter case and with other parts around
// it, while "pc-1" and "admin" leave the hiding in force.
INSTANTIATE_TEST_SUITE_P(Modes, HideOnRun,
                         ::testing::Values(HideCase{"null|noHide", false}, HideCase{"admin|NOHIDE|pc-2", false},
                                           HideCase{"admin", true}, HideCase{"null|pc-1", true}));

TEST_F(PanelBridge, TheHideButtonsHideThePanelAndOpenNoSettings)
{
    CreatePanel();
    for (const char* button : {"1002", "1003"}) {
        // Shown again for each button, so the second one does not find the panel already hidden by
        // the first.
        DoWindowCommand(1001, 1);
        ExpectBool(Send({"button", button}), true);
        EXPECT_FALSE(PanelShown()) << button;
    }
    ExpectNothing(Send({"button", "1004"}));
}

TEST_F(PanelBridge, ThePageConfigurationCarriesTheSettings)
{
    SetCfg("disableTabHover", "1");
    // Rows are parted by "#br#" and fields by "|". The first row has five fields, the last of them
    // the address; the second has only four and is left out, so the count is 1.
    SetCfg("soList", "g|Go|true|g.ico|https://g/?q=#br#four|parts|only|here");
    CreatePanel();
    const Reply reply = Send({"loadCfg", "getJson"});
    JsonDocument page;
    ASSERT_TRUE(page.Load(reply.text)) << reply.text;
    EXPECT_FALSE(page.GetBool("disableTabHover"));
    EXPECT_EQ(page.GetCount("soList"), 1);
    EXPECT_EQ(page.GetText("soList[0].url"), "https://g/?q=");
    EXPECT_EQ(page.GetText("getTitle"), "Orvi");
}

TEST_F(PanelBridge, UpdateChecksAreAllowedThreeDaysAfterTheLastQuery)
{
    CreatePanel();
    // Moves the system object's date, day first and then month, and asks on that day.
    auto queryOn = [&](WORD day, WORD month) {
        system.localTime.wDay = day;
        system.localTime.wMonth = month;
        return Send({"loadCfg", "isAllowUpdates"}).text;
    };
    // Read as numbers, the dates behind the later answers differ by 72 (20210702 from 20210630),
    // 2, 2 and 3, so updates are allowed from a difference of 3 on.
    EXPECT_EQ(queryOn(30, 6), "false");  // a first start stores today
    EXPECT_EQ(StoredCfg("lastCheckUpdateTime"), "20210630");
    EXPECT_EQ(queryOn(2, 7), "true");    // a new month counts as more than three days
    EXPECT_EQ(queryOn(4, 7), "false");
    EXPECT_EQ(StoredCfg("lastCheckUpdateTime"), "20210704");
    EXPECT_EQ(queryOn(6, 7), "false");   // each query stores its own date
    EXPECT_EQ(queryOn(9, 7), "true");
    EXPECT_EQ(StoredCfg("lastCheckUpdateTime"), "20210709");
}

TEST_F(PanelBridge, VersionNewVersionCheckAndCacheKeys)
{
    SetCfg("newVersionCheck", "1");
    CreatePanel();
    ExpectText(Send({"loadCfg", "getVersion"}), "1.2.4");
    ExpectBool(Send({"loadCfg", "newVersionCheck"}), true);
    ExpectText(Send({"loadCfg", "getMemoryCacheKey"}), "{}");
    // With the cache off the answer is an empty object. With it on the answer is the file's text,
    // which is empty until the file exists.
    Config().MemoryCache = 1;
    ExpectText(Send({"loadCfg", "getMemoryCacheKey"}), "");
    EnsureDirectory(folder + "cache");
    WriteBytes(folder + "cache\\MemoryCacheKey.json", "{\"1001\":\"10011\"}");
    ExpectText(Send({"loadCfg", "getMemoryCacheKey"}), "{\"1001\":\"10011\"}");
    ExpectNothing(Send({"loadCfg", "other"}));
}

TEST_F(PanelBridge, TheLanguageSectionOfThePanel)
{
    CreatePanel();
    const Reply reply = Send({"LANG", "get"});
    JsonDocument section;
    ASSERT_TRUE(section.Load(reply.text));
    EXPECT_GT(section.GetCount(""), 0);
    // The page gets the main table whole, in the very text that the table writes of itself.
    EXPECT_EQ(reply.text, Globals().languageTables.main.ToText(""));
    ExpectNothing(Send({"LANG", "set"}));
}

TEST_F(PanelBridge, CopyingTexts)
{
    CreatePanel();
    // These three copy nothing and show no message; the last leaves out the argument, which then
    // arrives as "undefined".
    Send({"cmd", "copy", "undefined"});
    Send({"cmd", "copy", "null"});
    Send({"cmd", "copy"});
    EXPECT_THAT(system.Lines("SetClipboardText"), IsEmpty());
    EXPECT_THAT(system.Lines("MessageBox"), IsEmpty());
    ExpectNothing(Send({"cmd", "copy", "中"}));
    EXPECT_THAT(system.Lines("SetClipboardText"), ElementsAre("SetClipboardText [中]"));
    // The clipboard now refuses: the cmd form reports it in a message box and the listIcon form by
    // its answer.
    system.clipboardAnswer = false;
    Send({"cmd", "copy", "x"});
    EXPECT_THAT(system.Lines("MessageBox"), ElementsAre("MessageBox main [复制失败！] [ ] 0x40000"));
    ExpectBool(Send({"listIcon", "COPY", "CompletePath", "URL:http://example.org/"}), false);
    system.clipboardAnswer = true;
    ExpectBool(Send({"listIcon", "COPY", "CompletePath", "url:x"}), true);
    // The attempts that failed are recorded too. "URL:" is taken off the third text, while "url:x"
    // keeps its lower-case prefix.
    EXPECT_THAT(system.Lines("SetClipboardText"),
                ElementsAre("SetClipboardText [中]", "SetClipboardText [x]", "SetClipboardText [http://example.org/]",
                            "SetClipboardText [url:x]"));
}

TEST_F(PanelBridge, KeyCaptureIsSwitchedByThePage)
{
    CreatePanel();
    ExpectNothing(Send({"cmd", "keyCapture", "1", "hotKey"}));
    EXPECT_EQ(Globals().hotKeyCapture.on, 1);
    EXPECT_EQ(Globals().hotKeyCapture.elementId, "hotKey");
    // Switching off clears the stored element, even though the page names one in this call too.
    Send({"cmd", "keyCapture", "0", "hotKey"});
    EXPECT_EQ(Globals().hotKeyCapture.on, 0);
    EXPECT_EQ(Globals().hotKeyCapture.elementId, "");
}

TEST_F(PanelBridge, PathConversionsAndItemTargetsUseThePlaceholders)
{
    SetCfg("ThreadRun", "0");
    CreatePanel();
    // The folder without its closing backslash, since that is what %qd% stands for.
    const std::string own = folder.substr(0, folder.size() - 1);
    ExpectText(Send({"cmd", "enEnvironmentPath", folder + "tools\\a.exe"}), "%qd%\\tools\\a.exe");
    // Decoding accepts the placeholder in capitals, while encoding writes it in small letters.
    ExpectText(Send({"cmd", "deEnvironmentPath", "%QD%\\tools\\a.exe"}), own + "\\tools\\a.exe");
    // The path and the parameter are both expanded before they reach the shell, and the empty last
    // argument becomes the program folder with its backslash.
    Send({"listIcon", "RUN", "null", "%qd%\\a.exe", "%qd%", ""});
    EXPECT_THAT(system.Lines("ShellExecute"),
                ElementsAre("ShellExecute 0x440 [] [" + Utf8(own) + "\\a.exe] [" + Utf8(own) + "] [" + Utf8(folder) +
                            "] 10"));
}

TEST_F(PanelBridge, IconCacheCommands)
{
    CreatePanel();
    ExpectBool(Send({"listIcon", "CREATE", "iconCache", "1001", "$computer"}), true);
    ExpectBool(Send({"listIcon", "CREATE", "iconCache", "..\\1001", folder + "x.jpg|" + folder + "x.jpg"}), false);
    WriteBytes(folder + "pic.jpg", "JPEG bytes");
    // The part before "|" is the item's path and the part after it the picture; both may use the
    // placeholder. The picture's bytes are stored unchanged under the .png name.
    ExpectBool(Send({"listIcon", "CREATE", "iconCache", "1002", "%qd%\\a|%qd%\\pic.jpg"}), true);
    EXPECT_EQ(FileText(folder + "cache\\icon\\1002.png"), "JPEG bytes");
    ExpectNothing(Send({"listIcon", "DEL", "iconCache", "1002"}));
    EXPECT_FALSE(FileExists(folder + "cache\\icon\\1002.png"));
    ExpectNothing(Send({"listIcon", "CREATE", "other", "1002"}));
}

TEST_F(PanelBridge, AFileLocationWhoseThreadCannotStartIsReported)
{
    CreatePanel();
    WriteBytes(folder + "shown.txt", "x");
    // Makes the start of a thread fail. The reply stays undefined, so the message box is the only
    // sign of it.
    system.threadStartRefusal = ERROR_NOT_ENOUGH_MEMORY;
    ExpectNothing(Send({"listIcon", "OPEN", "fileLocation", folder + "shown.txt"}));
    EXPECT_THAT(system.Lines("MessageBox"), ElementsAre("MessageBox main [执行失败] [ ] 0x40000"));
    system.threadStartRefusal.reset();
    ExpectNothing(Send({"listIcon", "OPEN", "fileLocation", folder + "shown.txt"}));
    // The folder is opened from another thread, so its line may come after Send has returned and
    // has to be waited for.
    EXPECT_TRUE(system.WaitForLine("OpenFolderAndSelect [" + Utf8(folder) + "shown.txt]"));
    EXPECT_THAT(system.Lines("MessageBox"), ::testing::SizeIs(1));
}

TEST_F(PanelBridge, OpeningATargetGoesToTheShellWithNoVerb)
{
    CreatePanel();
    ExpectNothing(Send({"cmd", "open", "https://example.org/"}));
    EXPECT_THAT(system.Lines("ShellExecute"), ElementsAre("ShellExecute 0x440 [<none>] [https://example.org/] [<none>] [<none>] 10"));
}

TEST_F(PanelBridge, UnknownCategoriesAndCommandsAnswerNothing)
{
    CreatePanel();
    ExpectNothing(Send({"nothing", "get"}));
    ExpectNothing(Send({"listIcon", "other", "x", "y"}));
    ExpectNothing(Send({"menu", "other"}));
    // A call with no arguments at all must be answered like an unknown category.
    ExpectNothing(Send({}));
    EXPECT_THAT(system.Lines("ShellExecute"), IsEmpty());
}

TEST_F(PanelBridge, TheDeveloperFunctionReloadsAndOpensTheTools)
{
    SetCfg("debug", "1");
    CreatePanel();
    // Calls the separately bound Debug function, which sendMessage does not cover, and returns
    // only the kind of the reply.
    auto debug = [](std::vector<const wchar_t*> arguments) {
        return mbtestValueKind(mbtestCallBound(Globals().mainWebView.GetHandle(), "Debug",
                                               static_cast<int>(arguments.size()), arguments.data()));
    };
    // The first argument must be "debug": with another word the call answers a boolean and reloads
    // nothing, although 6001 is the reload command.
    EXPECT_EQ(debug({L"other", L"6001"}), kMbBoolean);
    EXPECT_THAT(Engine("wkeReload"), IsEmpty());
    EXPECT_EQ(debug({L"debug", L"6001"}), kMbUndefined);
    EXPECT_THAT(Engine("wkeReload"), ::testing::SizeIs(1));
    EXPECT_EQ(debug({L"debug", L"6002"}), kMbUndefined);
    EXPECT_THAT(Engine("wkeSetDebugConfig"), ElementsAre(HasSubstr("showDevTools")));
    EXPECT_EQ(debug({L"debug", L"6003"}), kMbUndefined);
}

}  // namespace
