// Writes a synthetic field-campaign table for benchmarking: 40 semicolon-separated columns with a
// header line, the species in column 5, 19 measures with decimal commas in columns 22 to 40,
// CR LF line ends, no byte-order mark, Windows-1252 bytes.
//
// The same seed, size and species count always give the same bytes, on any machine and compiler:
// the random numbers come from our own generator and every number is written by hand, so nothing
// depends on the standard library's distributions or on the locale.

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using namespace std::string_view_literals;

// SplitMix64: tiny, fast and fully specified, so tables are reproducible everywhere.
class Random {
  public:
    // Any seed will do, zero included, because next() advances the state before it mixes it.
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // Each call adds a fixed odd constant to the state, so the state takes all 2^64 values before
    // it repeats, and then scrambles a copy of it. The scrambled value is never fed back. The
    // other draws in this class are built on this one, so adding, dropping or moving a single draw
    // changes everything drawn later from the same object.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // The modulo bias is below 2^-40 for the small bounds used here.
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    // Roughly normal (Irwin-Hall with three terms), mean 0, standard deviation 1.
    double bell() { return (unit() + unit() + unit() - 1.5) * 2.0; }

    // The array's length is deduced and is the bound of the draw, so adding or removing a word in
    // a list changes the table that a given seed produces.
    template <std::size_t count>
    std::string_view pick(const std::array<std::string_view, count>& items) {
        return items[below(count)];
    }

  private:
    // The whole state of the generator: copying a Random would give two objects that draw the same
    // sequence.
    std::uint64_t state_;
};

// Every literal below is Windows-1252: accented letters are written as \x escapes so that the
// source stays plain ASCII. Only letters from 0xC0 to 0xFE are used; there Windows-1252 and
// ISO-8859-1 agree, and each letter has its case partner 0x20 away.

constexpr std::array latinGenera{
    "Parus"sv,       "Cyanistes"sv,    "Fringilla"sv, "Erithacus"sv, "Turdus"sv,
    "Sylvia"sv,      "Phylloscopus"sv, "Sitta"sv,     "Certhia"sv,   "Dendrocopos"sv,
    "Picus"sv,       "Garrulus"sv,     "Corvus"sv,    "Pica"sv,      "Sturnus"sv,
    "Passer"sv,      "Emberiza"sv,     "Carduelis"sv, "Pyrrhula"sv,  "Regulus"sv,
    "Troglodytes"sv, "Prunella"sv,     "Motacilla"sv, "Anthus"sv,    "Alauda"sv,
    "Hirundo"sv,     "Delichon"sv,     "Apus"sv,      "Columba"sv,   "Streptopelia"sv,
    "Buteo"sv,       "Accipiter"sv,    "Falco"sv,     "Strix"sv,     "Pinus"sv,
    "Abies"sv,       "Picea"sv,        "Quercus"sv,   "Fagus"sv,     "Fraxinus"sv,
    "Acer"sv,        "Betula"sv,       "Salix"sv,     "Populus"sv,   "Carpinus"sv,
    "Sorbus"sv,      "Larix"sv,        "Taxus"sv,
};

constexpr std::array latinEpithets{
    "major"sv,       "caeruleus"sv, "coelebs"sv,    "rubecula"sv,   "merula"sv,      "philomelos"sv,
    "atricapilla"sv, "collybita"sv, "europaea"sv,   "familiaris"sv, "viridis"sv,     "glandarius"sv,
    "corone"sv,      "minor"sv,     "vulgaris"sv,   "domesticus"sv, "citrinella"sv,  "carduelis"sv,
    "ignicapilla"sv, "modularis"sv, "alba"sv,       "pratensis"sv,  "arvensis"sv,    "rustica"sv,
    "urbicum"sv,     "palumbus"sv,  "decaocto"sv,   "nisus"sv,      "tinnunculus"sv, "aluco"sv,
    "sylvestris"sv,  "robur"sv,     "sylvatica"sv,  "excelsior"sv,  "pendula"sv,     "caprea"sv,
    "tremula"sv,     "betulus"sv,   "aucuparia"sv,  "decidua"sv,    "baccata"sv,     "nigra"sv,
    "montana"sv,     "borealis"sv,  "orientalis"sv, "hispanica"sv,  "italica"sv,     "minima"sv,
};

