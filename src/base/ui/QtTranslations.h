#pragma once

class QCoreApplication;

namespace kv {

// Loads Debian's Japanese translation of Qt's own texts (qtbase_ja from qt6-translations-l10n)
// into `app`, so that file dialogs and standard buttons speak the program's language whatever the
// system locale is. Returns false when the translation is not installed; Qt's texts then stay
// English.
bool UseJapaneseQtTexts(QCoreApplication& app);

}  // namespace kv
