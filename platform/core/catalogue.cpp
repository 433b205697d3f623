// SPDX-License-Identifier: MIT
// gettext's .mo catalogues, their plural forms, and the choice of language.
#include "platform/core/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "platform/pmwin.h"

namespace pm::core {

// ------------------------------------------------------------ plural forms

// A recursive descent over C's grammar, from the conditional down to the
// primaries; the nodes live in the rule's vector.
class PluralParser {
 public:
  PluralParser(std::string_view s, PluralRule& rule) : s_(s), rule_(rule) {}

  // Conditional stops at the first thing it cannot use, so text left over after it, as in "n != 1
  // x", must fail here through pos_.
  bool Run() {
    rule_.root_ = Conditional();
    Skip();
    return ok_ && pos_ == s_.size();
  }

 private:
  void Skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  bool Eat(std::string_view token) {
    Skip();
    if (s_.substr(pos_, token.size()) != token) return false;
    // "<" is not the start of "<=", nor "=" of "==", nor "|" of "||".
    pos_ += token.size();
    return true;
  }
  bool Peek(std::string_view token) {
    Skip();
    return s_.substr(pos_, token.size()) == token;
  }
  // Appends a node and returns its index. Operands are added before their operator, so a node
  // refers only to lower indexes and Eval's recursion ends. A negative `a` means the operand
  // failed to parse; only 'n' and '#' may do without one.
  int Add(char op, char op2, int a, int b = -1, int c = -1, unsigned long value = 0) {
    if (a < 0 && op != 'n' && op != '#') ok_ = false;
    // depth_ counts the open Conditional and Unary calls, so a pair of parentheses costs two and a
    // "!" one. An "n" inside 31 pairs is added at depth 64 and still passes; inside 32 it is
    // refused.
    if (rule_.nodes_.size() > 512 || depth_ > 64) ok_ = false;
    rule_.nodes_.push_back({op, op2, value, a, b, c});
    return static_cast<int>(rule_.nodes_.size() - 1);
  }
  int Conditional() {
    ++depth_;
    int cond = Binary(0);
    if (ok_ && Eat("?")) {
      // Both branches are full conditionals, so a chain nests to the right: in "n==1 ? 0 : n==2 ?
      // 1 : 2" the second test becomes the c of the first.
      const int yes = Conditional();
      if (!Eat(":")) ok_ = false;
      const int no = Conditional();
      cond = Add('?', 0, cond, yes, no);
    }
    --depth_;
    return cond;
  }
  // Levels from loosest: || && (== !=) (< > <= >=) (+ -) (* / %).
  int Binary(int level) {
    static constexpr std::string_view kLevels[6][4] = {
        {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
    if (level == 6) return Unary();
    // Operands come from the next tighter level, and the loop folds what follows into `left`. So
    // "n-1-1" groups as (n-1)-1, and "n%10==1" takes the remainder first.
    int left = Binary(level + 1);
    while (ok_) {
      std::string_view found;
      // Shorter levels are padded with empty views, which would match anywhere and so are skipped.
      for (std::string_view op : kLevels[level])
        if (!op.empty() && Peek(op) && !(op == "<" && Peek("<=")) && !(op == ">" && Peek(">="))) {
          found = op;
          break;
        }
      if (found.empty() || (found == "!=" && level != 2)) break;
      Eat(found);
      const int right = Binary(level + 1);
      // Two characters are enough to tell the operators apart: "<=" is stored as '<' and '=', "<"
      // as '<' and 0. "!=" shares its first letter with the prefix "!", and only op2 separates
      // them in Eval.
      left = Add(found[0], found.size() > 1 ? found[1] : 0, left, right);
    }
    return left;
  }
  int Unary() {
    ++depth_;
    int r;
    if (Eat("!"))
      r = Add('!', 0, Unary());
    else
      r = Primary();
    --depth_;
    return r;
  }
  int Primary() {
    Skip();
    if (Eat("(")) {
      // Parentheses get no node of their own; the index of what they enclose stands for them.
      const int inner = Conditional();
      if (!Eat(")")) ok_ = false;
      return inner;
    }
    if (Eat("n")) return Add('n', 0, -1);
    if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      unsigned long v = 0;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
        v = v * 10 + static_cast<unsigned long>(s_[pos_++] - '0');
      return Add('#', 0, -1, -1, -1, v);
    }
    ok_ = false;
    return -1;
  }

  std::string_view s_;
  PluralRule& rule_;
  // Never passes s_.size(), since it moves only over characters already matched; substr(pos_)
  // therefore cannot throw at the end of the text.
  std::size_t pos_ = 0;
  int depth_ = 0;
  bool ok_ = true;
};

std::optional<PluralRule> PluralRule::Parse(std::string_view expression) {
  PluralRule rule;
  if (!PluralParser(expression, rule).Run()) return std::nullopt;
  return rule;
}

unsigned long PluralRule::Evaluate(unsigned long n) const {
  return Eval(root_, n);
}

// Walks the tree from node i; comparisons and logic give 0 or 1. For "n%10==1 && n%100!=11 ? 0 :
// 1", 21 passes both tests and gives 0, while 11 fails the second and gives 1.
unsigned long PluralRule::Eval(int i, unsigned long n) const {
  const Node& d = nodes_[static_cast<std::size_t>(i)];
  switch (d.op) {
    case 'n':
      return n;
    case '#':
      return d.value;
    case '!':
      // With op2 set this is "!=", which needs both operands and is worked out below.
      if (d.op2 == 0) return !Eval(d.a, n);
      break;
    case '?':
      return Eval(d.a, n) ? Eval(d.b, n) : Eval(d.c, n);
    default:
      break;
  }
  const unsigned long a = Eval(d.a, n);
  // && and || look at their right side only when they must, as C does.
  if (d.op == '&') return a && Eval(d.b, n);
  if (d.op == '|') return a || Eval(d.b, n);
  const unsigned long b = Eval(d.b, n);
  switch (d.op) {
    case '=':
      return a == b;
    case '!':
      return a != b;
    case '<':
      return d.op2 == '=' ? a <= b : a < b;
    case '>':
      return d.op2 == '=' ? a >= b : a > b;
    case '+':
      return a + b;
    case '-':
      // Unsigned as in C: for n = 1, "n-2" wraps to a huge number, not -1.
      return a - b;
    case '*':
      return a * b;
    case '/':
      return b ? a / b : 0;  // a broken rule picks a form, never traps
    case '%':
      return b ? a % b : 0;
    default:
      return 0;
  }
}

// --------------------------------------------------------------- .mo files

namespace {

constexpr std::uint32_t kMagic = 0x950412DEu;

// Puts the number together byte by byte, so `at` needs no alignment. Nothing is checked here: the
// caller must know that at + 3 lies inside b.
std::uint32_t Word(std::string_view b, std::size_t at, bool big) {
  const auto u = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
  };
  return big ? (u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3)) : (u(3) << 24 | u(2) << 16 | u(1) << 8 | u(0));
}

// The header's field `name` ("Plural-Forms"), up to its line's end.
std::string_view HeaderField(std::string_view header, std::string_view name) {
  std::size_t at = 0;
  while (at < header.size()) {
    // The last line may lack its newline; find then gives npos, min makes that the size, and the
    // step past `end` finishes the loop.
    const std::size_t end = std::min(header.find('\n', at), header.size());
    const std::string_view line = header.substr(at, end - at);
    // The colon must follow at once, so a longer field name with the same start is not taken. The
    // value keeps the space after the colon.
    if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':')
      return line.substr(name.size() + 1);
    at = end + 1;
  }
  return {};
}

}  // namespace