// Some words are cut into two adjacent literals because a \x escape takes in every hexadecimal
// digit that follows it. Written in one piece, "\xE9a" would be read as the single escape E9A.
// Escapes are converted before adjacent literals are joined, so the cut ends the escape and leaves
// no trace in the word. A cut is needed wherever the next letter is a to f or A to F, or a digit.
constexpr std::array frenchNouns{
    "\xC9pic\xE9"
    "a"sv,
    "M\xE9sange"sv,
    "Ch\xEAne"sv,
    "Fr\xEAne"sv,
    "H\xEAtre"sv,
    "\xC9rable"sv,
    "Gr\xE8"
    "be"sv,
    "B\xE9"
    "casse"sv,
    "Fauvette"sv,
    "Pouillot"sv,
    "Sittelle"sv,
    "Rougegorge"sv,
    "Pinson"sv,
    "Verdier"sv,
    "Bruant"sv,
    "Pipit"sv,
    "Alouette"sv,
    "Hirondelle"sv,
    "Martinet"sv,
    "Tourterelle"sv,
    "\xC9pervier"sv,
    "Faucon"sv,
    "Chouette"sv,
    "Orme"sv,
    "Aulne"sv,
    "Bouleau"sv,
    "M\xE9l\xE8ze"sv,
    "Sorbier"sv,
    "Pic"sv,
    "H\xE9ron"sv,
};

constexpr std::array frenchAdjectives{
    "commun"sv,
    "\xE9lev\xE9"sv,
    "p\xE9"
    "doncul\xE9"sv,
    "hupp\xE9"sv,
    "charbonni\xE8re"sv,
    "bleue"sv,
    "\xE0 t\xEAte noire"sv,
    "des bois"sv,
    "des arbres"sv,
    "\xE9peiche"sv,
    "cendr\xE9"sv,
    "champ\xEAtre"sv,
    "sycomore"sv,
    "verd\xE2tre"sv,
    "v\xE9loce"sv,
    "ib\xE9rique"sv,
    "pyr\xE9n\xE9"
    "en"sv,
    "des marais"sv,
    "\xE0 grosse t\xEAte"sv,
    "\xE9"
    "carlate"sv,
    "dor\xE9"sv,
    "zon\xE9"sv,
    "\xE9l\xE9gant"sv,
    "noir\xE2tre"sv,
    "m\xE9ridional"sv,
    "pr\xE9"
    "coce"sv,
    "tardif"sv,
    "sauvage"sv,
    "rouge"sv,
    "bor\xE9"
    "al"sv,
};

// A third word makes enough distinct names for tens of thousands of species.
constexpr std::array subspecies{
    "nominal"sv,
    "septentrionalis"sv,
    "meridionalis"sv,
    "alpina"sv,
    "corsicana"sv,
    "insularis"sv,
    "du Nord"sv,
    "des Alpes"sv,
    "de Corse"sv,
    "des Pyr\xE9n\xE9"
    "es"sv,
    "d'\xC9gypte"sv,
    "de l'Est"sv,
    "occidentalis"sv,
    "pallida"sv,
    "obscura"sv,
    "\xE0 bec fin"sv,
    "des \xEEles"sv,
    "littoralis"sv,
    "montanus"sv,
    "minor"sv,
    "major"sv,
    "var. a"sv,
    "var. b"sv,
    "f. typica"sv,
};

constexpr std::array observers{
    "H\xE9l\xE8ne Dupr\xE9"sv, "J\xE9r\xF4me Lef\xE8vre"sv, "Marc Petit"sv,  "Anne Roux"sv,
    "Lucie Morel"sv,           "Fran\xE7ois No\xEBl"sv,     "Paul Girard"sv, "Chlo\xE9 Bonnet"sv,
};

constexpr std::array towns{
    "Besan\xE7on"sv,
    "Orl\xE9"
    "ans"sv,
    "N\xEEmes"sv,
    "Lyon"sv,
    "Rennes"sv,
    "Brest"sv,
    "Annecy"sv,
    "Pau"sv,
    "S\xE8te"sv,
    "Colmar"sv,
};

