// An item's icon source (the target, optionally "|" and an icon file with an index) and the
// decisions about it that need no system. Texts are program text (code page 936).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct IconSpecParts {
    std::string path;
    std::string iconFile;
    int index = 0;
};

// The parts of a source, "/" turned into "\"; a part that holds more commas than one sets
// nothing.
IconSpecParts SplitIconSpec(std::string_view spec);
// From the last "." of the file name on ("" when there is none), as the shell's
// PathFindExtension finds it: a "\" or a blank after a "." ends that extension.
std::string PathExtension(std::string_view path);
std::u16string PathExtension(std::u16string_view path);
// ".png", ".jpg", ".jpeg" or ".bmp" in any letter case: cached as the file's own bytes.
bool IsPictureExtension(std::string_view extension);
// Sources whose icon file gives its picture through the shell: ".ico" files, and sources
// ending ".exe,0" in any letter case.
bool UsesIconFileShellIcon(std::string_view spec, std::string_view extension);
// "URL:|" in any letter case: a web item without an icon of its own.
bool IsBareWebIconSpec(std::string_view spec);
// More than 50 MiB: made by a child copy of the program.
bool NeedsIconChild(std::uint64_t sizeOnDisk);
// Digits only, at least one: the only item ids used in a file name.
bool IsItemId(std::string_view id);
// The text as one command-line argument, in the UTF-16 the command line is made of: in double
// quotes, with the backslashes before a quote doubled and the quote escaped, so that the
// program reads it back unchanged. Quoted after the conversion from program text, so that a
// quote stays a quote whatever byte stands before it there.
std::u16string QuoteArgument(std::string_view text);
