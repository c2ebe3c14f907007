// Checks the packaged content: the monster catalogue read with the game's catalogue rules, the
// boss names, the narration, the tips, the emoji data and every sprite the game loads by path.
// Files are read straight from the committed assets folder, independently of the engine's
// loaders, so a broken asset fails here even before any screen reads it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Root folder that asset paths are joined to. The macro has to come from the build; without that
// definition the file does not compile.
const fs::path kAssets = JEWELKIN_SOURCE_ASSETS;

// Binary mode keeps the bytes as stored, so the checks for carriage returns and the PNG header see
// the real file on Windows too. A file that cannot be opened reads like an empty one, which
// callers catch with an assertion on empty text or through a failed parse or header check.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keeps empty pieces: n separators give n + 1 parts, so "a\n" gives "a" and "", and an empty text
// gives one empty part. The checks for a trailing line break and for exact column counts rely on
// this.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// One pass from left to right that steps over what it has just inserted, so new matches formed by
// a replacement stay: "\n\n\n" with pairs turned into single breaks ends as "\n\n". The searched
// text must not be empty, since an empty match is found at each position and the loop would not
// end.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  size_t at = 0;
  while ((at = s.find(from, at)) != std::string::npos) {
    s.replace(at, from.size(), to);
    at += to.size();
  }
  return s;
}

// Code points of a UTF-8 text; nullopt when it is not valid UTF-8.
std::optional<std::vector<char32_t>> Decode(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length; a continuation byte or 0xf8 and above gives 0
    // and is refused. The bound check on the next line keeps the inner loop from reading past the
    // end. Example: 木 is E6 9C A8; E6 >> 4 is 14, so three bytes, and 0x6, 0x1c and 0x28 join to
    // 0x6728.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return std::nullopt;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) return std::nullopt;
      cp = (cp << 6) | (cc & 0x3f);
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Hiragana and katakana with the long vowel mark, then the main block of kanji. The Japanese comma
// and full stop lie below 0x3040, so punctuation alone does not make a text Japanese.
bool IsKanaOrKanji(char32_t c) {
  return (c >= 0x3040 && c <= 0x30ff) || (c >= 0x4e00 && c <= 0x9fff);
}

// Natural Japanese text: valid UTF-8, some kana or kanji, no Latin letters.
bool IsJapanese(const std::string& s) {
  // Broken UTF-8 and an empty text both fail here. Past this point digits, spaces, punctuation and
  // control characters are tolerated, and a single kana or kanji is enough.
  auto cps = Decode(s);
  if (!cps || cps->empty()) return false;
  bool kana = false;
  for (char32_t c : *cps) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
    kana = kana || IsKanaOrKanji(c);
  }
  return kana;
}

// English text: printable ASCII with at least one letter.
bool IsEnglish(const std::string& s) {
  bool letter = false;
  // Read as unsigned so that bytes from 0x80 up are not negative: they then fail the upper bound,
  // and isalpha gets only values it accepts. Tabs, accented letters and curly quotes are refused
  // too, and an empty text fails for want of a letter.
  for (unsigned char c : s) {
    if (c < 0x20 || c > 0x7e) return false;
    letter = letter || std::isalpha(c);
  }
  return letter;
}

// Broken UTF-8 counts as 0, which would pass an upper limit, so the length limits below go
// together with an IsJapanese check of the same text.
size_t CodePoints(const std::string& s) {
  auto cps = Decode(s);
  return cps ? cps->size() : 0;
}

// ---- The catalogue rules --------------------------------------------------------------------

enum class Element { Wood, Fire, Earth, Metal, Water };
enum class Target { Self, Ally, Enemy };
enum class Attribute { Attack, Defense, Speed };

// One catalogue line. The fields follow the column order: 0 to 3 are the texts, 4 the element, 5
// the rarity, 6 to 9 the coefficients, 10 and 11 the ability's target and attribute, 12 and 13 its
// names.
struct Row {
  std::string picture_glyph, j_name, e_name, icon;
  Element element{};
  int rarity = 0;
  std::array<int, 4> coefficients{};  // attack, defense, speed, vitality
  Target target{};
  Attribute attribute{};
  std::string j_ability, e_ability;
};