std::optional<Catalogue> Catalogue::Read(std::string_view mo) {
  // The header words below are read unchecked, so this test has to come first.
  if (mo.size() < 28) return std::nullopt;
  Catalogue c;
  c.bytes_ = mo;
  // The magic number also tells the byte order: the bytes DE 12 04 95 are a little-endian file,
  // the reverse a big-endian one.
  if (Word(mo, 0, false) == kMagic)
    c.bigEndian_ = false;
  else if (Word(mo, 0, true) == kMagic)
    c.bigEndian_ = true;
  else
    return std::nullopt;
  if (Word(mo, 4, c.bigEndian_) >> 16 != 0) return std::nullopt;  // a major revision we do not know
  c.count_ = Word(mo, 8, c.bigEndian_);
  c.originals_ = Word(mo, 12, c.bigEndian_);
  c.translations_ = Word(mo, 16, c.bigEndian_);
  // Each table has 8 bytes for an entry. The product needs 64 bits: a count of 0x20000000 would
  // give 0 in 32 bits and slip past the size check.
  const std::uint64_t table = std::uint64_t{c.count_} * 8;
  if (c.originals_ + table > mo.size() || c.translations_ + table > mo.size()) return std::nullopt;
  // Every string, with the NUL after it, lies inside the bytes: texts are
  // handed on as C strings.
  for (std::uint32_t i = 0; i < c.count_; ++i)
    for (std::uint32_t t : {c.originals_, c.translations_}) {
      const std::uint64_t len = Word(mo, t + i * 8, c.bigEndian_);
      const std::uint64_t off = Word(mo, t + i * 8 + 4, c.bigEndian_);
      // The >= leaves room for the NUL at off + len. Both are 64 bits wide, so their sum cannot
      // wrap.
      if (off + len >= mo.size() || mo[off + len] != '\0') return std::nullopt;
    }
  // The originals are sorted (msgfmt sorts them), so a lookup halves.
  for (std::uint32_t i = 1; i < c.count_; ++i)
    if (!(c.Original(i - 1) < c.Original(i))) return std::nullopt;
  // The header is the translation of the empty msgid. It is fetched through Index because Find
  // refuses that key. Without a header, or without both plural fields, plurals_ stays 2 and
  // PluralIndex uses n != 1.
  if (const auto header = c.Index(""); header) {
    std::string_view forms = HeaderField(c.Translation(*header), "Plural-Forms");
    const std::size_t np = forms.find("nplurals=");
    // The search starts behind "nplurals=" (9 characters), so the count must come before the rule.
    // From "nplurals=2; plural=n != 1;" come the count 2 and the expression "n != 1".
    const std::size_t pl = forms.find("plural=", np == std::string_view::npos ? 0 : np + 9);
    if (np != std::string_view::npos && pl != std::string_view::npos) {
      std::string_view expr = forms.substr(pl + 7);
      expr = expr.substr(0, expr.find(';'));
      c.plurals_ = std::strtoul(std::string(forms.substr(np + 9)).c_str(), nullptr, 10);
      c.rule_ = PluralRule::Parse(expr);
      // A rule that cannot be parsed, or a count of zero, rejects the whole catalogue, not just
      // its plurals.
      if (!c.rule_ || c.plurals_ == 0) return std::nullopt;
    }
  }
  return c;
}

