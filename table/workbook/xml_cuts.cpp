/*
 * Finds places just after a row's end tag where a worksheet's XML can be cut, without parsing it
 * in full. next() scans on from m_position, and m_inside remembers an open comment, CDATA section
 * or instruction between calls, so a "</row>" within one is not taken for a tag. It returns none
 * when it needs more bytes or has given up cutting.
 */
#include "table/workbook/xml_cuts.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace calvane {

std::size_t XmlCuts::next(std::string_view text, std::size_t least) {
    constexpr std::string_view rowEnd = "</row>";
    // The longest of the openings told apart below.
    constexpr std::size_t longestOpening = std::string_view("<![CDATA[").size();
    while (m_cutting) {
        if (m_inside != Inside::Text) {
            const std::string_view close = m_inside == Inside::Comment ? "-->"
                                           : m_inside == Inside::CData ? "]]>"
                                                                       : "?>";
            const std::size_t found = text.find(close, m_position);
            if (found == std::string_view::npos) {
                // A close cut by the end of the bytes so far is found once the rest comes.
                m_position =
                    std::max(m_position, text.size() - std::min(text.size(), close.size() - 1));
                return none;
            }
            m_position = found + close.size();
            m_inside = Inside::Text;
            continue;
        }
        const std::size_t open = text.find('<', m_position);
        if (open == std::string_view::npos) {
            m_position = text.size();
            return none;
        }
        const std::string_view tag = text.substr(open);
        // Too few bytes to tell the openings apart: the position stays on the "<" to look again
        // with more.
        if (tag.size() < longestOpening) {
            m_position = open;
            return none;
        }
        if (tag.starts_with("<!--")) {
            m_inside = Inside::Comment;
            m_position = open + 4;
        } else if (tag.starts_with("<![CDATA[")) {
            m_inside = Inside::CData;
            m_position = open + longestOpening;
        } else if (tag.starts_with("<!")) {
            // Any other declaration, such as a DOCTYPE, ends the cutting.
            m_cutting = false;
        } else if (tag.starts_with("<?")) {
            m_inside = Inside::Instruction;
            m_position = open + 2;
        } else {
            m_position = open + 1;
            if (tag.starts_with(rowEnd)) {
                // Row ends before least are passed over: in <row></row><row></row></sheetData>
                // they lie at 11 and 22, so a least of 12 gives 22.
                m_position = open + rowEnd.size();
                if (m_position >= least)
                    return m_position;
            }
        }
    }
    return none;
}

} // namespace calvane