constexpr std::array habitats{
    "for\xEAt"sv, "lisi\xE8re"sv, "prairie"sv, "haie"sv,      "marais"sv,
    "verger"sv,   "parc"sv,       "friche"sv,  "ripisylve"sv, "lande"sv,
};

constexpr std::array methods{"capture"sv,
                             "point d'\xE9"
                             "coute"sv,
                             "transect"sv,
                             "relev\xE9"sv,
                             "pi\xE8ge"sv,
                             "observation"sv};

constexpr std::array weathers{"ensoleill\xE9"sv, "couvert"sv, "pluie"sv,
                              "brouillard"sv,    "vent"sv,    "neige"sv};

constexpr std::array ages{"adulte"sv, "juv\xE9nile"sv, "ind\xE9termin\xE9"sv, "immature"sv};

constexpr std::array states{"vivant"sv, "mort"sv, "bless\xE9"sv,
                            "rel\xE2"
                            "ch\xE9"sv};

constexpr std::array remarks{"RAS"sv,
                             "bague ancienne"sv,
                             "plumage us\xE9"sv,
                             "photo"sv,
                             "\xE0 revoir"sv,
                             "doute esp\xE8"
                             "ce"sv};

// The order here is the order in which writeDataLine writes its fields; the two must be changed
// together. The species stands fifth.
constexpr std::array<std::string_view, 21> leadingHeader{
    "Id"sv,
    "Date"sv,
    "Heure"sv,
    "Site"sv,
    "Esp\xE8"
    "ce"sv,
    "Observateur"sv,
    "Commune"sv,
    "Latitude"sv,
    "Longitude"sv,
    "Altitude"sv,
    "Habitat"sv,
    "M\xE9thode"sv,
    "M\xE9t\xE9o"sv,
    "Sexe"sv,
    "\xC2ge"sv,
    "\xC9tat"sv,
    "Protocole"sv,
    "Lot"sv,
    "\xC9"
    "chantillon"sv,
    "Remarque"sv,
    "Valid\xE9"sv,
};

// A measure: its header name and the centre and spread of its values across species.
struct Measure {
    std::string_view name;
    // bell() lies between -3 and 3, and writeDataLine adds a species offset to a quarter of a
    // second draw, so a value stays within 3.75 spreads of the centre. For the temperature, 4.0
    // with a spread of 9.0, that is -29.75 to 37.75.
    double centre;
    double spread;
};

constexpr std::array<Measure, 19> measures{{
    {"Longueur totale"sv, 180.0, 60.0},
    {"Longueur aile"sv, 95.0, 30.0},
    {"Longueur queue"sv, 70.0, 25.0},
    {"Tarse"sv, 22.0, 6.0},
    {"Bec longueur"sv, 14.0, 5.0},
    {"Bec hauteur"sv, 6.0, 2.0},
    {"Masse"sv, 40.0, 25.0},
    {"Graisse"sv, 2.5, 1.5},
    {"Muscle"sv, 1.8, 0.8},
    {"Temp\xE9rature"sv, 4.0, 9.0},
    {"Envergure"sv, 260.0, 80.0},
    {"Diam\xE8tre"sv, 35.0, 20.0},
    {"Hauteur"sv, 1200.0, 700.0},
    {"Circonf\xE9rence"sv, 110.0, 60.0},
    {"Surface foliaire"sv, 0.0045, 0.002},
    {"pH"sv, 6.4, 0.8},
    {"Humidit\xE9"sv, 55.0, 20.0},
    {"Azote"sv, 1.2, 0.5},
    {"Delta 13C"sv, -27.5, 2.5},
}};

// Counted from 1, as the columns are in the header comment: 21 leading fields put the first
// measure in column 22.
constexpr int firstMeasureColumn = 22;
static_assert(leadingHeader.size() + 1 == firstMeasureColumn);
// Adding a leading column or a measure stops the build here until the other list gives one up.
static_assert(leadingHeader.size() + measures.size() == 40);

