// SPDX-License-Identifier: MIT
// The translations: plural rules, .mo catalogues, the choice of language,
// the decimal sign, the program in another language, and every language's
// mnemonics.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/core/catalogue.h"
#include "platform/core/core.h"
#include "platform/core/core_internal.h"
#include "resources/ids.h"
#include "resources/resources.h"
#include "shared/readout.h"
#include "tests/support/headless_start.h"

namespace {

using pm::core::Catalogue;
using pm::core::PluralRule;

// The bytes come back exactly as they lie in the fixture folder. A file that cannot be opened
// gives an empty string instead of an error here, so the failure shows up in the caller's own
// check.
std::string ReadFixture(const std::string& lang) {
  // A catalogue is addressed by byte offsets and lengths, so it is opened in binary mode; newline
  // translation would shift them.
  std::ifstream in(std::string(VIBRELO_TEST_MO_DIR) + "/" + lang + ".mo", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bytes of a fixture catalogue, kept for the whole run: the core hands
// out texts that point into them.
const std::string& Fixture(const std::string& lang) {
  // A map keeps its elements in place when others are added, so a reference handed out for "de"
  // stays valid after "ru" is read.
  static std::map<std::string, std::string> kept;
  // For a new language try_emplace puts in an empty string and sets made, so the file is read on
  // the first request and later calls get the same bytes.
  auto [it, made] = kept.try_emplace(lang);
  if (made) it->second = ReadFixture(lang);
  return it->second;
}

// Shows the program in a fixture's language for one test, English after.
struct InLanguage {
  // A constructor cannot use the ASSERT macros, which return from the function, so a refused
  // catalogue is reported here and the test runs on.
  explicit InLanguage(const std::string& lang) {
    EXPECT_TRUE(pm::core::SetCatalogueForTests(Fixture(lang), lang)) << lang;
  }
  // The current language is shared by the whole process. Restoring it in the destructor also
  // covers a test that leaves early through a failed ASSERT.
  ~InLanguage() { pm::core::SetLanguage("en"); }
};

TEST(PluralRules, FormulasOfLanguagesPickTheirForms) {
  constexpr std::string_view kEnglish = "(n != 1)";
  constexpr std::string_view kFrench = "(n > 1)";
  constexpr std::string_view kJapanese = "0";
  constexpr std::string_view kRussian =
      "(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)";
  constexpr std::string_view kArabic =
      "n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5";
  constexpr std::string_view kPolish = "(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<12 || n%100>14) ? 1 : 2)";
  // The numbers sit on the edges of the formulas. Russian 111 ends in 1, but 111%100 is 11, so it
  // gets form 2 and not 0; Arabic 102 leaves 2, which is neither 3 to 10 nor at least 11, so it
  // falls through to 5. The last rows check the operators: for n = 4, "n % 3 + 1 * 2" is 1 + 2 =
  // 3, and a division by zero yields form 0 instead of trapping.
  const struct {
    std::string_view rule;
    unsigned long n;
    unsigned long form;
  } cases[] = {
      {kEnglish, 0, 1},  {kEnglish, 1, 0},          {kEnglish, 2, 1},        {kFrench, 0, 0},
      {kFrench, 1, 0},   {kFrench, 2, 1},           {kJapanese, 7, 0},       {kRussian, 1, 0},
      {kRussian, 11, 2}, {kRussian, 21, 0},         {kRussian, 3, 1},        {kRussian, 12, 2},
      {kRussian, 24, 1}, {kRussian, 5, 2},          {kRussian, 111, 2},      {kArabic, 0, 0},
      {kArabic, 1, 1},   {kArabic, 2, 2},           {kArabic, 3, 3},         {kArabic, 10, 3},
      {kArabic, 11, 4},  {kArabic, 99, 4},          {kArabic, 100, 5},       {kArabic, 102, 5},
      {kArabic, 103, 3}, {kPolish, 1, 0},           {kPolish, 22, 1},        {kPolish, 12, 2},
      {kPolish, 25, 2},  {"!(n == 1)", 1, 0},       {"n % 3 + 1 * 2", 4, 3}, {"(n - 1) / 2", 7, 3},
      {"n / 0", 5, 0},   {"n >= 2 || n < 1", 0, 1}, {"n<=1&&n>0", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " n=" + std::to_string(c.n));
    const auto rule = PluralRule::Parse(c.rule);
    // Evaluate is called through the result, so a formula that does not parse has to end the test
    // here.
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->Evaluate(c.n), c.form);
  }
}

TEST(PluralRules, BrokenFormulasAreRefused) {
  // Besides missing operands and open parentheses, the list holds formulas that start well and
  // have something left over, such as "1 2" and "n)": the whole text has to be used up.
  for (std::string_view bad : {"", "n +", "(n", "n ? 1", "n ? 1 :", "x", "n == == 1", "1 2", "n)", "((((n"}) {
    EXPECT_FALSE(PluralRule::Parse(bad)) << '"' << bad << '"';
  }
  // The parentheses are balanced, so the formula is well formed and its depth of 200 is the one
  // reason to refuse it.
  const std::string deep(200, '(');
  EXPECT_FALSE(PluralRule::Parse(deep + "n" + std::string(200, ')'))) << "nesting is bounded";
}

TEST(Catalogues, TextsContextsAndPluralsFromCompiledFile) {
  // Find takes the context first and the English text second, and an empty context stands for
  // none. The result is empty when there is no translation, which lets a caller tell that apart
  // from a found text.
  const auto de = Catalogue::Read(Fixture("de"));
  ASSERT_TRUE(de) << "the fixture as msgfmt compiled it";
  EXPECT_EQ(de->Find("", "~File"), "~Datei");
  EXPECT_EQ(de->Find("", "E~xit\tF3"), "~Beenden\tF3");
  EXPECT_EQ(de->Find("", "Damped Oscillation Parameters"), "Parameter der gedämpften Schwingung");
  EXPECT_FALSE(de->Find("", ".")) << "a text with a context is not found without it";
  EXPECT_EQ(de->Find("decimal sign", "."), ",");
  EXPECT_FALSE(de->Find("", "Untranslated")) << "an empty translation is none";
  EXPECT_FALSE(de->Find("", "Not there"));
  EXPECT_FALSE(de->Find("", "")) << "the header is no text";
  EXPECT_EQ(de->FindPlural("", "%1 second", 1), "%1 Sekunde");
  EXPECT_EQ(de->FindPlural("", "%1 second", 5), "%1 Sekunden");

  const auto ru = Catalogue::Read(Fixture("ru"));
  ASSERT_TRUE(ru);
  // Russian has three forms, and the number alone does not order them: 21 shares its form with 1,
  // while 11 goes with 5.
  const struct {
    unsigned long n;
    std::string_view form;
  } forms[] = {{1, "%1 секунда"}, {3, "%1 секунды"}, {5, "%1 секунд"}, {11, "%1 секунд"}, {21, "%1 секунда"}};
  for (const auto& f : forms) EXPECT_EQ(ru->FindPlural("", "%1 second", f.n), f.form) << f.n;
}

TEST(Catalogues, DamagedFilesAreRefused) {
  const std::string& good = Fixture("de");
  // The header of a .mo file is seven 32-bit words, 28 bytes. Checking the size first makes sure
  // that the edits below hit an existing header and that the 20-byte cut really falls inside it.
  ASSERT_GT(good.size(), 28u);
  std::string badMagic = good;
  badMagic[0] = 'x';
  std::string pastEnd = good;
  pastEnd[8] = '\x7F';  // a count far beyond the file
  // The strings in the file end in a NUL, so dropping the last byte leaves the final one
  // unterminated although its length still looks plausible.
  std::string noNul = good.substr(0, good.size() - 1);
  for (const std::string* bytes : {&badMagic, &pastEnd, &noNul})
    EXPECT_FALSE(Catalogue::Read(*bytes)) << bytes->size();
  EXPECT_FALSE(Catalogue::Read(good.substr(0, 20)));
  EXPECT_FALSE(pm::core::SetCatalogueForTests(badMagic, "xx"));
  EXPECT_EQ(pm::core::CurrentLanguage(), "en") << "a bad catalogue leaves English";
  EXPECT_STREQ(PmText("~File"), "~File");
}

TEST(LanguageChoice, EnvironmentInGettextsOrder) {
  const std::vector<std::string> available{"de", "fr", "pt_BR", "zh_CN", "ar", "sr@latin", "sr", "en_XA"};
  // An empty result means English. The locale is taken from LC_ALL, then LC_MESSAGES, then LANG,
  // and LANGUAGE goes before it unless the locale is C or POSIX. For sr_RS.UTF-8@latin the codeset
  // and the country drop out but the modifier stays, so sr@latin wins over plain sr.
  const struct {
    std::map<std::string, std::string> env;
    std::string chosen;
  } cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "de_AT.UTF-8"}}, "de"},  // a country falls back to its language
      {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
      {{{"LANG", "pt_PT.UTF-8"}}, ""},  // no Portuguese of Portugal, no plain pt
      {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN"},
      {{{"LANG", "sr_RS.UTF-8@latin"}}, "sr@latin"},
      {{{"LANG", "ja_JP.UTF-8"}}, ""},  // unknown: English
      {{{"LANG", "C"}}, ""},
      {{}, ""},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
      {{{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}}, "de"},  // LC_ALL first
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr"}}, "fr"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "ja:ar:fr"}}, "ar"},  // the first one carried
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "ja:"}}, "de"},       // then the locale
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en:fr"}}, ""},       // English asked for first
      {{{"LANG", "C"}, {"LANGUAGE", "fr"}}, ""},                    // not in the C locale
      {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr"}}, ""},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "fr"}}, ""},
      {{{"LANG", "en_GB.UTF-8"}}, ""},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "en_XA"}}, "en_XA"},  // a test language is chosen by name
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    // Stands in for the real getenv, so the test does not depend on the machine's environment. As
    // there, an unset variable gives a null pointer; the other pointers lead into c.env, which
    // outlives the call.
    const auto getenv = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(pm::core::ChooseLanguage(getenv, available), c.chosen) << shown;
  }
}

