/*
 * Edits the stored download URL and checks it before keeping it. The constructor fills the field
 * from the settings; accept parses the text, validates it and writes it back, and a refusal at
 * either stage ends up in m_problem.
 */
#include "position/ui/PositionUrlDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/Dialogs.h"
#include "position/qt/PositionDownloader.h"
#include "position/qt/PositionUrl.h"

namespace kv {

PositionUrlDialog::PositionUrlDialog(SettingsStore& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
  setObjectName(QStringLiteral("TPosUrlDlg"));
  setWindowTitle(QStringLiteral("展開データ取得先"));
  m_url = new QLineEdit(this);
  m_url->setObjectName(QStringLiteral("positionUrl"));
  m_url->setMinimumWidth(420);
  m_url->setPlaceholderText(QStringLiteral("https://example.jp/Download/Position.dat"));
  m_url->setText(StoredPositionUrl(m_settings).toString());
  m_problem = ProblemLabel(this);
  QDialogButtonBox* buttons = OkCancelButtons(this);

  auto* layout = new QVBoxLayout(this);
  // Ties the dialog's size to the layout's hint, so it can grow when a problem text appears.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(new QLabel(
      QStringLiteral("Position.dat のダウンロード元 (http, https または file の URL)"), this));
  layout->addWidget(m_url);
  layout->addWidget(m_problem);
  layout->addWidget(buttons);
}

void PositionUrlDialog::accept() {
  const QUrl url = PositionUrlFromText(m_url->text());
  const PositionUrlCheck check = CheckPositionUrl(url);
  if (check != PositionUrlCheck::Ok) {
    m_problem->setText(PositionUrlProblemText(check));
    return;
  }
  // Write comes only after a successful Open, and Close ends the session. Returning without
  // QDialog::accept keeps the dialog and the typed text.
  if (!m_settings.Open()) {
    m_problem->setText(QStringLiteral("設定を保存できません"));
    return;
  }
  m_settings.Write(kPositionUrlSetting, url.toString().toStdString());
  m_settings.Close();
  QDialog::accept();
}

}  // namespace kv