// A table entry is the length, then the offset. The view points into bytes_ and is valid as long
// as those bytes are, whatever happens to the Catalogue. Needs i < count_.
std::string_view Catalogue::Original(std::size_t i) const {
  const auto at = originals_ + i * 8;
  return bytes_.substr(Word(bytes_, at + 4, bigEndian_), Word(bytes_, at, bigEndian_));
}

std::string_view Catalogue::Translation(std::size_t i) const {
  const auto at = translations_ + i * 8;
  return bytes_.substr(Word(bytes_, at + 4, bigEndian_), Word(bytes_, at, bigEndian_));
}

std::optional<std::size_t> Catalogue::Index(std::string_view key) const {
  // An original of a counted text is "singular\0plural": compare up to its NUL.
  std::size_t lo = 0, hi = count_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    std::string_view o = Original(mid);
    // Cutting keeps the order that Read checked, because NUL sorts below every other byte; the
    // halving still works on the shortened keys.
    o = o.substr(0, o.find('\0'));
    if (o < key)
      lo = mid + 1;
    else if (key < o)
      hi = mid;
    else
      return mid;
  }
  return std::nullopt;
}

namespace {
// gettext joins a context to its text with the byte 4: "menu" and "Open" are looked up as
// "menu\x04Open". An empty context leaves the bare msgid.
std::string Key(std::string_view context, std::string_view msgid) {
  std::string key;
  if (!context.empty()) {
    key.append(context);
    key.push_back('\x04');
  }
  key.append(msgid);
  return key;
}
}  // namespace