TEST(LanguageChoice, BrowsersLanguages) {
  const std::vector<std::string> available{"de", "es", "pt_BR", "zh_CN", "ar_XB"};
  // Browser tags use hyphens and may differ in case. A script part is passed over, as in
  // zh-Hans-CN, and a bare "zh" settles for the one regional catalogue carried. English counts as
  // available though the list lacks it, so "en-US" before "de" ends the search with an empty
  // result.
  const struct {
    std::vector<std::string> preferred;
    std::string chosen;
  } cases[] = {
      {{"de-AT", "en"}, "de"},   {{"pt-BR"}, "pt_BR"}, {{"pt-br"}, "pt_BR"},
      {{"zh-Hans-CN"}, "zh_CN"}, {{"zh"}, "zh_CN"},    {{"ja", "es-419"}, "es"},
      {{"en-US", "de"}, ""},     {{"fi"}, ""},         {{}, ""},
      {{"ar-XB"}, "ar_XB"},  // a test language by its own name
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& p : c.preferred) shown += p + " ";
    EXPECT_EQ(pm::core::ChooseLanguageFrom(c.preferred, available), c.chosen) << shown;
  }
}

TEST(Catalogues, BuildCarriesTheTestLanguages) {
  const auto langs = pm::core::AvailableLanguages();
  EXPECT_EQ(langs.front(), "en");
  for (const char* test : {"en_XA", "ar_XB"}) {
    EXPECT_NE(std::find(langs.begin(), langs.end(), test), langs.end()) << test;
    ASSERT_TRUE(pm::core::SetLanguage(test)) << test;
    EXPECT_EQ(pm::core::CurrentLanguage(), test);
    EXPECT_STRNE(PmText("~File"), "~File") << test;
  }
  // The loop above ended with ar_XB, so that language is still current. The embedding opens before
  // the text and closes before the tab.
  EXPECT_STREQ(PmText("E~xit\tF3"), "\u202BE~xit\u202C\tF3") << "the key column stays outside";
  ASSERT_TRUE(pm::core::SetLanguage("en_XA"));
  EXPECT_STREQ(PmText("E~xit\tF3"), "E~xit \u00C9X\u00CE\u0166\tF3") << "one mnemonic, the key column kept";
  // An unknown name does not keep the language set before: the call returns false and the program
  // goes from en_XA back to English.
  EXPECT_FALSE(pm::core::SetLanguage("tlh"));
  EXPECT_EQ(pm::core::CurrentLanguage(), "en");
  EXPECT_STREQ(PmText("~File"), "~File");
}

