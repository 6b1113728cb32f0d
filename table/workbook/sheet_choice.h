#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace calvane {

// The sheet a run reads: by its number among the workbook's sheets (counted from 1) when the
// text is all digits, else by its name as the workbook has it; the first without a text.
class SheetChoice {
  public:
    explicit SheetChoice(const std::string& text);

    bool chooses(std::size_t index, const std::string& name) const;

  private:
    std::optional<std::size_t> m_index;
    std::string m_name;
};

} // namespace calvane
