// SPDX-License-Identifier: MIT
// The program's translations: gettext catalogues (.mo bytes) compiled into
// the program, the language chosen from the user's settings, and the texts
// looked up in it. English, the texts as the sources hold them, needs none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pm::core {

// A plural-forms expression of a catalogue's header ("n != 1", "n%10==1 &&
// n%100!=11 ? 0 : ..."), in C's grammar on unsigned numbers. Parse answers
// nothing for one it cannot read (then the catalogue counts as English).
class PluralRule {
 public:
  static std::optional<PluralRule> Parse(std::string_view expression);
  unsigned long Evaluate(unsigned long n) const;

 private:
  struct Node {
    char op = 0;  // 'n', '#' (number), '!', '?', or the operator's first letter
    char op2 = 0;
    unsigned long value = 0;
    int a = -1, b = -1, c = -1;
  };
  unsigned long Eval(int node, unsigned long n) const;
  std::vector<Node> nodes_;
  int root_ = -1;
  friend class PluralParser;
};

// One catalogue read from a .mo file's bytes, which must outlive it (they
// are the program's own, compiled in, or a test's).
class Catalogue {
 public:
  // Nothing for bytes that are no .mo file or point outside themselves.
  static std::optional<Catalogue> Read(std::string_view mo);
  // The translation of `msgid` (in `context` when not empty), or nothing.
  std::optional<std::string_view> Find(std::string_view context, std::string_view msgid) const;
  // The form for `n` of a counted text; nothing without a translation.
  std::optional<std::string_view> FindPlural(std::string_view context, std::string_view msgid,
                                             unsigned long n) const;
  unsigned long PluralIndex(unsigned long n) const;

 private:
  std::optional<std::size_t> Index(std::string_view key) const;
  std::string_view Original(std::size_t i) const;
  std::string_view Translation(std::size_t i) const;
  std::string_view bytes_;
  bool bigEndian_ = false;
  std::uint32_t count_ = 0, originals_ = 0, translations_ = 0;
  unsigned long plurals_ = 2;
  std::optional<PluralRule> rule_;
};

// A catalogue the build compiled into the program.
struct EmbeddedCatalogue {
  const char* language;  // "de", "pt_BR"
  const unsigned char* bytes;
  std::size_t size;
};
// The build's catalogues (the shipped languages and the test languages).
std::vector<EmbeddedCatalogue> EmbeddedCatalogues();

// The language gettext would choose from the environment (`getenv` is asked
// for LANGUAGE, LC_ALL, LC_MESSAGES, LANG) among `available` ("de", "pt_BR"):
// "de_AT.UTF-8" falls back to "de"; a C or POSIX locale, and a language
// none of `available` matches, give "" (English).
std::string ChooseLanguage(const std::function<const char*(const char*)>& getenv,
                           const std::vector<std::string>& available);
// The same for a list of preferred languages as a browser gives them
// ("pt-BR", "de-AT", "en").
std::string ChooseLanguageFrom(const std::vector<std::string>& preferred,
                               const std::vector<std::string>& available);

// The languages the program carries, English ("en") first.
std::vector<std::string> AvailableLanguages();
// Shows the program in `language` ("" or "en": English); false, and
// English, for a language the program does not carry.
bool SetLanguage(std::string_view language);
std::string_view CurrentLanguage();  // "en" for English
// Whether `language` ("ar", "ar_XB", "he_IL") is written from right to
// left: a fact of its script, known without a translator, by its first
// part. Windows in such a language are mirrored.
bool RightToLeft(std::string_view language);
bool CurrentRightToLeft();
// Uses `mo` as the current catalogue (tests); empty bytes go back to English.
bool SetCatalogueForTests(std::string_view mo, std::string_view language);

// Texts in the current language; untranslated texts come back as given.
std::string_view Translate(std::string_view msgid);
std::string_view TranslateIn(std::string_view context, std::string_view msgid);
std::string_view TranslatePlural(std::string_view singular, std::string_view plural, unsigned long n);

// A translated text with "%1" .. "%9" standing for `values`, in the order
// the language puts them.
std::string FillText(std::string_view text, std::initializer_list<std::string_view> values);

// The first code point of UTF-8 `text` (0 for none or a broken one).
char32_t FirstCodePoint(std::string_view text);
// A letter in lower case, for the alphabets whose case is one step apart:
// Latin (with Latin-1's accented letters), Greek and Cyrillic.
char32_t FoldCase(char32_t c);

// The index of the code point at `byte` in the UTF-8 text.
int CodePointIndex(std::string_view utf8, std::size_t byte);
// `text` as valid UTF-8: a byte that starts no character becomes U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace pm::core