std::optional<std::string_view> Catalogue::Find(std::string_view context, std::string_view msgid) const {
  // The empty msgid is the header's key; without this test a lookup of "" would show the header's
  // fields as text.
  if (msgid.empty()) return std::nullopt;
  const auto i = Index(Key(context, msgid));
  if (!i) return std::nullopt;
  std::string_view t = Translation(*i);
  t = t.substr(0, t.find('\0'));
  // An empty translation counts as none, so that the caller falls back to the source text.
  if (t.empty()) return std::nullopt;
  return t;
}

unsigned long Catalogue::PluralIndex(unsigned long n) const {
  const unsigned long i = rule_ ? rule_->Evaluate(n) : (n != 1);
  // A rule may answer a number beyond the forms the header declares; form 0 is used then.
  return i < plurals_ ? i : 0;
}

std::optional<std::string_view> Catalogue::FindPlural(std::string_view context, std::string_view msgid,
                                                      unsigned long n) const {
  const auto i = Index(Key(context, msgid));
  if (!i) return std::nullopt;
  std::string_view t = Translation(*i);
  // The forms lie one after another with a NUL between them, so form k starts after k NULs. In
  // "Datei\0Dateien" with the rule "n != 1", n = 5 gives form 1, and one step leads to "Dateien".
  // With too few forms the answer is nothing.
  for (unsigned long form = PluralIndex(n); form > 0; --form) {
    const std::size_t nul = t.find('\0');
    if (nul == std::string_view::npos) return std::nullopt;
    t = t.substr(nul + 1);
  }
  t = t.substr(0, t.find('\0'));
  if (t.empty()) return std::nullopt;
  return t;
}

// ------------------------------------------------------- choice of language

namespace {

// "de_AT.UTF-8@euro" -> the candidates "de_AT@euro", "de_AT", "de@euro", "de".
std::vector<std::string> Candidates(std::string_view locale) {
  std::string_view modifier;
  if (const auto at = locale.find('@'); at != std::string_view::npos) {
    // The modifier keeps its "@", so it can be appended to a candidate as it is.
    modifier = locale.substr(at);
    locale = locale.substr(0, at);
  }
  locale = locale.substr(0, locale.find('.'));
  std::string lang(locale.substr(0, locale.find('_')));
  std::string full(locale);
  std::vector<std::string> out;
  for (const std::string& s : {full, lang}) {
    if (s.empty()) continue;
    if (!modifier.empty()) out.push_back(s + std::string(modifier));
    out.push_back(s);
  }
  // For a plain "de" the full name and the language are the same, and the doubled entry shrinks to
  // one.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The candidates are the outer loop, so the most exact name wins whatever the order of
// `available`: "pt_BR" is tried against all of them before "pt".
std::string Match(std::string_view locale, const std::vector<std::string>& available) {
  for (const std::string& c : Candidates(locale))
    for (const std::string& a : available)
      if (a == c) return a;
  return {};
}

bool IsEnglish(std::string_view locale) {
  return locale.substr(0, 2) == "en" && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.');
}

}  // namespace

std::string ChooseLanguage(const std::function<const char*(const char*)>& getenv,
                           const std::vector<std::string>& available) {
  // An unset variable reads as an empty one. The views point at what `getenv` returned, which must
  // stay unchanged until this function is done.
  const auto value = [&](const char* name) {
    const char* v = getenv(name);
    return std::string_view(v ? v : "");
  };
  // The locale of messages: the first set of LC_ALL, LC_MESSAGES, LANG.
  std::string_view locale = value("LC_ALL");
  if (locale.empty()) locale = value("LC_MESSAGES");
  if (locale.empty()) locale = value("LANG");
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.") return {};
  // LANGUAGE, a list by priority, overrides it unless the locale is C.
  std::vector<std::string_view> list;
  for (std::string_view l = value("LANGUAGE"); !l.empty();) {
    const std::size_t colon = l.find(':');
    // Only an empty entry at the front of `l` gives 0 and is skipped. For the last entry find
    // gives npos, which is not 0, and substr takes all that is left.
    if (colon) list.push_back(l.substr(0, colon));
    if (colon == std::string_view::npos) break;
    l = l.substr(colon + 1);
  }
  // The locale goes last, as the fallback when nothing in LANGUAGE matches.
  list.push_back(locale);
  for (std::string_view l : list) {
    // Matching comes before the test for English, so an "en" among `available` is returned by
    // name; otherwise English is the empty string.
    if (std::string m = Match(l, available); !m.empty()) return m;
    // English is the source: "en" in the list stops the search there.
    if (IsEnglish(l)) return {};
  }
  return {};
}

std::string ChooseLanguageFrom(const std::vector<std::string>& preferred,
                               const std::vector<std::string>& available) {
  for (std::string tag : preferred) {
    // A browser's tags ("pt-BR", "zh-Hans-CN") in gettext's form.
    std::replace(tag.begin(), tag.end(), '-', '_');
    std::string_view t = tag;
    if (const auto script = t.find("_Hans"); script != std::string_view::npos) {
      // "zh_Hans_CN" loses its script and becomes "zh_CN"; a bare "zh_Hans" gets "_CN" added. `t`
      // views `tag`, so its pieces are copied into a new string before `tag` is overwritten, and
      // `t` must not be used after that.
      tag = std::string(t.substr(0, script)) +
            (t.size() > script + 5 ? std::string(t.substr(script + 5)) : "_CN");
    } else if (t == "zh") {
      tag = "zh_CN";
    }
    // Match compares letter for letter, so "PT-br" has to become "pt_BR". Only a two-letter
    // language has its "_" at 2, and only the two characters after it are raised.
    if (tag.size() > 3 && tag[2] == '_')
      for (std::size_t i = 3; i < tag.size() && i < 5; ++i)
        tag[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(tag[i])));
    for (std::size_t i = 0; i < 2 && i < tag.size(); ++i)
      tag[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i])));
    if (std::string m = Match(tag, available); !m.empty()) return m;
    if (IsEnglish(tag)) return {};
  }
  return {};
}