// Parsing stops at the first bad row, and the rows read before it stay in the list, so test the
// error before using them.
struct Catalogue {
  std::vector<Row> rows;
  std::string error;  // empty when every row is sound
};

// Plain decimal integer; surrounding spaces and a sign are accepted.
std::optional<long long> ParseInt(std::string s, bool allowSign) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // from_chars takes neither a leading plus nor spaces, so both are removed by hand first. A plus
  // is accepted even where a minus is not.
  if (!s.empty() && s.front() == '+') s.erase(s.begin());
  if (s.empty() || (!allowSign && s.front() == '-')) return std::nullopt;
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops without an error at the first character that is no digit: "2x" yields 2 with
  // the end pointer at the x. Comparing the end pointer refuses such text, and the error code
  // covers text without digits and values too large for long long.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Matches the whole key exactly, so a stray space in a code column counts as an unknown code.
template <typename T>
std::optional<T> Lookup(const std::map<std::string, T>& table, const std::string& key) {
  auto it = table.find(key);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

// Reads a catalogue text the way the game does, and is stricter where the game would fall back
// to a default: an unknown element, target or attribute code is an error here, and so is a
// coefficient outside 1 to 4.
Catalogue ParseCatalogue(std::string text) {
  static const std::map<std::string, Element> elements{{"木", Element::Wood},
                                                       {"火", Element::Fire},
                                                       {"土", Element::Earth},
                                                       {"金", Element::Metal},
                                                       {"水", Element::Water}};
  static const std::map<std::string, Target> targets{
      {"自", Target::Self}, {"仲", Target::Ally}, {"敵", Target::Enemy}};
  static const std::map<std::string, Attribute> attributes{
      {"攻", Attribute::Attack}, {"防", Attribute::Defense}, {"速", Attribute::Speed}};
  Catalogue cat;
  // The order matters: CR LF first becomes two line feeds, then each pair shrinks to one. A single
  // blank line between rows therefore vanishes as well, while three line feeds in a row leave one
  // empty line, which is refused below.
  text = ReplaceAll(text, "\r", "\n");
  text = ReplaceAll(text, "\n\n", "\n");
  auto lines = Split(text, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    auto fail = [&](const std::string& why) {
      cat.error = "row " + std::to_string(i) + ": " + why;
      return cat;
    };
    auto cols = Split(lines[i], '\t');
    // An empty line would also fail the column count, as it splits into one empty column; testing
    // it first gives a message that points at the likely cause.
    if (lines[i].empty()) return fail("empty line (a line break after the last row?)");
    // Columns beyond the fourteenth are ignored.
    if (cols.size() < 14) return fail("has " + std::to_string(cols.size()) + " columns, needs 14");
    Row r;
    r.picture_glyph = cols[0];
    r.j_name = cols[1];
    r.e_name = cols[2];
    r.icon = cols[3];
    auto element = Lookup(elements, cols[4]);
    if (!element) return fail("unknown element \"" + cols[4] + "\"");
    r.element = *element;
    auto rarity = ParseInt(cols[5], false);
    if (!rarity) return fail("rarity \"" + cols[5] + "\" is no unsigned number");
    r.rarity = static_cast<int>(*rarity);
    int sum = 0;
    for (int k = 0; k < 4; ++k) {
      auto v = ParseInt(cols[6 + k], true);
      if (!v) return fail("coefficient \"" + cols[6 + k] + "\" is no number");
      if (*v < 1 || *v > 4) return fail("coefficient " + std::to_string(*v) + " outside 1 to 4");
      r.coefficients[k] = static_cast<int>(*v);
      sum += r.coefficients[k];
    }
    // Ties rarity to strength. The sample row has coefficients 2, 1, 2 and 1, which sum to 6, and
    // 6 - 5 gives its rarity of 1.
    if (r.rarity != sum - 5)
      return fail("rarity " + std::to_string(r.rarity) + " is not the coefficients' sum minus 5 (" +
                  std::to_string(sum - 5) + ")");
    auto target = Lookup(targets, cols[10]);
    if (!target) return fail("unknown ability target \"" + cols[10] + "\"");
    r.target = *target;
    auto attribute = Lookup(attributes, cols[11]);
    if (!attribute) return fail("unknown ability attribute \"" + cols[11] + "\"");
    r.attribute = *attribute;
    r.j_ability = cols[12];
    r.e_ability = cols[13];
    cat.rows.push_back(r);
  }
  return cat;
}

// Without a comma find gives npos and substr returns the whole name. The separator is passed in
// because the Japanese names use their own comma.
std::string ShortName(const std::string& name, const std::string& comma) {
  return name.substr(0, name.find(comma));
}

struct PngSize {
  uint32_t width = 0, height = 0;
};

// Width and height from the PNG header; nullopt for a file that is no PNG.
std::optional<PngSize> ReadPngSize(const fs::path& p) {
  std::string bytes = ReadFile(p);
  static const std::string signature = "\x89PNG\r\n\x1a\n";
  // The signature fills bytes 0 to 7, the first chunk's length 8 to 11, its type 12 to 15, width
  // 16 to 19 and height 20 to 23, hence the 24 bytes. The size is tested first because compare
  // throws when its start lies past the end. A missing file reads as empty and fails here as well.
  if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  // PNG numbers are stored with the highest byte first. Each char goes through uint8_t before it
  // is widened, since a signed char of 0x80 or more would fill the upper bits with ones. Example:
  // 00 00 01 00 gives 256.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
  };
  return PngSize{be32(16), be32(20)};
}