// 0xF7 is the division sign, which sits among the letters but has no case. 0xFF is left out
// because its capital is not 0x20 below it in Windows-1252.
bool isLowerLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

// 0xD7 is the multiplication sign, the counterpart of 0xF7 above. The range ends at 0xDE because
// 0xDF, the sharp s, is a small letter without a partner 0x20 away.
bool isUpperLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

char toUpper(char c) {
    // Plain char may be signed, and then a byte such as 0xE9 would be negative and miss the ranges
    // above. As an unsigned char it is recognised, and 0xE9 becomes 0xC9.
    const auto b = static_cast<unsigned char>(c);
    return isLowerLetter(b) ? static_cast<char>(b - 0x20) : c;
}

char toLower(char c) {
    const auto b = static_cast<unsigned char>(c);
    return isUpperLetter(b) ? static_cast<char>(b + 0x20) : c;
}

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = toUpper(c);
    }
    return out;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = toLower(c);
    }
    return out;
}

// "Parus major" becomes "Parus Major": a capital at the start of every word.
std::string titleCase(std::string_view text) {
    // Everything is lowered first, so only the capitals set below remain, whatever the case of the
    // input.
    std::string out = lowerCase(text);
    bool wordStart = true;
    for (char& c : out) {
        if (wordStart) {
            c = toUpper(c);
        }
        // An apostrophe starts a word too, so "d'\xC9gypte" becomes "D'\xC9gypte". The test looks
        // at the character just handled and decides for the next one.
        wordStart = c == ' ' || c == '\'';
    }
    return out;
}

// One species as it may be written on a line: the usual spelling and its letter-case variants,
// which the summary must count as the same species.
struct Species {
    // The order is fixed: as drawn, all capitals, all small letters, a capital on each word.
    // makeSpecies fills it so and drawSpelling picks by position.
    std::array<std::string, 4> spellings;
    // Where this species' values lie, as a multiple of each measure's spread around its centre.
    std::array<double, measures.size()> offsets;
};

// One name in three is French, the others Latin, and half of them get a third word. In a chain of
// append calls the left call is complete before the next argument is evaluated (since C++17), so
// the noun or genus is drawn before the word after it.
std::string drawName(Random& random) {
    std::string name;
    if (random.below(3) == 0) {
        name.append(random.pick(frenchNouns)).append(" ").append(random.pick(frenchAdjectives));
    } else {
        name.append(random.pick(latinGenera)).append(" ").append(random.pick(latinEpithets));
    }
    if (random.below(2) == 0) {
        name.append(" ").append(random.pick(subspecies));
    }
    return name;
}

// Names are drawn until count distinct ones are found. Each species is drawn in full before the
// next, so a longer list from the same seed begins with the shorter one. The lists allow 48 x 48
// Latin and 30 x 30 French pairs, each bare or with one of 24 third words: 3204 x 25 = 80,100
// names without a number.
std::vector<Species> makeSpecies(Random& random, std::size_t count) {
    std::vector<Species> species;
    species.reserve(count);
    // Holds the lower-case form of each name, so that two species never differ by letter case
    // alone; otherwise their spellings would overlap and they would count as one.
    std::unordered_set<std::string> taken;
    std::size_t misses = 0;
    while (species.size() < count) {
        std::string name = drawName(random);
        // Once the word lists run short, a numbered variety keeps names distinct.
        if (misses > 64) {
            // Reached after 65 collisions in a row. The number is the count of species so far,
            // which grows with every accepted name, so no earlier name can carry it and the loop
            // is sure to end.
            name.append(" var. ").append(std::to_string(species.size()));
        }
        if (!taken.insert(lowerCase(name)).second) {
            ++misses;
            continue;
        }
        // The next species tries plain names again before it falls back on a number.
        misses = 0;
        Species s;
        s.spellings = {name, upperCase(name), lowerCase(name), titleCase(name)};
        for (double& offset : s.offsets) {
            // Drawn only once the name is accepted, so a rejected name uses up no offsets.
            offset = random.bell();
        }
        species.push_back(std::move(s));
    }
    return species;
}

