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
// "Code：", the code, "\r\nInfo：", the reason, "\r\nPath：" and the file (full-width colons).
std::string ShellFailureText(unsigned code, std::string_view reason, std::string_view file);