fs::path SpritePath(const std::string& assetPath) {
  return kAssets / (assetPath + ".png");
}

// clang-format off
const std::string kGoodRow =
    "🦊\tヒノコギツネ\tEmberkit\tEmberkit\t水\t1\t2\t1\t2\t1\t仲\t攻\t火花のエール\tSpark Cheer";
// clang-format on

}  // namespace

// The parser above is what the packaged catalogue is judged by, so it must itself catch every
// kind of broken row.
TEST(ContentCatalogueRules, ParserAcceptsSoundTextsAndRejectsBrokenRows) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
  };
  // Each broken text is built to break the rule it names and no other. For "coefficient 5" the
  // rarity is raised to 4, because 5 + 1 + 2 + 1 - 5 = 4, and for "coefficient 0" the sum 0 + 2 +
  // 2 + 2 - 5 still gives 1, so the range check has to catch them, not the rarity rule.
  const std::vector<Case> cases = {
      {"one sound row", kGoodRow, true},
      {"CR LF line ends, no final break", kGoodRow + "\r\n" + kGoodRow, true},
      {"a single blank line between rows", kGoodRow + "\n\n" + kGoodRow, true},
      {"a line break after the last row", kGoodRow + "\n", false},
      {"two blank lines between rows", kGoodRow + "\n\n\n" + kGoodRow, false},
      {"13 columns", kGoodRow.substr(0, kGoodRow.rfind('\t')), false},
      {"rarity off by one", ReplaceAll(kGoodRow, "\t1\t2\t1\t2\t1\t", "\t2\t2\t1\t2\t1\t"), false},
      {"coefficient 5", ReplaceAll(kGoodRow, "\t1\t2\t1\t2\t1\t", "\t4\t5\t1\t2\t1\t"), false},
      {"coefficient 0", ReplaceAll(kGoodRow, "\t1\t2\t1\t2\t1\t", "\t1\t0\t2\t2\t2\t"), false},
      {"number that does not parse",
       ReplaceAll(kGoodRow, "\t1\t2\t1\t2\t1\t", "\t1\t2x\t1\t2\t1\t"), false},
      {"unknown element", ReplaceAll(kGoodRow, "\t水\t", "\t風\t"), false},
      {"unknown target", ReplaceAll(kGoodRow, "\t仲\t", "\t味\t"), false},
      {"unknown attribute", ReplaceAll(kGoodRow, "\t攻\t", "\t体\t"), false},
  };
  for (const auto& c : cases) {
    Catalogue cat = ParseCatalogue(c.text);
    // Only whether an error was found is compared, not its wording; the parser's message is
    // printed on a mismatch.
    EXPECT_EQ(cat.error.empty(), c.ok) << c.what << ": " << cat.error;
  }
  // An accepted row could still have its columns in the wrong fields, so the values are checked as
  // well.
  Catalogue one = ParseCatalogue(kGoodRow);
  ASSERT_EQ(one.rows.size(), 1u);
  EXPECT_EQ(one.rows[0].element, Element::Water);
  EXPECT_EQ(one.rows[0].rarity, 1);
  EXPECT_EQ(one.rows[0].target, Target::Ally);
  EXPECT_EQ(one.rows[0].attribute, Attribute::Attack);
  EXPECT_EQ(one.rows[0].e_ability, "Spark Cheer");
}