TEST(DecimalSign, FromTheLanguageNotTheLocale) {
  // The read-out keeps a column for the sign, a space here and a minus for -0.25 below; the spoken
  // form has no such padding.
  EXPECT_EQ(ReadoutText(2.5), " 2.5000");
  EXPECT_EQ(SpokenDouble(2.5, "seconds"), "2.5000 seconds");
  {
    // Lives until the end of this block, so the last check of the test runs in English again.
    InLanguage de("de");
    EXPECT_EQ(ReadoutText(2.5), " 2,5000");
    EXPECT_EQ(ReadoutText(-0.25), "-0,2500");
    EXPECT_EQ(SpokenDouble(2.5, "seconds"), "2,5000 Sekunden");
  }
  EXPECT_EQ(ReadoutText(2.5), " 2.5000") << "English again";
}

TEST(ProgramInAnotherLanguage, MenuDialogsAndReaderNamesTranslated) {
  // Comes before AppStart so that the menu is already built in German, and being declared first it
  // is undone last, after the program has ended.
  InLanguage de("de");
  pm::HeadlessDriver& driver = InstallFreshHeadless();
  std::vector<pm::MenuRow> menu;
  // Changes that carry no menu are skipped, so menu holds the latest one the driver was shown.
  driver.onChanges = [&](const pm::Changes& changes) {
    for (const auto& c : changes.windows)
      if (!c.menu.empty()) menu = c.menu;
  };
  const AppHandles app = AppStart();
  EndsHeadlessProgram ends(app);
  driver.Pump();
  ASSERT_GE(menu.size(), 3u);
  EXPECT_EQ(menu[0].text, (pm::ShownText{"Datei", 0}));
  // The catalogue's "~Beenden\tF3" is split at the tab: the text loses its marker, whose place
  // becomes index 0, the key is kept apart, and the spoken name joins both as "Beenden F3".
  EXPECT_EQ(menu[1].text, (pm::ShownText{"Beenden", 0}));
  EXPECT_EQ(menu[1].key, "F3");
  EXPECT_EQ(menu[1].name, "Beenden F3");
  EXPECT_EQ(menu[3].text, (pm::ShownText{"\u00DCber", 1})) << "the index counts Ü as one";

  const HWND parms = WinLoadDlg(HWND_DESKTOP, app.frame, WinDefDlgProc, 0, IDD_PARMS, nullptr);
  ASSERT_NE(parms, NULLHANDLE);
  char title[80];
  WinQueryWindowText(parms, sizeof title, title);
  EXPECT_STREQ(title, "Parameter der gedämpften Schwingung");
  char label[40];
  WinQueryWindowText(WinWindowFromID(parms, IDC_PARM_XPERIODLABEL), sizeof label, label);
  EXPECT_STREQ(label, "Schwingungsdauer:");
  // The checks in the loop run just for matching windows, so without this flag a missing period
  // control would pass unnoticed.
  bool periodNamed = false;
  for (const auto& t : pm::core::AccessibleTexts(parms)) {
    if (t.hwnd == WinWindowFromID(parms, IDC_PARM_XPERIOD)) {
      periodNamed = true;
      EXPECT_EQ(t.name, "X-Achse Schwingungsdauer") << "the reader hears the translated group and label";
    }
    if (t.hwnd == WinWindowFromID(parms, IDC_PARM_CANCEL)) {
      EXPECT_EQ(t.name, "Abbrechen") << "a button's own words, without the marker";
    }
  }
  EXPECT_TRUE(periodNamed);
  EXPECT_EQ(pm::core::MnemonicText("~Abbrechen").mnemonic, 0);
  WinDestroyWindow(parms);

  const HWND anim = WinLoadDlg(HWND_DESKTOP, app.frame, WinDefDlgProc, 0, IDD_ANIMATE, nullptr);
  for (const auto& t : pm::core::AccessibleTexts(anim))
    if (t.hwnd == WinWindowFromID(anim, IDC_ANIM_PLAY)) {
      EXPECT_EQ(t.name, "Abspielen");
    }
  WinDestroyWindow(anim);
}