// Collects the text in memory and hands it to the stream in large blocks. Nothing is written on
// destruction, so the last flush() is up to the caller.
class LineWriter {
  public:
    // The size is checked only at line ends, so the buffer can pass the threshold by one line. The
    // extra 4096 bytes hold such a line without a reallocation.
    explicit LineWriter(std::FILE* out) : out_(out) { buffer_.reserve(flushAt + 4096); }

    // The text goes in unquoted, so it must hold no semicolon and no line end, or the columns
    // would shift.
    void text(std::string_view s) { buffer_.append(s); }
    void separator() { buffer_.push_back(';'); }
    void endLine() {
        buffer_.append("\r\n");
        if (buffer_.size() >= flushAt) {
            flush();
        }
    }

    // The digits come out lowest first and are then copied in reverse: 7 with minDigits 2 is
    // stored as '7', '0' and written "07". Testing after the first digit lets 0 come out as "0".
    // The longest 64-bit value has 20 digits; minDigits must not exceed the 24 places of the
    // array.
    void integer(std::uint64_t value, int minDigits = 1) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 || n < minDigits);
        while (n > 0) {
            buffer_.push_back(digits[--n]);
        }
    }

    // value rounded to `decimals` digits after a decimal comma, e.g. -12,5 or 0,004213.
    void decimal(double value, int decimals) {
        double scale = 1.0;
        for (int i = 0; i < decimals; ++i) {
            scale *= 10.0;
        }
        // The number is rounded once, as a whole, so a carry reaches the integer part: 0.96 with
        // one decimal becomes 10 tenths, written 1,0. Halves round away from zero.
        const long long scaled = std::llround(value * scale);
        const auto magnitude = static_cast<std::uint64_t>(scaled < 0 ? -scaled : scaled);
        const auto unit = static_cast<std::uint64_t>(scale);
        // The sign is taken after rounding, so -0.04 with one decimal gives 0,0 and not -0,0.
        if (scaled < 0) {
            buffer_.push_back('-');
        }
        integer(magnitude / unit);
        buffer_.push_back(',');
        // Padding keeps the zeros after the comma: 0.004213 with six decimals is 4213 millionths,
        // written as 0, the comma and 004213. decimals must be at least 1, since a comma and one
        // digit are written in any case.
        integer(magnitude % unit, decimals);
    }

    // Counts what is still in the buffer too, so the length of the table does not depend on when
    // blocks are written out.
    std::uint64_t bytesWritten() const { return written_ + buffer_.size(); }

    // An empty buffer counts as success. Bytes move from the buffer to written_ only after a full
    // write, which leaves bytesWritten() the same before and after.
    bool flush() {
        if (!buffer_.empty() &&
            std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
            return false;
        }
        written_ += buffer_.size();
        buffer_.clear();
        return true;
    }

  private:
    static constexpr std::size_t flushAt = 1 << 20;
    // Borrowed: main opens the stream and closes it.
    std::FILE* out_;
    std::string buffer_;
    std::uint64_t written_ = 0;
};

void writeHeader(LineWriter& w) {
    for (std::string_view name : leadingHeader) {
        w.text(name);
        w.separator();
    }
    // The loop above has already put a separator after its last name, so here one goes only
    // between names. writeDataLine places its separators the other way round, before each measure.
    for (std::size_t k = 0; k < measures.size(); ++k) {
        if (k > 0) {
            w.separator();
        }
        w.text(measures[k].name);
    }
    w.endLine();
}

// Field data are not uniform over species: a few are common and many are rare.
const Species& drawSpecies(Random& random, const std::vector<Species>& species) {
    // Squaring pulls the draws towards the front of the list. Of 50 species the first is drawn
    // when u is below about 0.141, some 14% of the lines, and the last in about 1%. u * u stays
    // below 1, so the index stays in range as long as the list is not empty; parseArguments
    // refuses a count of 0 for that reason.
    const double u = random.unit();
    return species[static_cast<std::size_t>(u * u * static_cast<double>(species.size()))];
}