TEST(ContentCatalogue, EveryRowFollowsTheCatalogueRules) {
  std::string text = ReadFile(kAssets / "Text" / "Monsters.txt");
  // Must stop the test: back() on an empty string is undefined.
  ASSERT_FALSE(text.empty()) << "missing Text/Monsters.txt";
  EXPECT_NE(text.back(), '\n') << "no line break after the last row";
  Catalogue cat = ParseCatalogue(text);
  ASSERT_TRUE(cat.error.empty()) << cat.error;
  ASSERT_EQ(cat.rows.size(), 100u);

  // 20 species per element: 6, 5, 4, 3 and 2 of rarity 1 to 5.
  std::map<std::pair<Element, int>, int> counts;
  for (const Row& r : cat.rows) counts[{r.element, r.rarity}]++;
  // Indexed by rarity - 1. The five counts for five elements add up to the 100 rows, so a row with
  // a rarity outside 1 to 5 shows up as a count that falls short.
  const int expected[] = {6, 5, 4, 3, 2};
  for (int e = 0; e < 5; ++e)
    for (int rarity = 1; rarity <= 5; ++rarity)
      EXPECT_EQ((counts[{Element(e), rarity}]), expected[rarity - 1])
          << "element " << e << " rarity " << rarity;

  // Uniqueness is tested on the short names, so two species that differ only in their titles still
  // collide. insert reports false when the value is already there.
  std::set<std::string> eShort, jShort, icons, glyphs;
  for (size_t i = 0; i < cat.rows.size(); ++i) {
    const Row& r = cat.rows[i];
    SCOPED_TRACE("row " + std::to_string(i) + " " + r.e_name);
    const std::string es = ShortName(r.e_name, ","), js = ShortName(r.j_name, "、");
    EXPECT_TRUE(IsEnglish(r.e_name)) << r.e_name;
    EXPECT_TRUE(IsJapanese(r.j_name)) << r.j_name;
    EXPECT_TRUE(IsEnglish(r.e_ability)) << r.e_ability;
    EXPECT_TRUE(IsJapanese(r.j_ability)) << r.j_ability;
    EXPECT_FALSE(es.empty());
    EXPECT_FALSE(js.empty());
    EXPECT_EQ(es.find(' '), std::string::npos) << "short names are one word: " << es;
    // A title follows the comma for the rarer species, in both languages at once.
    const bool eTitle = r.e_name.find(", ") != std::string::npos;
    const bool jTitle = r.j_name.find("、") != std::string::npos;
    EXPECT_EQ(eTitle, jTitle) << r.e_name << " / " << r.j_name;
    EXPECT_EQ(eTitle, r.rarity >= 3) << r.e_name;
    if (eTitle) {
      // The 2 stands for the comma and the space, so a name that ends right after ", " has no
      // title and fails.
      EXPECT_GT(r.e_name.size(), es.size() + 2);
    }
    if (jTitle) {
      // The Japanese comma is one code point with no space after it, hence 1 here.
      EXPECT_GT(CodePoints(r.j_name), CodePoints(js) + 1);
    }
    // Japanese lengths are counted in code points because a kana takes three bytes: ヒノコギツネ is 6
    // code points but 18 bytes. English text is plain ASCII, where bytes and characters agree.
    EXPECT_LE(CodePoints(js), 9u) << "Japanese short name too long for the card: " << js;
    EXPECT_LE(es.size(), 12u) << "English short name too long for the card: " << es;
    // What the status card and the dialogs have room for.
    EXPECT_LE(r.e_name.size(), 36u) << r.e_name;
    EXPECT_LE(CodePoints(r.j_name), 16u) << r.j_name;
    EXPECT_LE(r.e_ability.size(), 20u) << r.e_ability;
    EXPECT_LE(CodePoints(r.j_ability), 10u) << r.j_ability;
    EXPECT_TRUE(eShort.insert(es).second) << "duplicate English name " << es;
    EXPECT_TRUE(jShort.insert(js).second) << "duplicate Japanese name " << js;
    EXPECT_TRUE(icons.insert(r.icon).second) << "duplicate icon " << r.icon;
    EXPECT_TRUE(glyphs.insert(r.picture_glyph).second) << "two species baked from one glyph";
    // Fair stats: a coefficient of 4 only from rarity 3 on.
    for (int c : r.coefficients)
      EXPECT_TRUE(c < 4 || r.rarity >= 3) << "coefficient 4 at rarity " << r.rarity;
    auto png = ReadPngSize(SpritePath("Sprites/Monster/" + r.icon));
    // An assertion, because the size is dereferenced next. It ends the whole test, so the rows
    // after this one are not looked at in that run.
    ASSERT_TRUE(png) << "missing or broken picture Sprites/Monster/" << r.icon;
    EXPECT_EQ(png->width, 256u);
    EXPECT_EQ(png->height, 256u);
  }
}

