// Numbers as the game writes them into its log and texts: integers in decimal, floats in
// their shortest form that reads back the same ("1.1", "0.825", "60").
#pragma once

#include <string>

namespace brisko {

std::string FormatFloat(float value);

}  // namespace brisko