// ---------------------------------------------------------- the current one

namespace {

// No catalogue goes with the language "en"; the setters below change both together.
struct Current {
  std::optional<Catalogue> catalogue;
  std::string language = "en";
};

// Made on first use, so a text can be looked up even while other files' static objects are being
// built.
Current& Cur() {
  static Current c;
  return c;
}

}  // namespace

std::vector<std::string> AvailableLanguages() {
  std::vector<std::string> out{"en"};
  for (const EmbeddedCatalogue& e : EmbeddedCatalogues()) out.emplace_back(e.language);
  return out;
}

bool SetLanguage(std::string_view language) {
  // English is restored first, so every failure below leaves the program in English.
  Cur().catalogue.reset();
  Cur().language = "en";
  if (language.empty() || language == "en") return true;
  // The name must match exactly: "de_AT" does not find "de" here. That fallback is the work of
  // ChooseLanguage and ChooseLanguageFrom.
  for (const EmbeddedCatalogue& e : EmbeddedCatalogues())
    if (language == e.language)
      return SetCatalogueForTests(std::string_view(reinterpret_cast<const char*>(e.bytes), e.size), language);
  return false;
}

bool SetCatalogueForTests(std::string_view mo, std::string_view language) {
  Cur().catalogue.reset();
  Cur().language = "en";
  if (mo.empty()) return true;
  // The catalogue keeps only a view of `mo`, so the bytes must stay in place while it is current.
  Cur().catalogue = Catalogue::Read(mo);
  if (!Cur().catalogue) return false;
  Cur().language = std::string(language);
  return true;
}

std::string_view CurrentLanguage() {
  return Cur().language;
}