TEST(ContentCatalogue, ElementsAreBalancedAndAbilitiesVaried) {
  Catalogue cat = ParseCatalogue(ReadFile(kAssets / "Text" / "Monsters.txt"));
  ASSERT_TRUE(cat.error.empty()) << cat.error;
  std::map<Element, std::array<int, 4>> totals;
  std::map<Element, std::set<Target>> targets;
  std::map<Element, std::set<Attribute>> attributes;
  std::set<std::pair<Element, std::pair<Target, Attribute>>> combos;
  for (const Row& r : cat.rows) {
    // A new map entry starts with four zeros, so no setup is needed before adding.
    for (int k = 0; k < 4; ++k) totals[r.element][k] += r.coefficients[k];
    targets[r.element].insert(r.target);
    attributes[r.element].insert(r.attribute);
    combos.insert({r.element, {r.target, r.attribute}});
  }
  // The casts rely on the enumerators running from 0 to 4 in declaration order; another element
  // would need this bound raised here and in the other loops over elements.
  for (int e = 0; e < 5; ++e) {
    SCOPED_TRACE("element " + std::to_string(e));
    EXPECT_EQ(targets[Element(e)].size(), 3u) << "every element has abilities of all three targets";
    EXPECT_EQ(attributes[Element(e)].size(), 3u) << "every element has all three attributes";
    // No element may lean hard on one stat: each stat's total stays near a quarter of 150.
    for (int k = 0; k < 4; ++k) {
      // The 150 follows from the catalogue rules: rarities per element sum to 6×1 + 5×2 + 4×3 +
      // 3×4 + 2×5 = 50, and each of the 20 species adds 5 more. A quarter is 37.5, and 33 to 43 is
      // the band allowed around it.
      EXPECT_GE(totals[Element(e)][k], 33) << "stat " << k;
      EXPECT_LE(totals[Element(e)][k], 43) << "stat " << k;
    }
  }
  // Five elements, three targets and three attributes allow 45 combinations, so at most five may
  // be absent.
  EXPECT_GE(combos.size(), 40u) << "abilities repeat the same target and attribute too often";

  // Rows 0 to 9 are the new player's recent monsters: common, and every element twice.
  std::map<Element, int> starters;
  for (int i = 0; i < 10; ++i) {
    EXPECT_LE(cat.rows[i].rarity, 2) << "row " << i;
    starters[cat.rows[i].element]++;
  }
  for (int e = 0; e < 5; ++e) EXPECT_EQ(starters[Element(e)], 2) << "element " << e;
}

