// The terminal front-end's own options, and the lines that parse them.
#pragma once

#include <string>
#include <string_view>

#include "frontends/common/option_line.h"

namespace perudan::frontends {

// How the terminal front-end draws: characters and symbols, or real
// pixels through one of the image protocols; auto asks the terminal.
enum class TerminalFormat { kAuto, kSymbols, kSixels, kKitty, kIterm };
// The symbols of the symbol format: 2 x 2 blocks, 2 x 3 sextants or
// 2 x 4 braille dots per character cell.
enum class TerminalSymbols { kBlocks, kSextants, kBraille };

struct TerminalOptions {
  TerminalFormat format = TerminalFormat::kAuto;
  TerminalSymbols symbols = TerminalSymbols::kSextants;
};

inline constexpr Named<TerminalFormat> kTerminalFormats[] = {{"auto", TerminalFormat::kAuto},
                                                             {"symbols", TerminalFormat::kSymbols},
                                                             {"sixels", TerminalFormat::kSixels},
                                                             {"kitty", TerminalFormat::kKitty},
                                                             {"iterm", TerminalFormat::kIterm}};
inline constexpr Named<TerminalSymbols> kTerminalSymbolChoices[] = {{"blocks", TerminalSymbols::kBlocks},
                                                                    {"sextants", TerminalSymbols::kSextants},
                                                                    {"braille", TerminalSymbols::kBraille}};

inline constexpr OptionLine<TerminalOptions> kTerminalOptionLines[] = {
    {"--terminal-format", true,
     [](std::string_view name, std::string_view value, TerminalOptions& options) {
       return pick(kTerminalFormats, name, value, &options.format);
     }},
    {"--terminal-symbols", true,
     [](std::string_view name, std::string_view value, TerminalOptions& options) {
       return pick(kTerminalSymbolChoices, name, value, &options.symbols);
     }},
};

}  // namespace perudan::frontends
