// What the shell start needs to decide without the system: the folder of a "$" name and the
// text of a failed start. Texts are program text (code page 936).
#pragma once

#include <string>
#include <string_view>

// The CSIDL of a shell folder name such as "$computer" (compared exactly); the desktop for
// any other name.
int ShellFolderCsidl(std::string_view name);
// The language key ("tips.errFNF" ...) of a start failure code; "" for codes without one.
std::string_view ShellFailureKey(unsigned code);
// "Code：", the code, "\r\nInfo：", the reason, "\r\nPath：" and the file (full-width colons),
// a path on a drive or a share written with the system's separators.
std::string ShellFailureText(unsigned code, std::string_view reason, std::string_view file);
// The path with every "/" turned into "\" when it names a place on a drive ("C:") or a share
// (two separators first); any other text (a web address, a shell name) as it stands.
std::string WithSystemSeparators(std::string_view path);