TEST(ContentTexts, BossNamesAreBilingualPairs) {
  std::string text = ReadFile(kAssets / "Text" / "Bosses.txt");
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n') << "every line needs a tab, so no break after the last one";
  // Carriage returns are not normalised here as they are for the catalogue. One would stay at the
  // end of the Japanese name, and IsJapanese would let it through.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  auto lines = Split(text, '\n');
  EXPECT_EQ(lines.size(), 12u);
  std::set<std::string> names;
  for (const auto& line : lines) {
    auto cols = Split(line, '\t');
    // Both columns are read below, so the count must hold before going on.
    ASSERT_EQ(cols.size(), 2u) << "\"" << line << "\" needs exactly one tab";
    EXPECT_TRUE(IsEnglish(cols[0])) << cols[0];
    EXPECT_TRUE(IsJapanese(cols[1])) << cols[1];
    EXPECT_EQ(cols[0].find('['), std::string::npos) << "no emoji keys in plain texts";
    EXPECT_TRUE(names.insert(cols[0]).second) << "duplicate boss " << cols[0];
  }
}

// The narration scrolls 4,000 units in 20 s from 2,000 below the centre: a text taller than
// about 2,000 units (30 lines of 44-unit type, whose lines are 64 units apart) would already show
// when the scroll starts and still show when it ends, and long lines would not fit 1,080 units
// of width.
TEST(ContentTexts, NarrationIsBilingualAndFitsTheScroll) {
  for (const char* name : {"Opening", "Ending"}) {
    SCOPED_TRACE(name);
    std::string text = ReadFile(kAssets / "Text" / (std::string(name) + ".txt"));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    auto lines = Split(text, '\n');
    // Blank lines count too, since they take up height: 30 lines of 64 units make 1,920, just
    // under the 2,000 available.
    EXPECT_LE(lines.size(), 30u);
    int english = 0, japanese = 0;
    for (const auto& line : lines) {
      if (line.empty()) continue;
      // A line is judged as a whole: plain ASCII with a letter is English, and the rest must pass
      // as Japanese. A line that mixes both languages, or holds only digits or dots, fails.
      if (IsEnglish(line)) {
        ++english;
        EXPECT_LE(line.size(), 42u) << line;
      } else {
        EXPECT_TRUE(IsJapanese(line)) << "neither English nor Japanese: " << line;
        ++japanese;
        // Full-width characters are about as wide as the type size, so 22 of them take about 968
        // of the 1,080 units. English letters are narrower, which is why their limit is 42.
        EXPECT_LE(CodePoints(line), 22u) << line;
      }
    }
    EXPECT_GE(english, 6);
    EXPECT_GE(japanese, 6);
  }
  std::string opening = ReadFile(kAssets / "Text" / "Opening.txt");
  // The search compares bytes, so the case and the exact spelling count.
  for (const char* word : {"Master", "Gale", "Flow", "Land", "warlock", "師匠", "ゲイル", "フロウ",
                           "ランド", "魔導士"})
    EXPECT_NE(opening.find(word), std::string::npos) << "the opening tells of " << word;
}

