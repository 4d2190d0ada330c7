#include "base/qt/QtSettingsStore.h"

#include <QSettings>

namespace kv {

QtSettingsStore::QtSettingsStore() = default;
QtSettingsStore::~QtSettingsStore() = default;

bool QtSettingsStore::Open() {
#ifdef _WIN32
  m_settings = std::make_unique<QSettings>(
      QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Dornet\\Kelv"), QSettings::NativeFormat);
#else
  m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           QStringLiteral("Dornet"), QStringLiteral("Kelv"));
#endif
  return m_settings->status() == QSettings::NoError && m_settings->isWritable();
}

std::optional<std::string> QtSettingsStore::Read(const std::string& name) const {
  if (!m_settings) return std::nullopt;
  QVariant value = m_settings->value(QString::fromStdString(name));
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void QtSettingsStore::Write(const std::string& name, const std::string& value) {
  if (!m_settings) return;
  m_settings->setValue(QString::fromStdString(name), QString::fromStdString(value));
  m_settings->sync();
}

void QtSettingsStore::Close() { m_settings.reset(); }

}  // namespace kv
