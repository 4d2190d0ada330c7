/*
 * Starts the desktop program. Help and version requests are answered on standard output with exit
 * code 0; otherwise the Qt application, the main window, the card windows and the features are set
 * up in that order and the event loop runs until the program ends. Each later object builds on the
 * earlier ones, and as locals they are destroyed in reverse order.
 */
#include <QApplication>
#include <cstring>
#include <iostream>

#include "app/Features.h"
#include "app/MainWindow.h"
#include "base/qt/QtSettingsStore.h"
#include "base/ui/AppFont.h"
#include "base/ui/QtTranslations.h"
#include "card/ui/CardWindows.h"
#include "platform/Folders.h"

namespace {

const char* const kHelp =
    "Usage: kelvane [--help | --version] [QT-OPTION]...\n"
    "Opens the Kelvane desktop application, an analysis tool for Japanese central (JRA) horse\n"
    "racing: it files JV-Data in its own store and shows meeting days, race cards with pace,\n"
    "level and finishing indexes, horse histories, race developments, user filters, betting\n"
    "target rates, the prediction sheet and the backtest, and exports CSV and SQLite. The user\n"
    "interface is Japanese; everything is set in the program, which reads no other arguments.\n"
    "kelvane-cli(1) is the same engine without windows. The user guide\n"
    "(/usr/share/kelvane/guide) opens from the help menu.\n"
    "\n"
    "Options:\n"
    "  --help      print this help and exit\n"
    "  --version   print the version and exit\n"
    "  -platform NAME, -style NAME, ...  Qt's own options, for example -platform offscreen\n"
    "\n"
    "Files:\n"
    "  $XDG_DATA_HOME/Kelvane   the store (Data/), by default ~/.local/share/Kelvane\n"
    "  ~/Documents/Kelvane      exchange files: CSV output, filters, ratios, position files\n"
    "  $XDG_CONFIG_HOME/Dornet/Kelv.ini   the settings, by default ~/.config/Dornet/Kelv.ini\n";

// KELVANE_VERSION has to be a string literal, since the compiler joins it with its neighbours.
const char* const kVersion =
    "kelvane " KELVANE_VERSION
    "\n"
    "Copyright (c) The Kelvane developers.\n"
    "MIT licence: see /usr/share/doc/kelvane/copyright or LICENSE in the source.\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before the application object exists, which would need a display.
  for (int i = 1; i < argc; ++i) {
    // The whole argument must match, at any position; when both options are given, the first one
    // wins.
    if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << kHelp;
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << kVersion;
      return 0;
    }
  }
  QApplication app(argc, argv);
  // Font and Qt texts are set before the first window is built, so that its widgets start out with
  // them.
  QApplication::setFont(kv::ProgramFont());
  kv::UseJapaneseQtTexts(app);
  kv::MainWindow main(std::make_unique<kv::QtSettingsStore>(), kv::UserDirPath(),
                      kv::DataDirPath());
  // Declared after `main`, which it is given by reference, and so destroyed before it.
  kv::CardWindows cards(main);
  kv::InstallFeatures(main, cards);
  main.show();
  return app.exec();
}
