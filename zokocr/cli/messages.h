// Messages of zokocr: one line each on standard error, "zokocr: " first.
#pragma once
#include <string>

void Message(const std::string& text);
