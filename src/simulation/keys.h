// The keys the stages act on, compared as character codes.
#pragma once

namespace perudan::simulation {

inline constexpr int kReturn = 13;
inline constexpr int kEsc = 27;
inline constexpr int kSpace = 32;
inline constexpr int kPlus = 43;
inline constexpr int kMinus = 45;

}  // namespace perudan::simulation