bool RightToLeft(std::string_view language) {
  // The languages whose usual script (Arabic, Hebrew, Thaana, Syriac,
  // N'Ko) runs from right to left; a region or the test language's "XB"
  // does not change it.
  static constexpr std::string_view kRightToLeft[] = {"ar",  "arc", "ckb", "dv",  "fa", "he", "ks",
                                                      "nqo", "ps",  "sd",  "syr", "ug", "ur", "yi"};
  // Without a separator, find_first_of gives npos and the whole name is the base; "ar_XB" is cut
  // to "ar".
  const std::string_view base = language.substr(0, language.find_first_of("_-.@"));
  return std::find(std::begin(kRightToLeft), std::end(kRightToLeft), base) != std::end(kRightToLeft);
}

bool CurrentRightToLeft() {
  return RightToLeft(CurrentLanguage());
}

std::string_view Translate(std::string_view msgid) {
  return TranslateIn({}, msgid);
}

// The result views either the catalogue's bytes or the caller's own msgid, so it lasts no longer
// than whichever it came from.
std::string_view TranslateIn(std::string_view context, std::string_view msgid) {
  if (Cur().catalogue)
    if (auto t = Cur().catalogue->Find(context, msgid)) return *t;
  return msgid;
}

std::string_view TranslatePlural(std::string_view singular, std::string_view plural, unsigned long n) {
  // The singular alone is the key. Without a translation the source's English rule applies,
  // whatever the current language.
  if (Cur().catalogue)
    if (auto t = Cur().catalogue->FindPlural({}, singular, n)) return *t;
  return n == 1 ? singular : plural;
}

// ------------------------------------------------------------------- UTF-8

namespace {

// The length of the well-formed character at the start of `s`, or 0.
std::size_t CharLength(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // Checks the bounds too, so a character cut off by the end of the text counts as broken. b(0)
  // has no such check: `s` must not be empty.
  const auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, so the two-byte leads start at C2.
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0)) return 0;  // overlong, surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    // After F0 a byte below 90 is an overlong form; after F4 one from 90 up would pass U+10FFFF.
    if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t n = CharLength(text);
    if (n == 0) {
      out.append("\xEF\xBF\xBD");
      // Only one byte is dropped, so whatever follows gets its own chance: E2 82 followed by "A"
      // gives two U+FFFD and keeps the "A".
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, n));
      text.remove_prefix(n);
    }
  }
  return out;
}

std::string FillText(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A single digit is read, so "%12" is value 1 followed by "2". "%0", "%%" and a "%" at the end
    // are copied as they stand, and inserted values are not searched for markers.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '1');
      // A marker without a value vanishes from the text.
      if (index < values.size()) out.append(*(values.begin() + index));
      ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

char32_t FirstCodePoint(std::string_view text) {
  if (text.empty()) return 0;
  const std::size_t n = CharLength(text);
  if (n == 0) return 0;
  const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  if (n == 1) return b(0);
  // The masks strip the length and continuation bits: for "Ü", C3 9C, 3 << 6 | 0x1C gives U+00DC.
  if (n == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (n == 3) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
}

char32_t FoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  // D7 is the multiplication sign, which has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic А-Я
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Ѐ-Џ
  return c;
}

int CodePointIndex(std::string_view utf8, std::size_t byte) {
  int points = 0;
  // Counts the bytes that begin a character: "Ü" takes two bytes, so byte 2 just after it is index
  // 1. A `byte` past the end gives the number of code points in the text.
  for (std::size_t i = 0; i < byte && i < utf8.size(); ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++points;
  return points;
}

}  // namespace pm::core

// ------------------------------------------------------ the message API's

PCSZ PmText(PCSZ msgid) {
  if (!msgid) return msgid;
  // data() is a proper C string here: the view is either msgid itself or a catalogue text that
  // ends at a NUL, which Read made sure of.
  return pm::core::Translate(msgid).data();
}

PCSZ PmTextIn(PCSZ context, PCSZ msgid) {
  if (!msgid) return msgid;
  return pm::core::TranslateIn(context ? context : "", msgid).data();
}

PCSZ PmTextN(PCSZ singular, PCSZ plural, ULONG n) {
  // Neither text may be null, as each is turned into a string_view by reading up to its NUL.
  return pm::core::TranslatePlural(singular, plural, n).data();
}

PCSZ PmQueryLanguage() {
  // Points into the current language's own string, so the pointer should not be kept across a
  // change of language.
  return pm::core::CurrentLanguage().data();
}
