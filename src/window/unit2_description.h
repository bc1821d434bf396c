#pragma once

#include <string_view>

// The stored description of TForm1: the text of unit2.dfm, compiled in.
extern const std::string_view Form1Description;