TEST(ContentTexts, TipsHaveEnglishAndJapanese) {
  std::string text = ReadFile(kAssets / "Text" / "Tips.txt");
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n') << "a final break would add an empty tip";
  EXPECT_EQ(text.find('\r'), std::string::npos) << "tips are split at line feeds only";
  auto tips = Split(text, '\n');
  EXPECT_EQ(tips.size(), 30u);
  std::set<std::string> seen;
  for (const auto& tip : tips) {
    SCOPED_TRACE(tip);
    EXPECT_EQ(tip.find('['), std::string::npos) << "no emoji keys in plain texts";
    EXPECT_TRUE(seen.insert(tip).second) << "duplicate tip";
    // These are the four characters backslash, n, backslash, n as written in the file; a real line
    // feed would end the tip.
    size_t gap = tip.find("\\n\\n");
    ASSERT_NE(gap, std::string::npos) << "English and Japanese are parted by a blank line";
    // Searching from gap + 1 instead of gap + 4 also catches three breaks in a row, where the
    // second match overlaps the first.
    EXPECT_EQ(tip.find("\\n\\n", gap + 1), std::string::npos) << "one blank line only";
    for (const auto& line : Split(ReplaceAll(tip.substr(0, gap), "\\n", "\n"), '\n'))
      EXPECT_TRUE(IsEnglish(line)) << line;
    // gap + 4 skips the four characters of the separator. An empty half splits into one empty
    // line, which fails the language check, so both halves need text. "XP" is taken out because
    // IsJapanese refuses Latin letters; a line with nothing else would fail.
    for (const auto& line : Split(ReplaceAll(tip.substr(gap + 4), "\\n", "\n"), '\n'))
      EXPECT_TRUE(IsJapanese(ReplaceAll(line, "XP", "")))
          << line;  // "XP" is the game's word in both
  }
}

TEST(ContentTexts, NamesAndPlainTextsHoldNoEmojiKeys) {
  Catalogue cat = ParseCatalogue(ReadFile(kAssets / "Text" / "Monsters.txt"));
  ASSERT_TRUE(cat.error.empty()) << cat.error;
  for (const Row& r : cat.rows)
    for (const std::string* s : {&r.e_name, &r.j_name, &r.e_ability, &r.j_ability})
      EXPECT_EQ(s->find('['), std::string::npos) << *s;
  // A byte search is enough for Japanese text, because an ASCII byte such as '[' does not occur
  // inside a multi-byte UTF-8 character. A missing file would pass here; the narration test is the
  // one that demands the text.
  for (const char* name : {"Opening", "Ending"})
    EXPECT_EQ(ReadFile(kAssets / "Text" / (std::string(name) + ".txt")).find('['),
              std::string::npos)
        << name;
}

