#include "base/qt/QtSettingsStore.h"

#include <QFileInfo>
#include <QSettings>

#include "platform/FileIo.h"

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
  // QSettings writes a new file, syncs it and renames it over the old one; the rename is on disk
  // once the folder is synced. Only then may a store change that this value records be taken
  // as done (FromTime after the files it covers).
  m_settings->sync();
#ifndef _WIN32
  SyncFolder(QFileInfo(m_settings->fileName()).absolutePath().toStdString());
#endif
}

void QtSettingsStore::Close() { m_settings.reset(); }

}  // namespace kv
