// SPDX-License-Identifier: MIT
#include "platform/web/web_run.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/web/web_driver.h"

extern "C" void vib_ended(int code);
extern "C" void vib_languages(char* to, int size);
extern "C" void vib_set_language(const char* tag, int rightToLeft);
extern "C" void vib_page_text(const char* key, const char* text);

namespace pm::web {

namespace {

// The language of the page: the one the address asks for (?locale=de, as
// PhET's simulations take it), else the first of the browser's languages
// the program speaks, else English. The page's lang and dir follow it.
void ChooseLanguage() {
  std::vector<char> buffer(1024);
  vib_languages(buffer.data(), static_cast<int>(buffer.size()));
  std::vector<std::string> preferred;
  for (std::string_view list = buffer.data(); !list.empty();) {
    const std::size_t comma = list.find(',');
    if (comma) preferred.emplace_back(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  core::SetLanguage(core::ChooseLanguageFrom(preferred, core::AvailableLanguages()));
  std::string tag(core::CurrentLanguage());
  for (char& c : tag)
    if (c == '_') c = '-';
  vib_set_language(tag.c_str(), core::CurrentRightToLeft() ? 1 : 0);
  // The page's own words in the language: its windows' buttons, the
  // question before a tap closes the main window, what it says when the
  // program has ended or stopped, and when a new version is ready.
  static constexpr const char* kPageTexts[][2] = {
      // TRANSLATORS: what a screen reader calls the buttons of a window's
      // title bar (each shows a sign alone: – □ ×).
      {"minimise", N_("Minimise")},
      // TRANSLATORS: the title bar's button that makes a window fill the page.
      {"maximise", N_("Maximise")},
      // TRANSLATORS: the maximise button of a maximised window: its size and
      // place back.
      {"restore", N_("Restore")},
      // TRANSLATORS: the title bar's button that closes a window, and the
      // answer to "Close Vibrelo?" that ends the program.
      {"close", N_("Close")},
      // TRANSLATORS: asked before a finger's tap on the main window's close
      // button ends the program; the answers are "Close" and "Keep open".
      {"close-question", N_("Close Vibrelo?")},
      // TRANSLATORS: the answer that leaves the program running.
      {"keep-open", N_("Keep open")},
      {"ended", N_("Vibrelo has ended.")},
      // TRANSLATORS: the page's notice; %1 is the browser's own words for the error.
      {"stopped", N_("Vibrelo stopped because of an error: %1")},
      {"restart", N_("Start Vibrelo again")},
      {"update", N_("A new version of Vibrelo is ready.")},
      // TRANSLATORS: the button that loads the page's new version.
      {"update-now", N_("Start it now")},
  };
  for (const auto& [key, text] : kPageTexts) vib_page_text(key, PmText(text));
}

}  // namespace

int Run(int (*program)()) {
  // Chosen as the window system comes up, before the program loads a text.
  core::SetDriverFactory([] {
    ChooseLanguage();
    return std::make_unique<WebDriver>();
  });
  const int code = program();
  vib_ended(code);
  return code;
}

}  // namespace pm::web
