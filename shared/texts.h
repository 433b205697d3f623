// SPDX-License-Identifier: MIT
// Sentences made of a translated text and the values it names: "%1" .. "%9"
// in the text stand for the values in order, wherever the language puts
// them; "%%" is a percent sign.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

std::string Fill(std::string_view text, std::initializer_list<std::string_view> values);