// Every mnemonic of a menu (the bar, each drop-down) and of a dialog is a
// different letter, in English and in every language the build carries.
TEST(Mnemonics, UniqueInEachMenuAndDialogInEveryLanguage) {
  const RESOURCETABLE& res = ProgramResources();
  // Gives the mnemonic of a text in the current language as a string, since one letter may take
  // several bytes. A null text, or one without a marker, gives an empty string, which check skips.
  const auto letter = [](PCSZ text) -> std::string {
    if (!text) return {};
    const pm::ShownText t = pm::core::MnemonicText(PmText(text));
    if (t.mnemonic < 0) return {};
    // The code point at the index, in lower case for the Latin letters.
    std::size_t byte = 0;
    // The index counts code points, while the string is addressed in bytes. Each round steps over
    // one lead byte and the continuation bytes (10xxxxxx) after it: in "Über" with index 1, Ü
    // takes two bytes, so byte ends at 2, on the b.
    for (int i = 0; i < t.mnemonic; ++i) do
        ++byte;
      while (byte < t.text.size() && (static_cast<unsigned char>(t.text[byte]) & 0xC0) == 0x80);
    std::size_t end = byte + 1;
    while (end < t.text.size() && (static_cast<unsigned char>(t.text[end]) & 0xC0) == 0x80) ++end;
    std::string l = t.text.substr(byte, end - byte);
    // Folding is limited to one-byte letters. The cast to unsigned char is needed because tolower
    // is undefined for negative values other than EOF.
    if (l.size() == 1) l[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(l[0])));
    return l;
  };
  const auto check = [&](const std::string& where, const std::vector<PCSZ>& texts) {
    std::map<std::string, std::string> seen;
    for (PCSZ text : texts) {
      const std::string l = letter(text);
      if (l.empty()) continue;
      // The first text with a letter stays in the map, so a clash can name both texts.
      const auto [it, fresh] = seen.try_emplace(l, PmText(text));
      EXPECT_TRUE(fresh) << pm::core::CurrentLanguage() << ", " << where << ": \"" << PmText(text)
                         << "\" and \"" << it->second << "\" share the mnemonic " << l;
    }
  };
  // A std::function, because the lambda has to call itself by name for submenus.
  std::function<void(const std::string&, const MENUITEMDEF*, std::size_t)> menu =
      [&](const std::string& where, const MENUITEMDEF* items, std::size_t count) {
        // Each level collects its own list, so a letter may come back in a submenu without
        // counting as a clash.
        std::vector<PCSZ> texts;
        for (std::size_t i = 0; i < count; ++i) {
          texts.push_back(items[i].text);
          if (items[i].submenu)
            menu(where + " > " + (items[i].text ? items[i].text : ""), items[i].submenu,
                 items[i].submenuCount);
        }
        check(where, texts);
      };
  for (const std::string& lang : pm::core::AvailableLanguages()) {
    // letter translates through PmText, so the language has to be set before the menus and dialogs
    // are walked.
    ASSERT_TRUE(pm::core::SetLanguage(lang));
    for (std::size_t m = 0; m < res.menuCount; ++m) menu("menu bar", res.menus[m].items, res.menus[m].count);
    for (std::size_t d = 0; d < res.dialogCount; ++d) {
      // All items of a dialog share one list, whatever group they stand in.
      std::vector<PCSZ> texts;
      for (std::size_t i = 0; i < res.dialogs[d].count; ++i) texts.push_back(res.dialogs[d].items[i].text);
      check("dialog " + std::to_string(res.dialogs[d].id), texts);
    }
  }
  // Later tests in this process expect English, and the loop leaves the last language set.
  pm::core::SetLanguage("en");
}

}  // namespace
