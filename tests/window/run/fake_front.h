#pragma once

#include "run_cases.h"

#include "window/run/form_design.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calvane::testing {

// A front end of the test's own, over Front (a RunFront): it answers the file dialogs in order
// (cancelling once the answers run out) and records every dialog and box as the user would see
// them. Like the windows' save dialogs, it adds the default extension to a name typed without
// one.
template <class Front> class FakeFront : public Front {
  public:
    explicit FakeFront(std::vector<std::optional<std::string>> answers, bool detailed = false)
        : m_answers(std::move(answers)), m_detailed(detailed) {}

    std::int64_t speciesColumn() override { return species; }
    std::int64_t firstMeasureColumn() override { return firstMeasure; }
    bool detailedStatistics() override { return m_detailed; }
    std::optional<std::string> askInputFile() override { return ask(openDialog); }
    std::optional<std::string> askOutputFile() override {
        std::optional<std::string> name = ask(saveDialog);
        if (name && !std::filesystem::path(*name).has_extension())
            *name += formDesign::saveDefaultExtension;
        return name;
    }
    void showMessage(const std::string& message) override { seen.push_back(message); }

    std::vector<std::string> seen;
    // The number boxes.
    std::int64_t species = 2;
    std::int64_t firstMeasure = 4;

  private:
    std::optional<std::string> ask(const std::string& dialog) {
        seen.push_back(dialog);
        return m_next < m_answers.size() ? m_answers[m_next++] : std::nullopt;
    }

    std::vector<std::optional<std::string>> m_answers;
    std::size_t m_next = 0;
    bool m_detailed;
};

} // namespace calvane::testing