std::string_view drawSpelling(Random& random, const Species& species) {
    // 90% of the lines use the name as drawn, 5% all capitals, 3% all small letters and 2% a
    // capital on each word. The view returned points into the species, which must outlive its use.
    const std::uint64_t r = random.below(100);
    if (r < 90) {
        return species.spellings[0];
    }
    if (r < 95) {
        return species.spellings[1];
    }
    if (r < 98) {
        return species.spellings[2];
    }
    return species.spellings[3];
}

// The fields draw from the generator in the order they are written, and the species before them
// all. Moving a field or adding a draw therefore changes the rest of the table for the same seed.
void writeDataLine(LineWriter& w, Random& random, const std::vector<Species>& species,
                   std::uint64_t id) {
    const Species& s = drawSpecies(random, species);
    w.integer(id);
    w.separator();
    // Days stop at 28, so every date exists in every month.
    w.integer(1 + random.below(28), 2);
    w.text("/");
    w.integer(1 + random.below(12), 2);
    w.text("/");
    w.integer(2015 + random.below(10));
    w.separator();
    w.integer(5 + random.below(16), 2);
    w.text(":");
    w.integer(random.below(60), 2);
    w.separator();
    w.text("S");
    w.integer(random.below(10000), 4);
    w.separator();
    w.text(drawSpelling(random, s));
    w.separator();
    w.text(random.pick(observers));
    w.separator();
    w.text(random.pick(towns));
    w.separator();
    w.decimal(42.0 + random.unit() * 9.0, 6);
    w.separator();
    w.decimal(-4.5 + random.unit() * 12.0, 6);
    w.separator();
    w.integer(random.below(2500));
    w.separator();
    w.text(random.pick(habitats));
    w.separator();
    w.text(random.pick(methods));
    w.separator();
    w.text(random.pick(weathers));
    w.separator();
    w.text(std::array{"M"sv, "F"sv, "?"sv}[random.below(3)]);
    w.separator();
    w.text(random.pick(ages));
    w.separator();
    w.text(random.pick(states));
    w.separator();
    w.text("P");
    w.integer(random.below(100), 2);
    w.separator();
    w.text("L");
    w.integer(2015 + random.below(10));
    w.text("-");
    w.integer(random.below(10000), 4);
    w.separator();
    w.text("E");
    w.integer(random.below(100000000), 8);
    w.separator();
    // Three remarks in four stay empty. The separator that follows is outside the condition, so
    // the line keeps its 40 fields.
    if (random.below(4) == 0) {
        w.text(random.pick(remarks));
    }
    w.separator();
    w.text(random.below(5) == 0 ? "non"sv : "oui"sv);
    for (std::size_t k = 0; k < measures.size(); ++k) {
        // Written before the cell is decided, so an empty or "NA" cell still takes up its column.
        w.separator();
        const std::uint64_t r = random.below(100);
        if (r < 3) {
            continue; // an empty cell: nothing was measured
        }
        if (r < 4) {
            w.text("NA");
            continue;
        }
        const Measure& m = measures[k];
        // The species' own offset places its values and the second draw scatters them a quarter as
        // widely. With centre 40, spread 25, offset 0.4 and a draw of -1 the value is 40 + 25 x
        // (0.4 - 0.25) = 43.75.
        const double value = m.centre + m.spread * (s.offsets[k] + 0.25 * random.bell());
        // Each cell draws its own number of decimals, 1 to 6, so one column mixes precisions.
        w.decimal(value, 1 + static_cast<int>(random.below(6)));
    }
    w.endLine();
}

struct Options {
    std::uint64_t seed = 1;
    // A minimum and not an exact length: the last line is always completed, and 0 gives the header
    // alone.
    std::uint64_t sizeBytes = 100'000'000;
    std::uint64_t speciesCount = 50;
    std::string output = "-";
};

constexpr std::string_view usage =
    "usage: calvane-generate-table [--seed N] [--size BYTES] [--species N] [-o FILE]\n"
    "  --seed N      seed of the pseudo-random table (default 1)\n"
    "  --size BYTES  target size; suffixes k, M, G (powers of 1000) and Ki, Mi, Gi (powers of\n"
    "                1024) are accepted; the table stops with the first line that reaches it\n"
    "                (default 100M)\n"
    "  --species N   number of distinct species, letter case aside (default 50)\n"
    "  -o FILE       where to write the table; - or no option for standard output\n";

