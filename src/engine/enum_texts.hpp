#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace clicktrove {

// The texts of an enumeration's cases, one row per case in declaration order: the table the display texts, the
// stored raw values and the lists of every case are all read from. A row in another order, or a case missing
// between two others, fails the static_assert beside each table.
template <class Enum, std::size_t N>
struct EnumTexts {
    static_assert(std::is_enum_v<Enum>);

    std::array<std::pair<Enum, std::string_view>, N> rows;

    constexpr std::string_view text(Enum value) const {
        for (const auto& [row, text] : rows) {
            if (row == value) return text;
        }
        return {};
    }

    // Exact, case-sensitive match; nothing for any other text.
    constexpr std::optional<Enum> fromText(std::string_view text) const {
        for (const auto& [row, rowText] : rows) {
            if (rowText == text) return row;
        }
        return std::nullopt;
    }

    constexpr std::array<Enum, N> values() const {
        std::array<Enum, N> out{};
        for (std::size_t i = 0; i < N; ++i) out[i] = rows[i].first;
        return out;
    }

    constexpr bool isInDeclarationOrder() const {
        for (std::size_t i = 0; i < N; ++i) {
            if (static_cast<std::size_t>(rows[i].first) != i) return false;
        }
        return true;
    }
};

}  // namespace clicktrove
