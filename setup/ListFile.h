// The list file's stored form: every character of a line is kept as (code + ListFileKey) modulo
// 256; line breaks are stored as they are.
#pragma once

#include <string>

#include "classes.h"

// One stored line in plain text; the line keeps its length.
std::string DecodeListLine(const std::string& stored);
// The stored form of one plain line (what the archive preparation writes).
std::string EncodeListLine(const std::string& plain);
// A new list holding every line of stored decoded, in order.
TStringList DecodeListLines(const TStringList& stored);