std::optional<std::uint64_t> parseCount(std::string_view text, bool allowSuffix) {
    std::uint64_t value = 0;
    // from_chars takes no leading space or sign for an unsigned type, so "-5" and "+5" are
    // refused, as is a number beyond 64 bits.
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || rest == text.data()) {
        return std::nullopt;
    }
    // Whatever follows the digits must match a unit exactly, letter case included: "100M" is 100
    // with the suffix "M", giving 100,000,000, while "100MB" and "1.5G" match nothing and are
    // refused.
    const std::string_view suffix(rest, static_cast<std::size_t>(text.data() + text.size() - rest));
    if (suffix.empty()) {
        return value;
    }
    if (!allowSuffix) {
        return std::nullopt;
    }
    constexpr std::array<std::pair<std::string_view, std::uint64_t>, 6> units{{
        {"k", 1000ULL},
        {"M", 1000ULL * 1000},
        {"G", 1000ULL * 1000 * 1000},
        {"Ki", 1ULL << 10},
        {"Mi", 1ULL << 20},
        {"Gi", 1ULL << 30},
    }};
    for (const auto& [name, factor] : units) {
        if (suffix == name) {
            return value * factor;
        }
    }
    return std::nullopt;
}

// Options come in pairs of name and value, and a repeated option overrides the earlier one. An
// empty result means the command line is wrong, which main answers with the usage text; asking for
// help ends the program here.
std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            // usage views a string literal, so its data ends with the zero that fputs needs.
            std::fputs(usage.data(), stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        std::optional<std::uint64_t> number;
        if (arg == "--seed") {
            number = parseCount(value, false);
            // The 0 only fills in for an unreadable number, which the check at the end of the loop
            // rejects.
            options.seed = number.value_or(0);
        } else if (arg == "--size") {
            number = parseCount(value, true);
            options.sizeBytes = number.value_or(0);
        } else if (arg == "--species") {
            number = parseCount(value, false);
            options.speciesCount = number.value_or(0);
            // Catches an unreadable number and a plain 0 alike.
            if (options.speciesCount == 0) {
                return std::nullopt;
            }
        } else if (arg == "-o" || arg == "--output") {
            options.output = value;
            // Skips the check below, since number is still empty for a file name.
            continue;
        } else {
            return std::nullopt;
        }
        if (!number) {
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseArguments(argc, argv);
    // Exit status 2 means a wrong command line, 1 a file that could not be created or written.
    if (!options) {
        std::fputs(usage.data(), stderr);
        return 2;
    }
    std::FILE* out = stdout;
    if (options->output != "-") {
        // Binary mode keeps the CR LF written by endLine as it is; text mode on Windows would add
        // a second CR.
        out = std::fopen(options->output.c_str(), "wb");
        if (out == nullptr) {
            std::fprintf(stderr, "calvane-generate-table: cannot create %s: %s\n",
                         options->output.c_str(), std::strerror(errno));
            return 1;
        }
    }

    // Species and lines draw from separate streams, so the species list does not change with
    // the table's size.
    Random speciesRandom(options->seed ^ 0x5EC1E5ULL);
    Random lineRandom(options->seed);
    const std::vector<Species> species = makeSpecies(speciesRandom, options->speciesCount);

    LineWriter writer(out);
    writeHeader(writer);
    // The size is tested before each line, so the table ends with a whole line, the first to reach
    // the target. Ids count up from 1 without gaps.
    for (std::uint64_t id = 1; writer.bytesWritten() < options->sizeBytes; ++id) {
        writeDataLine(writer, lineRandom, species, id);
    }
    // The order matters: our buffer goes to the stream, the stream to the system, and only then is
    // the file closed, whose result can still report a late write error. Standard output is left
    // open.
    const bool ok =
        writer.flush() && std::fflush(out) == 0 && (out == stdout || std::fclose(out) == 0);
    if (!ok) {
        std::fprintf(stderr, "calvane-generate-table: write failed: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
