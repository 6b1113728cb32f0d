#pragma once

#include <cstddef>
#include <string_view>

namespace calvane {

// Where a sheet's XML can be cut into pieces that parse apart: right after a row's end tag,
// never inside a comment, a CDATA section or a processing instruction ("<" stands raw nowhere
// else in XML but at a tag). A document type stops the cutting: its entities could stand for
// anything.
class XmlCuts {
  public:
    static constexpr std::size_t none = std::string_view::npos;

    // The first cut at or past least in text, which may have grown since the last call, or none
    // among the bytes so far.
    std::size_t next(std::string_view text, std::size_t least);
    // The first count bytes of the text are gone.
    void dropped(std::size_t count) { m_position -= count; }
    bool cutting() const { return m_cutting; }

  private:
    enum class Inside { Text, Comment, CData, Instruction };
    Inside m_inside = Inside::Text;
    std::size_t m_position = 0; // where the scan goes on
    bool m_cutting = true;
};

} // namespace calvane
