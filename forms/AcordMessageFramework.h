#pragma once

#include <array>
#include <string_view>

// Names from the messages of the ACORD insurance data standard, kept with the forms engine for the
// exchange of form data with rating systems: the request messages, and the transaction codes
// (index 0 is an unknown transaction, spelled as the exchange spells it).
inline constexpr std::array<std::string_view, 6> kAcordMessageNames = {
    "PersAutoPolicyQuoteInq", "PersAutoPolicyAdd", "PersAutoPolicyMod",
    "HomePolicyQuoteInq",     "HomePolicyAdd",     "HomePolicyMod"};
inline constexpr std::array<std::string_view, 4> kAcordTransactionCodes = {"UNKOWN", "QTE", "NBS", "PCH"};