TEST(ContentEmoji, KeysAreFourCharactersWithExistingPictures) {
  std::string text = ReadFile(kAssets / "EmojiData" / "EmojiData.json");
  ASSERT_FALSE(text.empty());
  // With exceptions turned off a syntax error gives a discarded value, which the next line tests,
  // instead of throwing out of the test.
  auto json = nlohmann::json::parse(text, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << "EmojiData.json does not parse";
  ASSERT_TRUE(json.contains("datas") && json["datas"].is_array());
  std::set<std::string> keys;
  for (const auto& entry : json["datas"]) {
    // contains has to come before the lookup: the entry is const, and operator[] on a const object
    // requires the key to exist.
    ASSERT_TRUE(entry.contains("key") && entry["key"].is_string());
    ASSERT_TRUE(entry.contains("sprite") && entry["sprite"].is_string());
    const std::string key = entry["key"], sprite = entry["sprite"];
    EXPECT_EQ(CodePoints(key), 4u) << key;
    EXPECT_TRUE(IsEnglish(key)) << "keys are plain ASCII, one text unit per character: " << key;
    EXPECT_EQ(key.front(), '[') << key;
    EXPECT_TRUE(keys.insert(key).second) << "duplicate key " << key;
    auto png = ReadPngSize(SpritePath(sprite));
    EXPECT_TRUE(png) << key << ": missing picture " << sprite;
  }
  // These keys must be present; others may stand beside them.
  for (const char* needed : {"[GM]", "[KS]", "[KG]", "[XP]", "[AT]", "[DF]", "[SP]"})
    EXPECT_TRUE(keys.count(needed)) << "no emoji for " << needed;
}

TEST(ContentSprites, EveryLoadedSpriteExists) {
  struct Expect {
    std::string path;
    uint32_t width, height;  // 0: any size
  };
  std::vector<Expect> expected;
  for (const char* e : {"Wood", "Fire", "Earth", "Metal", "Water"})
    expected.push_back({std::string("Sprites/Icon/Element") + e, 128, 128});
  for (const char* icon : {"Friend1", "Friend2", "Friend3", "Gem", "Gold", "KeySilver", "KeyGold",
                           "Question", "SystemMessage", "Treasure", "Battle"})
    expected.push_back({std::string("Sprites/Icon/") + icon, 128, 128});
  for (const char* icon : {"Light1", "Light2", "Warlock"})
    expected.push_back({std::string("Sprites/Icon/") + icon, 0, 0});
  for (const char* bg : {"world_1", "world_2", "world_3", "world_4", "boss_1", "boss_2"})
    expected.push_back({std::string("Sprites/Background/") + bg, 1080, 1920});
  expected.push_back({"Sprites/Monster/Secret", 256, 256});
  expected.push_back({"Sprites/UI/Logo", 0, 0});
  for (const auto& e : expected) {
    auto png = ReadPngSize(SpritePath(e.path));
    ASSERT_TRUE(png) << "missing or broken " << e.path;
    // A width of 0 skips both dimensions, so for those pictures only a readable PNG header is
    // required.
    if (e.width) {
      EXPECT_EQ(png->width, e.width) << e.path;
      EXPECT_EQ(png->height, e.height) << e.path;
    }
  }
}

TEST(ContentSprites, SlicingBordersFitTheirPictures) {
  int sliced = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / "Sprites")) {
    const std::string name = entry.path().filename().string();
    const std::string suffix = ".sprite.json";
    // The length test comes first because the subtraction is unsigned and would wrap for a shorter
    // name. It also passes over a file named only by the suffix.
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    SCOPED_TRACE(entry.path().string());
    ++sliced;
    auto json = nlohmann::json::parse(ReadFile(entry.path()), nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    ASSERT_TRUE(json.contains("border") && json["border"].is_array() && json["border"].size() == 4);
    std::array<int, 4> b{};  // left, bottom, right, top
    for (int k = 0; k < 4; ++k) {
      // The JSON library would turn 12.5 into 12 without complaint on conversion, so fractions are
      // refused beforehand.
      ASSERT_TRUE(json["border"][k].is_number_integer());
      b[k] = json["border"][k];
      EXPECT_GE(b[k], 0);
    }
    // Swaps the suffix in the same folder: "Panel.sprite.json" belongs to "Panel.png".
    fs::path png =
        entry.path().parent_path() / (name.substr(0, name.size() - suffix.size()) + ".png");
    auto size = ReadPngSize(png);
    ASSERT_TRUE(size) << "no picture beside the slicing file";
    // Strictly less, so at least one pixel is left to stretch: borders of 64 and 64 fail on a
    // picture 128 wide, while 64 and 63 pass.
    EXPECT_LT(b[0] + b[2], static_cast<int>(size->width)) << "left + right leave no middle";
    EXPECT_LT(b[1] + b[3], static_cast<int>(size->height)) << "bottom + top leave no middle";
  }
  // Without this count the test would pass when no slicing file was found, having checked nothing.
  EXPECT_GE(sliced, 6) << "the UI kit's panels, buttons, frames and bars slice";
}

TEST(ContentSprites, PackagedAssetsStaySmall) {
  uintmax_t total = 0;
  // Walks everything under the assets folder, so texts and JSON files count toward the total as
  // well as pictures.
  for (const auto& entry : fs::recursive_directory_iterator(kAssets))
    if (entry.is_regular_file()) {
      total += entry.file_size();
      EXPECT_LT(entry.file_size(), 1'500'000u)
          << entry.path() << " is too big for a phone download";
    }
  // A limit of its own, since the per-file limit does not bound the sum: twenty files near 1.5
  // million bytes already come close to 30 million.
  EXPECT_LT(total, 30'000'000u);
}
